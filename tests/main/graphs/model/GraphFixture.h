/*
 * Gives each test a fresh model wired to its own set of fakes, which the test sets up and inspects
 * directly.
 */
#pragma once

#include "FakeGraphFrame.h"
#include "FakeGraphHost.h"
#include "FakeGraphKernel.h"
#include "FakeProgressDialog.h"
#include "RecordingDraw.h"

#include "main/graphs/model/GraphModel.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

const plat::StringTable& sorvikStringsForTests();

// A graph model over fakes of everything around it.
class GraphFixture : public ::testing::Test {
protected:
    // The fakes stay declared before the model: it is built from them, and members are destroyed
    // in reverse order.
    FakeGraphFrame frame;
    FakeGraphKernel kernel;
    FakeGraphHost host;
    RecordingDraw draw;
    FakeProgressDialog progress;
    GraphModel model{GraphModel::Services{frame, kernel, host, &draw, &progress,
                                          sorvikStringsForTests()}};
};
