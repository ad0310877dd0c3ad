#include "main/graphs/GraphProgressDialog.h"

#include "GraphsTestStrings.h"
#include "common/ui/CLoadProgressDlg.h"
#include "main/graphs/model/GraphModel.h"
#include "tests/main/graphs/model/FakeGraphFrame.h"
#include "tests/main/graphs/model/FakeGraphHost.h"
#include "tests/main/graphs/model/FakeGraphKernel.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

// A smoothing pass as the operator meets it: the real progress dialog over the graph's
// window, serving messages, while a located event arrives from the kernel.
TEST(GraphProgressDialogTest, SmoothingShowsItsPassAndLetsArrivalsWait)
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    FakeGraphFrame frame;
    FakeGraphKernel kernel;
    FakeGraphHost host;
    GraphProgressDialog progress(graphsTestStrings(), &owner);
    GraphModel model{GraphModel::Services{frame, kernel, host, nullptr, &progress,
                                          graphsTestStrings()}};
    model.SetGraphType(4, 0);
    LocationLayout::Input layout;
    layout.width = 500;
    layout.height = 100;
    ASSERT_TRUE(model.Location().PreparePixel(layout));
    ASSERT_TRUE(model.Location().CreateLocalBars(5, 500, 0, 0));
    for (int i = 0; i < 100; ++i)
        model.Location().AddLocalPoint(2, 1, 0, nullptr, nullptr, nullptr);

    bool served = false;
    std::string title;
    bool ownerEnabled = true;
    std::int32_t valueDuring = -1;
    // Runs when the dialog serves the pending events, as a kernel send would.
    QMetaObject::invokeMethod(
        &owner,
        [&] {
            served = true;
            CLoadProgressDlg* dialog = progress.Dialog();
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle().toStdString();
            ownerEnabled = owner.isEnabled();
            dialog->grab().toImage().save(RenderPath("graphmodel-smoothing-progress.png"));
            model.Location().AddLocalPoint(2, 1, 0, nullptr, nullptr, nullptr);
            valueDuring = model.Location().Bars().Bars()[2].value;
        },
        Qt::QueuedConnection);

    ASSERT_TRUE(model.Location().FitClastMap());
    EXPECT_TRUE(served);
    EXPECT_EQ(title, "Smoothing # 1 ...");
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(valueDuring, 100);  // the arrival waited
    // 100 smoothed to 59 over its neighbours, then the event that waited counts.
    EXPECT_EQ(model.Location().Bars().Bars()[2].value, 60);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(progress.Dialog(), nullptr);
}

} // namespace
