#pragma once

#include "DataFakes.h"

#include "kernel/data/CDataMan.h"
#include "kernel/data/DataManCodes.h"
#include "platform/LoopMessenger.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace datatest {

// What a test window received.
struct Received {
    int window;
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Received&) const = default;
};

// A data manager with fakes around it and a headless UI thread; windows are messenger targets
// that record what reaches them.
class DataManTest : public ::testing::Test {
protected:
    void SetUp() override { Build(); }

    void Build()
    {
        dm.reset();
        CDataMan::Services services;
        services.messenger = &messenger;
        services.kernel = &kernel;
        services.hardware = &hardware;
        services.devices = &devices;
        services.decoder = &decoder;
        services.alarms = &alarms;
        dm = std::make_unique<CDataMan>(services);
    }

    // A window that records every message and answers `answer`.
    plat::Messenger::Handle MakeWindow(int tag, plat::Messenger::LResult answer = 1)
    {
        return messenger.createTarget(
            [this, tag, answer](std::uint32_t msg, plat::Messenger::WParam w, plat::Messenger::LParam l) {
                std::lock_guard guard(receivedMutex);
                received.push_back({tag, msg, w, l});
                return answer;
            });
    }

    std::vector<Received> Received_() const
    {
        std::lock_guard guard(receivedMutex);
        return received;
    }
    void ClearReceived()
    {
        std::lock_guard guard(receivedMutex);
        received.clear();
    }

    // The kernel's stop as the main program runs it when a limit is reached.
    void WireStop()
    {
        kernel.onStop = [this] {
            dm->OnStop();
            kernel.state = SYSTEM_STOPPED;
        };
    }

    plat::LoopMessenger messenger;
    FakeKernel kernel;
    FakeHardware hardware;
    DeliveryLog deliveries;
    RecordingDecoder decoder{deliveries};
    RecordingDevices devices{deliveries};
    CountingAlarms alarms;
    // Back-ends outlive the data manager, which stops them when it ends.
    ScriptedGateway gateway;
    ScriptedBoard board;
    std::unique_ptr<CDataMan> dm;

    mutable std::mutex receivedMutex;
    std::vector<Received> received;
};

} // namespace datatest
