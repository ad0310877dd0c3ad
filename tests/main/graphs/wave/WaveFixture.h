/*
 * Sets up what a graph window needs to run in a test: fake kernels, host, drawing services and
 * prompt joined in one GraphEnvironment, with a message table for its handlers. A derived fixture
 * builds a window over env, shows it with Show, drives it with SendFromThread and takes its
 * picture with Render. Messages leave from a second thread while the test thread pumps, so the
 * windows meet the same split between data thread and window thread as in real use.
 */
#pragma once

#include "tests/main/graphs/GraphViewFakes.h"
#include "tests/main/graphs/TableHandlers.h"
#include "tests/main/graphs/wave/WaveKernelTable.h"
#include "tests/main/graphs/GraphsTestStrings.h"
#include "tests/main/graphs/model/FakeGraphHost.h"
#include "tests/main/graphs/model/FakeGraphKernel.h"

#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IDiagramKernel.h"
#include "main/graphs/ILoadLineSource.h"
#include "platform/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>
#include "SaveRendering.h"

// The view calls whose answers the oscilloscope and spectrum depend on.
class WaveViewKernel : public FakeViewKernel {
public:
    bool IsOffline() const override { return offline; }
    bool IsWaveFileView() const override { return waveFile; }
    bool offline = false;
    bool waveFile = false;
};

// Averages and energy statistics as a table; the Sk counts asked are recorded.
class FakeDiagramKernel : public IDiagramKernel {
public:
    AvgParams D_GetAvgParam() override { return params; }
    std::uint32_t H_GetMaxChannel() const override { return channels; }
    // An empty table is handed out as a null pointer, and the same table answers whatever the
    // argument is.
    const std::uint32_t* D_GetAvgEvents(std::uint32_t) override { return events.empty() ? nullptr : events.data(); }
    const double* D_GetAvgEnergy(std::uint32_t) override { return energy.empty() ? nullptr : energy.data(); }
    const std::uint32_t* D_GetAvgIntervalNo(std::uint32_t) override { return nullptr; }
    double Calc_Exact_Ener_J(double value, std::uint32_t) const override { return value; }
    double H_GetSValue(std::uint32_t n) override { return n == 0 ? 0 : 1000.0; }
    double H_GetSkValue(std::uint32_t n) override
    {
        skAsked.push_back(n);
        return n == 0 ? 0 : 50.0;
    }

    AvgParams params{100, 1, 60, 0};
    std::uint32_t channels = 2;
    std::vector<std::uint32_t> events;
    std::vector<double> energy;
    std::vector<std::uint32_t> skAsked;
};

class FakeLoadLine : public ILoadLineSource {
public:
    bool LoadLineShown() const override { return shown; }
    const std::vector<LoadPoint>& LoadLinePoints() const override { return points; }
    bool shown = true;
    std::vector<LoadPoint> points;
};

// A window of the kind under test on the X server, over fakes, fed by a data thread.
class WaveFixture : public ::testing::Test {
protected:
    FakeGraphKernel kernel;
    FakeGraphHost host;
    WaveViewKernel viewKernel;
    FakeFrameServices services;
    FakeDrawObjects objects;
    plat::ScriptedPrompt prompt;
    TableHandlers handlers;
    // Members are built in the order of their declaration, so env has to stand after the fakes it
    // is given.
    GraphEnvironment env{kernel, viewKernel, host, services, objects, graphsTestStrings(), prompt};

    // A fixture that overrides SetUp has to call this one, or env.handlers is not pointed at the
    // table.
    void SetUp() override { env.handlers = &handlers; }

    // Shows the frame at about the size given and lays it out.
    static void Show(CGraphFrameWnd& frame, int width = 640, int height = 400)
    {
        frame.resize(width, height);
        frame.show();
        (void)QTest::qWaitForWindowExposed(&frame, 10000);
        // Layout comes after the wait for the window to be exposed, and the events it raises are
        // handled before the test goes on.
        frame.Layout();
        QCoreApplication::processEvents();
    }

    // Sends as the kernel's data thread does: from another thread, waiting for the handler.
    plat::Messenger::LResult SendFromThread(plat::Messenger::Handle target, std::uint32_t msg,
                                            plat::Messenger::WParam w, plat::Messenger::LParam l)
    {
        std::atomic<bool> done{false};
        plat::Messenger::LResult result = -1;
        // The lambda refers to locals of this function, so the join has to come before the return.
        // It stores the result first, then sets done, and then wakes the pump so that the
        // condition is looked at again.
        std::thread data([&] {
            result = handlers.messenger.send(target, msg, w, l);
            done = true;
            handlers.messenger.wake();
        });
        EXPECT_TRUE(handlers.messenger.waitPumping([&] { return done.load(); }, 10000));
        data.join();
        return result;
    }

    // The saved PNG shows the whole frame, while the image returned is the graph's canvas alone.
    // It is a copy, so later painting does not alter what the test examines.
    static QImage Render(CGraphFrameWnd& frame, const char* png)
    {
        frame.Graph()->RepaintNow();
        QCoreApplication::processEvents();
        QImage image = frame.grab().toImage();
        image.save(RenderPath(QString("online2-") + png + ".png"));
        return frame.Graph()->canvas().image().copy();
    }
};
