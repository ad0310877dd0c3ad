/*
 * Runs the driver's three threads and the rings between them and the callers. ctrl and cmd queue
 * requests in two rings; the control and command threads take them out and act on the connection
 * table, while the network thread serves the sockets. Records for the caller go to the data ring,
 * singly through queueRecord or gathered between beginBatch and endBatch, and are read by getData
 * or getDataBlock. Each ring has its own lock and the table another, and setting stop_ ends the
 * ordinary waits for them. init must succeed before requests or reads are taken, and done stops it
 * all.
 */
#include "driver/Gateway.h"

#include "driver/ByteOrder.h"
#include "driver/DriverLog.h"
#include "driver/Pelkor.h"
#include "platform/StopWait.h"

#include <chrono>
#include <cstring>
#include <pthread.h>

namespace pelkor {

namespace {

using Steady = std::chrono::steady_clock;

// Lets several waits share one time limit: if 300 ms of 1000 went to the first, the next gets 700.
// A deadline already passed gives 0.
int msLeft(Steady::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Names show in debuggers and in /proc, where the benchmark finds the network thread.
void nameThisThread(const char* name) { pthread_setname_np(pthread_self(), name); }

constexpr std::uint8_t kConnectOperation = 16;
constexpr std::uint8_t kCloseOperation = 8;

// The gateway whose batch the calling thread is in, if any.
thread_local const Gateway* t_batchOwner = nullptr;

} // namespace

Gateway& Gateway::instance() {
    // Never destroyed: its threads are stopped by ORGM_Done, never by static destruction,
    // which may already have destroyed what they log through.
    static Gateway* const gateway = new Gateway;
    return *gateway;
}

Gateway::Gateway() : link_(table_, *this, tableLock_) {}

int Gateway::init(plat::Event* dataEvent) {
    std::lock_guard lifecycle(lifecycle_);
    if (gatewayStarted_ || dataEvent == nullptr)
        return -1;
    // No thread runs now: the table is ours.
    table_.reset();
    if (!startQueues())
        return -1;
    {
        // The caller's event is read by the ring's notifier under the same lock.
        if (!dataLock_.acquireIgnoringStop(kAllThreadsWaitMs)) {
            stopQueues();
            return -1;
        }
        dataEvent_ = dataEvent;
        dataLock_.release();
    }
    queueText(record::kTextInit, "ORGM:Init");
    gatewayStarted_ = true;
    return 0;
}

// Resets the events, makes the data ring, starts the threads and waits until the control and
// command threads have made their own rings. start_ is set only then, so no thread serves anything
// before both rings exist.
bool Gateway::startQueues() {
    if (queuesStarted_)
        return false;
    stop_.reset();
    start_.reset();
    controlReady_.reset();
    commandReady_.reset();
    controlRingMade_.reset();
    commandRingMade_.reset();
    if (dataLock_.acquireIgnoringStop(kAllThreadsWaitMs)) {
        // A storage failure is no refusal: such a ring refuses every append.
        dataWakePending_ = false;
        dataRing_ = std::make_unique<RingQueue>(kDataRingCapacity, [this] {
            // A burst of appends sets the event once: the flag stays up until getData or
            // getDataBlock has nothing more to give and lowers it. While dataEvent_ is null nobody
            // is woken and the flag stays down.
            if (dataEvent_ && !dataWakePending_) {
                dataWakePending_ = true;
                dataEvent_->set();
            }
        });
        dataLock_.release();
    } else {
        DriverLog::write("data ring busy, cannot start");
        return false;
    }
    controlThread_ = std::make_unique<plat::StoppableThread>();
    commandThread_ = std::make_unique<plat::StoppableThread>();
    networkThread_ = std::make_unique<plat::StoppableThread>();
    const bool threads = controlThread_->start([this](plat::Event&) { controlThread(); }) &&
                         commandThread_->start([this](plat::Event&) { commandThread(); }) &&
                         networkThread_->start([this](plat::Event&) { networkThread(); });
    const auto deadline = Steady::now() + std::chrono::milliseconds(kAllThreadsWaitMs);
    const bool rings = threads && controlRingMade_.wait(msLeft(deadline)) &&
                       commandRingMade_.wait(msLeft(deadline));
    if (!rings) {
        DriverLog::write("cannot start the gateway threads");
        queuesStarted_ = true;
        stopQueues();
        return false;
    }
    start_.set();
    queuesStarted_ = true;
    return true;
}

// stop_ goes first so that waiting threads give up, and the wake is for a network thread waiting
// inside a pass. The threads first share one deadline; one still running after it gets an extra
// wait of its own.
void Gateway::stopQueues() {
    stop_.set();
    link_.wake();
    std::unique_ptr<plat::StoppableThread>* threads[3] = {&controlThread_, &commandThread_, &networkThread_};
    const int eachMs[3] = {kControlThreadWaitMs, kCommandThreadWaitMs, kNetworkThreadWaitMs};
    const char* names[3] = {"control", "command", "network"};

    const auto deadline = Steady::now() + std::chrono::milliseconds(kAllThreadsWaitMs);
    for (auto* thread : threads)
        if (*thread)
            (*thread)->join(msLeft(deadline));
    stop_.set();
    bool allEnded = true;
    for (int i = 0; i < 3; ++i) {
        auto& thread = *threads[i];
        if (!thread || thread->join(eachMs[i])) {
            thread.reset();
            continue;
        }
        // Threads are never killed. One that ignores the stop keeps its object (and the
        // state it may touch) for the life of the process.
        DriverLog::write(std::string(names[i]) + " thread did not stop in time; left running");
        (void)thread.release();
        allEnded = false;
    }
    // With a thread left running the table is not touched, since that thread may still be using
    // it. acquireIgnoringStop is needed because stop_ is set and a plain acquire would give up.
    if (allEnded && tableLock_.acquireIgnoringStop(kNetworkThreadWaitMs)) {
        // Nothing serves the connections any more: close the sockets rather than leak them.
        table_.reset();
        tableLock_.release();
    }
    // Readers test dataRing_ under this lock, so it cannot vanish between their test and their
    // use.
    if (dataLock_.acquireIgnoringStop(kControlThreadWaitMs)) {
        dataRing_.reset();
        dataEvent_ = nullptr;
        dataLock_.release();
    } else {
        DriverLog::write("data ring still in use; freed at the next start");
    }
    queuesStarted_ = false;
}

int Gateway::done() {
    std::lock_guard lifecycle(lifecycle_);
    if (!gatewayStarted_)
        return -1;
    stopQueues();
    gatewayStarted_ = false;
    return 0;
}

// Packs id, type and the payload's first two bytes into one map key: id 3, type 7 and lead 0x0102
// give 0x0000000300070102. A payload shorter than two bytes counts as lead 0. dataRecordsRefused
// takes the key apart by the same shifts.
std::uint64_t Gateway::refusalKey(std::uint8_t type, std::uint32_t id, const void* payload,
                                  std::uint32_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    const std::uint16_t lead = bytes != nullptr && length >= 2 ? getBe16(bytes) : 0;
    return std::uint64_t{id} << 32 | std::uint32_t{type} << 16 | lead;
}

// The caller holds dataLock_. A hit is turned away if taking it would leave kNonHitReserve bytes
// or fewer, which keeps room for other records while hits pour in.
bool Gateway::appendHeld(std::uint8_t type, std::uint8_t sub, std::uint32_t id, const void* payload,
                         std::uint32_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    const std::uint16_t lead = bytes != nullptr && length >= 2 ? getBe16(bytes) : 0;
    const bool hit = type == kDeviceRecordType && lead == kHitRecordCode;
    if (!dataRing_ || (hit && dataRing_->freeBytes() - RingQueue::kHeaderSize - std::int64_t{length} <= kNonHitReserve))
        return false;
    if (dataRing_->append(type, sub, id, payload, length) < 0)
        return false;
    const std::int32_t held = dataRing_->capacity() - dataRing_->freeBytes();
    if (held > dataRingHighWater_.load(std::memory_order_relaxed))
        dataRingHighWater_.store(held, std::memory_order_relaxed);
    return true;
}

void Gateway::countRefused(const std::uint64_t* keys, std::size_t count) {
    if (count == 0)
        return;
    refused_.fetch_add(count);
    std::lock_guard tally(refusedLock_);
    for (std::size_t i = 0; i < count; ++i)
        ++refusedBySource_[keys[i]];
}

// In a batch the calling thread's record is only staged, as header, payload and padding to 4
// bytes, and no lock is taken; endBatch moves it to the ring. Other threads have their own
// t_batchOwner and still append directly. A stop drops the record without counting it as refused.
void Gateway::queueRecord(std::uint8_t type, std::uint8_t sub, std::uint32_t id,
                          const void* payload, std::uint32_t length) {
    if (t_batchOwner == this) {
        const StagedHeader head{id, length, type, sub};
        const auto* h = reinterpret_cast<const std::uint8_t*>(&head);
        const auto* bytes = static_cast<const std::uint8_t*>(payload);
        staged_.insert(staged_.end(), h, h + sizeof head);
        if (length != 0)
            staged_.insert(staged_.end(), bytes, bytes + length);
        staged_.resize((staged_.size() + 3) & ~std::size_t{3});
        return;
    }
    if (!dataLock_.acquire(stop_, -1))
        return;
    const bool taken = appendHeld(type, sub, id, payload, length);
    dataLock_.release();
    if (!taken) {
        const std::uint64_t key = refusalKey(type, id, payload, length);
        countRefused(&key, 1);
    }
}

// Notes how much room the ring has, then lets go of the lock, so batchFree_ is a snapshot that
// reserveFrame measures against. With no ring or after a stop there is no limit, and reserveFrame
// accepts everything.
void Gateway::beginBatch() {
    staged_.clear();
    batchLimited_ = false;
    batchReserved_ = batchLargest_ = 0;
    if (dataLock_.acquire(stop_, -1)) {
        if (dataRing_) {
            batchLimited_ = true;
            batchFree_ = dataRing_->freeBytes();
        }
        dataLock_.release();
    }
    t_batchOwner = this;
}

// The largest frame is counted twice as a margin: after a frame of size 100, one of size 300 needs
// 100 + 300 + 300 + kNonHitReserve + 1 to be below batchFree_. A refused frame reserves nothing.
bool Gateway::reserveFrame(std::uint32_t length) {
    if (t_batchOwner != this || !batchLimited_)
        return true;
    // A frame's records never hold more than its payload and one ring header; hits must also
    // leave the reserve for other records, and a ring's append wants one spare byte.
    const std::int64_t size = std::int64_t{length} + RingQueue::kHeaderSize;
    const std::int64_t largest = size > batchLargest_ ? size : batchLargest_;
    if (batchReserved_ + size + largest + kNonHitReserve + 1 >= batchFree_)
        return false;
    batchReserved_ += size;
    batchLargest_ = largest;
    return true;
}

// The whole batch goes in under one hold of dataLock_, in the order staged. The owner is cleared
// first, so later records of this thread go straight to the ring again.
void Gateway::endBatch() {
    t_batchOwner = nullptr;
    if (staged_.empty())
        return;
    stagedRefusals_.clear();
    // As with single records, a stop drops what has not reached the ring.
    if (dataLock_.acquire(stop_, -1)) {
        for (std::size_t at = 0; at < staged_.size();) {
            StagedHeader head;
            std::memcpy(&head, staged_.data() + at, sizeof head);
            const std::uint8_t* payload = staged_.data() + at + sizeof head;
            if (!appendHeld(head.type, head.sub, head.id, head.length ? payload : nullptr, head.length))
                stagedRefusals_.push_back(refusalKey(head.type, head.id, payload, head.length));
            // Must match the padding in queueRecord: a header and payload of 17 bytes together
            // take 20.
            at += (sizeof head + head.length + 3) & ~std::size_t{3};
        }
        dataLock_.release();
    }
    staged_.clear();
    countRefused(stagedRefusals_.data(), stagedRefusals_.size());
}

// An id of 0 sums over all sources; type and lead word have to match in either case.
std::uint64_t Gateway::dataRecordsRefused(std::uint32_t id, std::uint8_t type, std::uint16_t leadWord) const {
    std::lock_guard tally(refusedLock_);
    std::uint64_t sum = 0;
    for (const auto& [key, count] : refusedBySource_) {
        const bool sameKind = static_cast<std::uint8_t>(key >> 16) == type &&
                              static_cast<std::uint16_t>(key) == leadWord;
        if (sameKind && (id == 0 || static_cast<std::uint32_t>(key >> 32) == id))
            sum += count;
    }
    return sum;
}

// *key is written before the append, so only a negative result tells that nothing was queued.
// onControlRecord echoes the record under the same id, which lets the caller match it to the
// request.
int Gateway::ctrl(std::int32_t type, std::int32_t sub, std::int32_t length, const void* payload,
                  std::uint32_t* key) {
    if (!gatewayStarted_ || length < 0 || (length > 0 && payload == nullptr))
        return -1;
    const std::uint32_t id = nextControlKey_.fetch_add(1);
    if (!controlLock_.acquire(stop_, -1))
        return -1;
    if (key)
        *key = id;
    const int result = controlRing_ ? controlRing_->append(static_cast<std::uint8_t>(type),
                                                           static_cast<std::uint8_t>(sub), id,
                                                           payload, static_cast<std::uint32_t>(length))
                                    : -1;
    controlLock_.release();
    return result;
}

// Returns once the record is queued; the command thread sends it later, so success here says
// nothing about delivery.
int Gateway::cmd(std::uint32_t id, std::int32_t type, std::int32_t sub, std::int32_t length,
                 const void* payload) {
    if (!gatewayStarted_ || length < 0 || (length > 0 && payload == nullptr))
        return -1;
    if (!commandLock_.acquire(stop_, -1))
        return -1;
    const int result = commandRing_ ? commandRing_->append(static_cast<std::uint8_t>(type),
                                                           static_cast<std::uint8_t>(sub), id,
                                                           payload, static_cast<std::uint32_t>(length))
                                    : -1;
    commandLock_.release();
    return result;
}

// Passes through the gate without keeping it: while another thread holds readerGate_, readers wait
// here, before they have taken dataLock_.
bool Gateway::passReaderGate() {
    if (!readerGate_.acquire(stop_, -1))
        return false;
    readerGate_.release();
    return true;
}

// A reader woken by the event has to call until the result is not 1. Until then dataWakePending_
// stays set and new records do not set the event.
int Gateway::getData(std::uint32_t* id, std::uint8_t* type, std::uint8_t* sub,
                     std::uint32_t* length, void* buffer, std::int32_t size) {
    if (!gatewayStarted_ || !id || !type || !sub || !length || !buffer || size <= 0)
        return -1;
    if (!passReaderGate())
        return -1;
    if (!dataLock_.acquire(stop_, -1))
        return -1;
    int result = -1;
    if (dataRing_) {
        result = dataRing_->pop([&](const RecordHeader& header, const std::uint8_t* payload) {
            // Too large for the caller: the record is lost all the same.
            if (header.length > static_cast<std::uint32_t>(size))
                return -1;
            *id = header.id;
            *type = header.type;
            *sub = header.sub;
            *length = header.length;
            if (header.length)
                std::memcpy(buffer, payload, header.length);
            return 1;
        });
    }
    // The reader stops here (empty ring, or a record it could not take): the next record
    // wakes it again.
    if (result != 1)
        dataWakePending_ = false;
    dataLock_.release();
    return result;
}

// Fills the buffer with as many whole records as fit, each a header and a payload zero-filled to a
// multiple of 4: 5 bytes of payload take 8. Returns 1 with records, 0 when the ring was empty and
// -1 on failure.
int Gateway::getDataBlock(void* buffer, std::int32_t size, std::int32_t* count) {
    if (!gatewayStarted_ || !buffer || !count || size <= 0)
        return -1;
    *count = 0;
    if (!passReaderGate())
        return -1;
    if (!dataLock_.acquire(stop_, -1))
        return -1;
    int result = -1;
    if (dataRing_) {
        auto* out = static_cast<std::uint8_t*>(buffer);
        const auto room = static_cast<std::size_t>(size);
        std::size_t used = 0;
        bool tooLarge = false;
        const int taken = dataRing_->takeWhile([&](const RecordHeader& header, const std::uint8_t* payload) {
            const std::size_t padded = (std::size_t{header.length} + 3) & ~std::size_t{3};
            const std::size_t need = sizeof(ORGM_BLOCK_RECORD) + padded;
            if (need > room - used) {
                // Only a first record that does not fit is too large; a later one stays in the
                // ring for the next call.
                tooLarge = used == 0;
                return false;
            }
            ORGM_BLOCK_RECORD head{header.id, header.length, header.type, header.sub, {0, 0}};
            std::memcpy(out + used, &head, sizeof head);
            if (header.length)
                std::memcpy(out + used + sizeof head, payload, header.length);
            std::memset(out + used + sizeof head + header.length, 0, padded - header.length);
            used += need;
            return true;
        });
        if (tooLarge) {
            // Too large for the caller: the record is lost all the same.
            dataRing_->pop();
        } else if (taken >= 0) {
            *count = taken;
            result = taken > 0 ? 1 : 0;
        }
    }
    // As with single records: once the reader stops, the next record wakes it again.
    if (result != 1)
        dataWakePending_ = false;
    dataLock_.release();
    return result;
}

// Runs on the thread that will drain the ring. `ready` is captured by reference, so the event has
// to outlive the ring; `made` is what startQueues waits for.
bool Gateway::createRing(StopLock& lock, std::unique_ptr<RingQueue>& ring, plat::Event& ready,
                         plat::Event& made) {
    if (!lock.acquire(stop_, -1))
        return false;
    ring = std::make_unique<RingQueue>(RingQueue::kGatewayCapacity, [&ready] { ready.set(); });
    lock.release();
    made.set();
    return true;
}

void Gateway::freeRing(StopLock& lock, std::unique_ptr<RingQueue>& ring) {
    // The stop is set by now; the lock is held by callers for one record at most.
    if (lock.acquireIgnoringStop(kControlThreadWaitMs)) {
        ring.reset();
        lock.release();
    }
}

// Takes the lock anew for each record, so callers can append between two of them, but the handler
// runs with it held. A handler result of 0 or less ends the drain, as does a missing ring or a
// stop.
template <class Handler>
void Gateway::drain(StopLock& lock, std::unique_ptr<RingQueue>& ring, Handler&& handler) {
    for (;;) {
        if (!lock.acquire(stop_, -1))
            return;
        const int result = ring ? ring->pop(handler) : 0;
        lock.release();
        if (result <= 0)
            return;
    }
}

// The ring is made before start_ is awaited, because startQueues sets start_ only after both rings
// are reported. If the stop comes first, the loop is skipped and the ring freed.
void Gateway::controlThread() {
    nameThisThread("pelkor-control");
    createRing(controlLock_, controlRing_, controlReady_, controlRingMade_);
    if (plat::waitStopOr(stop_, start_, -1) == plat::WaitResult::Object) {
        auto handler = [this](const RecordHeader& h, const std::uint8_t* p) { return onControlRecord(h, p); };
        for (;;) {
            const auto woke = plat::waitStopOr(stop_, controlReady_, kControlDrainPeriodMs);
            if (woke == plat::WaitResult::Stop)
                break;
            // A timeout drains too, so a waiting record is found even without a wake.
            drain(controlLock_, controlRing_, handler);
        }
    }
    freeRing(controlLock_, controlRing_);
}

void Gateway::commandThread() {
    nameThisThread("pelkor-command");
    createRing(commandLock_, commandRing_, commandReady_, commandRingMade_);
    if (plat::waitStopOr(stop_, start_, -1) == plat::WaitResult::Object) {
        auto handler = [this](const RecordHeader& h, const std::uint8_t* p) { return onCommandRecord(h, p); };
        for (;;) {
            const auto woke = plat::waitStopOr(stop_, commandReady_, kControlDrainPeriodMs);
            if (woke == plat::WaitResult::Stop)
                break;
            if (woke == plat::WaitResult::Object)
                drain(commandLock_, commandRing_, handler);
        }
    }
    freeRing(commandLock_, commandRing_);
}

void Gateway::networkThread() {
    nameThisThread("pelkor-net");
    if (plat::waitStopOr(stop_, start_, -1) != plat::WaitResult::Object)
        return;
    // The stop is looked at only between passes, so a pass has to return soon after link_.wake().
    while (!stop_.isSet())
        link_.runPass(stop_);
}

// Runs inside drain with controlLock_ held; dataLock_ is taken and released before tableLock_ is
// asked for. Each path returns 1, so an unusable or dropped request does not keep drain from the
// next one.
int Gateway::onControlRecord(const RecordHeader& header, const std::uint8_t* payload) {
    // The kernel reads every control record back from the data ring.
    queueRecord(header.type, header.sub, header.id, payload, header.length);
    if (header.type != record::kControl || header.length < 6)
        return 1;
    // Byte 0 is the operation, bytes 2 to 5 the address and, in a record of 8 bytes or more, 6 and
    // 7 the port: 0x1F 0x90 is 8080.
    const std::uint8_t operation = payload[0];
    const std::uint32_t address = getBe32(payload + 2);
    if (operation != kConnectOperation && operation != kCloseOperation)
        return 1;
    StopLockHold table(tableLock_, stop_, kRequestTableWaitMs);
    if (!table) {
        DriverLog::write("connection table busy, control request " + std::to_string(header.id) + " dropped");
        return 1;
    }
    if (operation == kConnectOperation) {
        // An optional big-endian port after the address; 0 or absent means the module port.
        const std::uint16_t port = header.length >= 8 ? getBe16(payload + 6) : 0;
        link_.connect(address, port, header.id);
    } else {
        link_.requestClose(address);
    }
    link_.wake();
    return 1;
}

// Runs with commandLock_ held, so the wait for the table is bounded: cmd callers wait meanwhile.
// Other record types are skipped, and the network thread is woken only when sendCommand reports
// true.
int Gateway::onCommandRecord(const RecordHeader& header, const std::uint8_t* payload) {
    if (!ModuleProtocol::isCommandType(header.type))
        return 1;
    StopLockHold table(tableLock_, stop_, kRequestTableWaitMs);
    if (!table) {
        DriverLog::write("connection table busy, command dropped");
        return 1;
    }
    if (link_.protocol().sendCommand(header.id, header.type, header.sub, payload, header.length))
        link_.wake();
    return 1;
}

} // namespace pelkor
