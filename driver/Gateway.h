#pragma once

#include "driver/ConnectionTable.h"
#include "driver/NetworkLink.h"
#include "driver/RecordSink.h"
#include "driver/RingQueue.h"
#include "driver/StopLock.h"
#include "platform/Event.h"
#include "platform/StoppableThread.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace pelkor {

// The gateway between the kernel and the network: three rings (control requests, device
// commands, received records), their locks, and the control, command and network threads.
// One instance per process, behind the ORGM_* exports.
//
// Lock order: control or command ring, then the connection table, then the data ring. The
// data ring's lock is never held while another is taken. Every wait is paired with the
// stop event, so a stop releases every thread and ORGM_Done always completes.
class Gateway : public RecordSink {
public:
    static constexpr int kAllThreadsWaitMs = 7500;
    static constexpr int kControlThreadWaitMs = 2400;
    static constexpr int kCommandThreadWaitMs = 2400;
    static constexpr int kNetworkThreadWaitMs = 4500;
    static constexpr int kRequestTableWaitMs = 1800;
    static constexpr int kControlDrainPeriodMs = 900;
    static constexpr std::uint32_t kFirstControlKey = 0x00010203;

    // The one gateway of the process; ORGM_Done stops its threads (the kernel calls it at its
    // shutdown), nothing at the end of the process does.
    static Gateway& instance();

    int init(plat::Event* dataEvent);
    int done();
    int ctrl(std::int32_t type, std::int32_t sub, std::int32_t length, const void* payload,
             std::uint32_t* key);
    int cmd(std::uint32_t id, std::int32_t type, std::int32_t sub, std::int32_t length,
            const void* payload);
    int getData(std::uint32_t* id, std::uint8_t* type, std::uint8_t* sub, std::uint32_t* length,
                void* buffer, std::int32_t size);

    // Takes the oldest records that fit into the buffer under one hold of the data ring's
    // lock (the ORGM_GetDataBlock form).
    int getDataBlock(void* buffer, std::int32_t size, std::int32_t* count);

    // The data ring is eight times the size of the control and command rings. At a million
    // hits a second (40 bytes each in the ring) those 2,048,000 bytes last 45 ms; on a machine
    // shared with other work the kernel's data thread was measured to fall that far behind
    // many times a minute, and its backlog reached 175 ms under a load of 20 on 8 cores. The
    // data ring covers 400 ms.
    static constexpr std::int32_t kDataRingCapacity = 8 * RingQueue::kGatewayCapacity;
    // The last bytes of the data ring are kept for records other than hits (averaged
    // records, states, messages): when hits come faster than the kernel takes them, the
    // refused ones are hits, and the averaging intervals still end on time.
    static constexpr std::int32_t kNonHitReserve = 256 * 1024;
    static constexpr std::uint8_t kDeviceRecordType = 29;
    static constexpr std::uint16_t kHitRecordCode = 0xAF01;

    // Appends to the data ring (every producer inside the driver); a record that does not
    // fit is dropped and counted. Within a batch of the calling thread the record is kept
    // and appended with the others at its end.
    void queueRecord(std::uint8_t type, std::uint8_t sub, std::uint32_t id, const void* payload,
                     std::uint32_t length) override;
    void beginBatch() override;
    void endBatch() override;
    bool reserveFrame(std::uint32_t length) override;

    bool started() const { return gatewayStarted_.load(); }
    // Records the data ring refused since the library was loaded (benchmarks, tests).
    std::uint64_t dataRecordsRefused() const { return refused_.load(); }
    // Of those, the ones from this source, of this record type, whose payload opens with this
    // big-endian 16-bit word (a device record's code): so that every record a module sent can
    // be accounted for, stored or refused. A source of 0 sums over every source.
    std::uint64_t dataRecordsRefused(std::uint32_t id, std::uint8_t type, std::uint16_t leadWord) const;
    // The most bytes the data ring has held since the last reset: how far the kernel's data
    // thread fell behind at worst (benchmarks, tests).
    std::int32_t dataRingHighWater() const { return dataRingHighWater_.load(); }
    void resetDataRingHighWater() { dataRingHighWater_.store(0); }
    NetworkLink& link() { return link_; }
    // The key the next control request gets: keys count on for the life of the process.
    std::uint32_t nextControlKey() const { return nextControlKey_.load(); }
    // Test hooks: the locks a test may hold to stall the driver's threads.
    StopLock& dataLock() { return dataLock_; }
    StopLock& tableLock() { return tableLock_; }
    // The gate the kernel's reader passes before each take from the data ring: a test that
    // holds it stalls the reader alone, while the network thread goes on receiving into the
    // ring (a full ring holds the modules back, as ever) and sending commands.
    StopLock& readerGate() { return readerGate_; }

private:
    Gateway();
    ~Gateway() = default;

    bool startQueues();
    void stopQueues();
    void controlThread();
    void commandThread();
    void networkThread();
    // Takes records one per lock hold until the ring is empty or the stop comes.
    template <class Handler>
    void drain(StopLock& lock, std::unique_ptr<RingQueue>& ring, Handler&& handler);
    int onControlRecord(const RecordHeader& header, const std::uint8_t* payload);
    int onCommandRecord(const RecordHeader& header, const std::uint8_t* payload);
    bool createRing(StopLock& lock, std::unique_ptr<RingQueue>& ring, plat::Event& ready,
                    plat::Event& made);
    void freeRing(StopLock& lock, std::unique_ptr<RingQueue>& ring);
    // Appends one record with the data ring's lock held; false when the ring refused it.
    bool appendHeld(std::uint8_t type, std::uint8_t sub, std::uint32_t id, const void* payload,
                    std::uint32_t length);
    // Waits at the reader's gate and passes it at once (no lock is held across the data
    // ring's); false on the stop.
    bool passReaderGate();
    // Counts refused records by their source keys (see dataRecordsRefused), no lock held.
    void countRefused(const std::uint64_t* keys, std::size_t count);
    static std::uint64_t refusalKey(std::uint8_t type, std::uint32_t id, const void* payload,
                                    std::uint32_t length);

    plat::Event stop_{plat::Event::Reset::Manual};
    plat::Event start_{plat::Event::Reset::Manual};
    plat::Event controlReady_{plat::Event::Reset::Auto};
    plat::Event commandReady_{plat::Event::Reset::Auto};
    // Set by each queue thread once its ring exists; the start waits for both, so that a
    // request made right after ORGM_Init is never refused for want of a ring.
    plat::Event controlRingMade_{plat::Event::Reset::Manual};
    plat::Event commandRingMade_{plat::Event::Reset::Manual};
    StopLock dataLock_;
    StopLock controlLock_;
    StopLock commandLock_;
    StopLock tableLock_;
    StopLock readerGate_;

    std::unique_ptr<RingQueue> dataRing_;
    std::unique_ptr<RingQueue> controlRing_;
    std::unique_ptr<RingQueue> commandRing_;

    ConnectionTable table_;
    NetworkLink link_;
    std::unique_ptr<plat::StoppableThread> controlThread_;
    std::unique_ptr<plat::StoppableThread> commandThread_;
    std::unique_ptr<plat::StoppableThread> networkThread_;

    plat::Event* dataEvent_ = nullptr; // guarded by the data ring's lock
    // The caller's event was set and its reader has not yet found the ring empty (or failed):
    // it drains every record before it waits again, so one wake-up serves a whole batch.
    // Guarded by the data ring's lock.
    bool dataWakePending_ = false;
    std::atomic<bool> gatewayStarted_{false};
    bool queuesStarted_ = false;
    std::atomic<std::uint32_t> nextControlKey_{kFirstControlKey};
    std::atomic<std::uint64_t> refused_{0};
    std::atomic<std::int32_t> dataRingHighWater_{0};
    // Refusals by source, type and leading payload word (source << 32 | type << 16 | word).
    mutable std::mutex refusedLock_;
    std::map<std::uint64_t, std::uint64_t> refusedBySource_;
    // The records of the current batch (used by the batch's thread only): for each a header
    // and the payload padded to whole words.
    struct StagedHeader {
        std::uint32_t id;
        std::uint32_t length;
        std::uint8_t type;
        std::uint8_t sub;
    };
    std::vector<std::uint8_t> staged_;
    // The batch's reservations against the data ring's free bytes as they stood at its start
    // (they only grow while the kernel reads): the bytes reserved, and the largest record,
    // which a wrap of the ring may waste once. No ring: no limit, as every record is refused.
    bool batchLimited_ = false;
    std::int64_t batchFree_ = 0;
    std::int64_t batchReserved_ = 0;
    std::int64_t batchLargest_ = 0;
    std::vector<std::uint64_t> stagedRefusals_;
    // Serialises ORGM_Init and ORGM_Done against each other.
    std::mutex lifecycle_;
};

} // namespace pelkor
