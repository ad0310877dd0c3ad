#pragma once

#include "platform/Event.h"
#include "platform/StoppableThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class CDataMan;
class IBoardSource;
class IGatewaySource;
namespace plat {
class Messenger;
}

// The data manager's data thread: it waits for the driver's data-available event (or polls a
// board driver), takes every record waiting and hands them to the data manager's dispatch.
// A stop waits for the thread while serving the user interface's sends, and a caller can
// wait until the records the driver held at a moment have all been decoded.
class CDataThread {
public:
    static constexpr int kGatewayWaitMs = 1000;
    // How long a stop waits for the thread before it reports the delay and waits again.
    static constexpr int kThreadEndMs = 10000;

    CDataThread(CDataMan& dataMan, plat::Messenger& messenger) : dm_(dataMan), messenger_(messenger) {}
    // Stops the thread, then the gateway, before anything the thread uses is freed.
    ~CDataThread();
    CDataThread(const CDataThread&) = delete;
    CDataThread& operator=(const CDataThread&) = delete;

    // Creates the data-available event and starts the gateway with it: the gateway's result
    // (0 started, -1 without a gateway).
    int InitGateway(IGatewaySource* gateway);
    bool StartGatewayThread();
    bool StartBoardThread(IBoardSource* board);
    void Stop();
    bool IsRunning() const { return thread_.running(); }
    // True once every record that the driver held at the call has been decoded; see
    // CDataMan::WaitDataDrained.
    bool WaitDrained(int timeoutMs);
    // Drains as WaitDrained until no hit has come in for quietMs after a drain: hits still in
    // the driver's buffers or on the network when the modules were told to stop arrive a
    // moment after the ring was empty. False when timeoutMs passed first.
    bool WaitQuiet(int timeoutMs, int quietMs);
    // Hits the driver refused since it was loaded; 0 without a gateway.
    std::uint64_t GatewayHitsRefused() const;

private:
    // Starts the thread with the body, and the data file's writing beside it.
    bool startWith(plat::StoppableThread::Body body);
    void gatewayThreadProc(plat::Event& stop);
    void drainGateway(plat::Event& stop, std::uint8_t* buffer);
    void boardThreadProc(plat::Event& stop, IBoardSource* board);
    // A pass that began after drain request `asked` found the driver empty.
    void reportDrained(std::uint64_t asked);

    CDataMan& dm_;
    plat::Messenger& messenger_;
    IGatewaySource* gateway_ = nullptr;
    std::unique_ptr<plat::Event> dataEvent_;
    plat::StoppableThread thread_;
    // Drain requests of WaitDrained, and the latest one a pass has answered.
    std::atomic<std::uint64_t> drainAsked_{0};
    std::atomic<std::uint64_t> drainAnswered_{0};
    std::atomic<std::thread::id> threadId_{};
};
