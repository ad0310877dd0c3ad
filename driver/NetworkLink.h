#pragma once

#include "driver/ConnectionTable.h"
#include "driver/ModuleProtocol.h"
#include "platform/Clock.h"
#include "platform/WakeFd.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace plat {
class Event;
}

namespace pelkor {

class RecordSink;
class StopLock;

// The network side of the driver: connects, receives, parses, sends, keeps alive and closes
// the module connections in repeated passes on the network thread. One poll() serves every
// socket and runs outside the table lock; an eventfd wakes it when the control or command
// thread has changed something. Sockets stay non-blocking; what a socket does not take at
// once stays queued for the next pass.
class NetworkLink {
public:
    static constexpr std::uint16_t kModulePort = 3820;
    static constexpr int kIdleWaitMs = 600;
    // How soon frames that wait for room in the data ring are tried again.
    static constexpr int kRoomRetryMs = 2;
    static constexpr int kTableWaitMs = 300;
    // An unanswered connect gives up after this long, as operators are used to.
    static constexpr int kConnectTimeoutMs = 20000;
    static constexpr std::uint32_t kReceiveChunk = 4096;

    NetworkLink(ConnectionTable& table, RecordSink& sink, StopLock& tableLock);

    // With the table lock held (control thread). Port 0 means the default module port.
    // False when the connect could not even start; the failure records are queued then.
    bool connect(std::uint32_t ipv4, std::uint16_t port, std::uint32_t key);
    int requestClose(std::uint32_t key) { return table_.requestClose(key); }
    ModuleProtocol& protocol() { return protocol_; }

    // Wakes the network thread out of its poll (safe from any thread).
    void wake() { wake_.signal(); }

    // One network pass; takes the table lock itself.
    void runPass(plat::Event& stop);

    void setDefaultPort(std::uint16_t port) { defaultPort_ = port ? port : kModulePort; }
    std::uint16_t defaultPort() const { return defaultPort_; }
    // Test hooks: the clock of the connect time-out and the poll wait of an idle pass.
    void setClock(const plat::IClock* clock) { clock_.store(clock ? clock : &plat::SystemClock::instance()); }
    void setIdleWaitMs(int ms) { idleWaitMs_ = ms; }
    void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }

private:
    struct PollTarget {
        int position;
        std::uint64_t serial;
        short events;
    };

    // The poll set of the live connections; true when some connection has work to do now.
    // `throttled`: some connection's frames wait for room in the data ring.
    bool collectPollSet(bool& throttled);
    void markReady();
    void visitRead(DeviceConnection& c);
    void visitParse(DeviceConnection& c);
    void parseReceived(DeviceConnection& c);
    void visitTick(DeviceConnection& c);
    void visitWrite(DeviceConnection& c);
    // True when the slot is to be removed.
    bool visitClose(DeviceConnection& c);
    void completeConnect(DeviceConnection& c);
    void failConnect(DeviceConnection& c, int error);
    void sendPending(DeviceConnection& c);

    ConnectionTable& table_;
    RecordSink& sink_;
    StopLock& tableLock_;
    ModuleProtocol protocol_;
    plat::WakeFd wake_;
    std::atomic<const plat::IClock*> clock_{&plat::SystemClock::instance()};
    // Set by callers of the export while the control thread reads it.
    std::atomic<std::uint16_t> defaultPort_{kModulePort};
    int idleWaitMs_ = kIdleWaitMs;
    int connectTimeoutMs_ = kConnectTimeoutMs;
    std::vector<pollfd> pollSet_;
    std::vector<PollTarget> pollTargets_;
};

} // namespace pelkor
