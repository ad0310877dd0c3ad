#pragma once

#include "OnlineFakes.h"
#include "tests/main/graphs/GraphViewFixture.h"

#include "kernel/data/DataManCodes.h"
#include "main/graphs/COnlineParamWnd.h"
#include "main/graphs/GraphWindowTypes.h"
#include "main/graphs/ParameterWindowRegistration.h"

#include <atomic>
#include <thread>

// A parameter window made through the factory's registry, shown on the X server, and a
// thread that plays the kernel's data thread: it sends over the window's handler list and
// waits while the window handles the message on this (the user-interface) thread.
class ParamWindowFixture : public GraphViewFixture {
protected:
    void SetUp() override
    {
        env.handlers = &handlers;
        RegisterParameterWindows(registry, data, &host);
    }
    // The window leaves its lists before the lists and the kernel's tables go.
    void TearDown() override { frame.reset(); }

    COnlineParamWnd& Make(const std::string& className, int argument = 0, int initArg = 0)
    {
        const GraphWindowRegistry::Maker* maker = registry.Find(className);
        EXPECT_NE(maker, nullptr) << className;
        auto* made = static_cast<COnlineParamWnd*>(maker->make(env, nullptr, argument));
        frame.reset(made);
        EXPECT_TRUE(maker->create(*made, className + " / Time, [s]", 0));
        maker->init(*made, initArg);
        made->resize(640, 400);
        made->show();
        (void)QTest::qWaitForWindowExposed(made, 10000);
        made->Layout();
        QCoreApplication::processEvents();
        return *made;
    }
    COnlineParamWnd& Window() { return static_cast<COnlineParamWnd&>(*frame); }

    // What the data thread does: every window on the graph list hears it, one after another.
    void Send(plat::Messenger::WParam wParam, plat::Messenger::LParam lParam)
    {
        std::atomic<bool> done{false};
        std::thread dataThread([&] {
            for (const auto& e : handlers.entries)
                if (e.list == HLIST_GRAPH)
                    handlers.messenger.send(e.window, e.message, wParam, lParam);
            done = true;
            handlers.messenger.wake();
        });
        EXPECT_TRUE(handlers.messenger.waitPumping([&] { return done.load(); }, 5000));
        dataThread.join();
        // The graphs take the new values a little after the data thread has been let go.
        if (frame) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !Window().HasPendingValues(); }, 5000));
        }
    }
    void Start(plat::Messenger::LParam lParam = 0) { Send(QUERYSTART, lParam); }
    void Cycle(const std::vector<std::uint32_t>& events)
    {
        data.SetEvents(0, events);
        Send(0, 0);
    }

    // The values line `line` holds so far.
    std::vector<std::int32_t> Values(std::size_t line)
    {
        const GraphLine& l = Graph().Model().Lines().at(line);
        return {l.values.begin(), l.values.begin() + l.numValues};
    }
    // The last value of every line.
    std::vector<std::int32_t> LastValues()
    {
        std::vector<std::int32_t> out;
        for (const GraphLine& l : Graph().Model().Lines())
            out.push_back(l.numValues ? l.values[l.numValues - 1] : -1);
        return out;
    }

    TableHandlers handlers;
    TableOnlineKernel data;
    RecordingFrameHost host;
    GraphWindowRegistry registry;
};
