#include "kernel/data/CDataThread.h"

#include "kernel/data/CDataMan.h"
#include "kernel/data/DataManStrings.h"
#include "kernel/data/IBoardSource.h"
#include "kernel/data/IGatewaySource.h"
#include "platform/Messenger.h"
#include "platform/StopWait.h"

#include <chrono>
#include <string>
#include <vector>

CDataThread::~CDataThread()
{
    Stop();
    if (dataEvent_ && gateway_)
        gateway_->Done();
    dataEvent_.reset();
}

int CDataThread::InitGateway(IGatewaySource* gateway)
{
    if (!gateway)
        return -1;
    gateway_ = gateway;
    dataEvent_ = std::make_unique<plat::Event>(plat::Event::Reset::Auto, false);
    return gateway_->Init(dataEvent_.get());
}

bool CDataThread::StartGatewayThread()
{
    if (!gateway_ || !dataEvent_)
        return false;
    return startWith([this](plat::Event& stop) { gatewayThreadProc(stop); });
}

bool CDataThread::startWith(plat::StoppableThread::Body body)
{
    if (!thread_.start(std::move(body)))
        return false;
    // A write to the page cache can stall for tens of milliseconds; the records coming in
    // meanwhile would fill the driver's ring. The file is written beside this thread instead.
    dm_.SetBackgroundWriting(true);
    return true;
}

bool CDataThread::StartBoardThread(IBoardSource* board)
{
    if (!board)
        return false;
    return startWith([this, board](plat::Event& stop) { boardThreadProc(stop, board); });
}

void CDataThread::Stop()
{
    thread_.requestStop();
    // The thread may be waiting in a send to a window: the UI thread serves it while it waits.
    // Nothing it uses may be freed before it has ended, so an overdue end is reported and
    // awaited again rather than abandoned.
    const auto ended = [this] { return !thread_.running(); };
    for (int waited = kThreadEndMs;; waited += kThreadEndMs) {
        const bool done = messenger_.isUiThread() ? messenger_.waitPumping(ended, kThreadEndMs)
                                                   : thread_.join(kThreadEndMs);
        if (done)
            break;
        dm_.logText("The data thread has not ended after " + std::to_string(waited / 1000) + " s; still waiting.");
    }
    thread_.join(0);
    dm_.SetBackgroundWriting(false);
}

bool CDataThread::WaitDrained(int timeoutMs)
{
    if (!thread_.running() || threadId_.load() == std::this_thread::get_id())
        return true;
    // The request is numbered before the thread is woken: the pass that answers it starts
    // after this point, so the driver's records of this moment are decoded when it ends.
    const std::uint64_t ticket = ++drainAsked_;
    if (dataEvent_)
        dataEvent_->set();
    const auto drained = [this, ticket] { return drainAnswered_.load() >= ticket || !thread_.running(); };
    if (messenger_.isUiThread())
        return messenger_.waitPumping(drained, timeoutMs);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!drained()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool CDataThread::WaitQuiet(int timeoutMs, int quietMs)
{
    using Clock = std::chrono::steady_clock;
    if (!thread_.running() || threadId_.load() == std::this_thread::get_id())
        return true;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto left = [&end] {
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count());
    };
    for (int wait = timeoutMs;; wait = left()) {
        if (wait < 0 || !WaitDrained(wait))
            return false;
        const std::uint64_t hits = dm_.HitsReceived();
        const auto quietEnd = Clock::now() + std::chrono::milliseconds(quietMs);
        const auto moved = [&] { return dm_.HitsReceived() != hits || Clock::now() >= quietEnd || !thread_.running(); };
        if (messenger_.isUiThread()) {
            messenger_.waitPumping(moved, quietMs);
        } else {
            while (!moved())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (dm_.HitsReceived() == hits || !thread_.running())
            return true;
    }
}

void CDataThread::reportDrained(std::uint64_t asked)
{
    if (asked <= drainAnswered_.load())
        return;
    drainAnswered_.store(asked);
    messenger_.wake();
}

void CDataThread::gatewayThreadProc(plat::Event& stop)
{
    // Room for a whole record of the receive size with its block head.
    std::vector<std::uint8_t> buffer(CDataMan::kReceiveBufferSize + IGatewaySource::kBlockHead);
    threadId_ = std::this_thread::get_id();
    for (;;) {
        switch (plat::waitStopOr(stop, *dataEvent_, kGatewayWaitMs)) {
        case plat::WaitResult::Stop:
            return;
        case plat::WaitResult::Object:
            drainGateway(stop, buffer.data());
            break;
        case plat::WaitResult::Timeout:
            break;
        }
    }
}

void CDataThread::drainGateway(plat::Event& stop, std::uint8_t* buffer)
{
    // The driver wakes this thread once per batch: every record waiting is taken before the
    // next wait, a block of them per hold of the driver's lock.
    const auto size = static_cast<std::int32_t>(CDataMan::kReceiveBufferSize + IGatewaySource::kBlockHead);
    const std::uint64_t asked = drainAsked_.load();
    std::int32_t result = 0;
    do {
        std::int32_t count = 0;
        result = gateway_->GetDataBlock(buffer, size, &count);
        if (result >= 1)
            dm_.dispatchBlock(buffer, static_cast<std::size_t>(size), count);
    } while (result >= 1 && !stop.isSet());
    if (result == 0)
        reportDrained(asked);
    if (result < 0)
        dm_.log(dataman_ids::ERROR_RECEIVING_DATA);
}

void CDataThread::boardThreadProc(plat::Event& stop, IBoardSource* board)
{
    // Records are read up to 32 bytes from their start, also the last one of a full buffer.
    std::vector<std::uint8_t> buffer(CDataMan::kReceiveBufferSize + 32, 0);
    threadId_ = std::this_thread::get_id();
    while (!stop.isSet()) {
        const std::uint64_t asked = drainAsked_.load();
        std::uint32_t count = 0;
        const bool read = board->GetData(buffer.data(), CDataMan::kReceiveBufferSize, &count) == 0;
        if (read && count != 0) {
            dm_.DispatchBoardRecords(buffer.data(), count, CDataMan::kReceiveBufferSize);
            continue;
        }
        if (read)
            reportDrained(asked);
        stop.wait(1);
    }
}

std::uint64_t CDataThread::GatewayHitsRefused() const { return gateway_ ? gateway_->HitsRefused() : 0; }
