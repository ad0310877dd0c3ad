#pragma once

#include "GraphViewFakes.h"
#include <QAbstractButton>
#include <QMenu>
#include "GraphsTestStrings.h"
#include "model/FakeGraphHost.h"
#include "model/FakeGraphKernel.h"

#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "platform/ScriptedPrompt.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A graph frame on the X server over fakes of everything around it.
class GraphViewFixture : public ::testing::Test {
protected:
    FakeGraphKernel kernel;
    FakeGraphHost host;
    FakeViewKernel viewKernel;
    FakeFrameServices services;
    FakeDrawObjects objects;
    plat::ScriptedPrompt prompt;
    GraphEnvironment env{kernel, viewKernel, host, services, objects, graphsTestStrings(), prompt};
    std::unique_ptr<CGraphFrameWnd> frame;

    // A shown frame whose graph area is about `width` x `height` pixels.
    CGraphFrameWnd& MakeFrame(GraphDataRect range = {0, 100, 1000, 0}, int width = 640, int height = 400,
                              const std::string& title = "Amplitude / Time")
    {
        frame = std::make_unique<CGraphFrameWnd>(env);
        frame->Create(title, 1, &range);
        frame->resize(width, height);
        frame->show();
        // The tests draw into the backing images, which follow the sizes set here; on a busy
        // X server the exposure may come late, and nothing below waits for it.
        (void)QTest::qWaitForWindowExposed(frame.get(), 10000);
        frame->Layout();
        QCoreApplication::processEvents();
        return *frame;
    }
    CGraphWnd& Graph() { return *frame->Graph(); }
    CAxisWnd& X() { return *frame->XAxis(); }
    CAxisWnd& Y() { return *frame->YAxis(); }

    // The graph's backing image after every pending repaint.
    QImage GraphImage()
    {
        Graph().RepaintNow();
        return Graph().canvas().image().copy();
    }
    // Sets both axes to fixed ranges.
    void FixRange(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax)
    {
        X().SetAutoRange(false);
        Y().SetAutoRange(false);
        frame->SetRange(xMin, yMax, xMax, yMin, false);
    }
};
