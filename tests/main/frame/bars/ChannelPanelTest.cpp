#include "BarsTestStrings.h"
#include "FakeChannelKernel.h"

#include "main/frame/bars/CChannelColorBox.h"
#include "main/frame/bars/CChannelPanelView.h"

#include "RenderingFolder.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

// The panel shown on the X server, sized like the view bar's panel.
struct PanelFixture {
    explicit PanelFixture(FakeChannelKernel k)
        : kernel(std::move(k))
        , panel(nullptr, kernel, barsTestStrings())
    {
        panel.resize(120, 420);
        panel.SetChannels(kernel.GetMaxChannel(), kernel.GetMaxBoard());
        panel.RefreshChecks();
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    FakeChannelKernel kernel;
    CChannelPanelView panel;
};

// Top and bottom (bottom outside) of a control in the panel's contents.
std::pair<int, int> Span(const QWidget* w)
{
    return {w->geometry().top(), w->geometry().top() + w->geometry().height()};
}

TEST(CChannelPanelView, TwoBoardsOfEightChannels)
{
    PanelFixture f(FakeChannelKernel::Boards(2, 8));
    CChannelPanelView& p = f.panel;
    ASSERT_NE(p.BoardFrame(0), nullptr);
    ASSERT_NE(p.BoardFrame(1), nullptr);
    EXPECT_EQ(Span(p.BoardFrame(0)), std::make_pair(0, 172));
    EXPECT_EQ(Span(p.BoardFrame(1)), std::make_pair(174, 346));
    EXPECT_EQ(p.BoardFrame(0)->geometry().width(), 88);
    EXPECT_EQ(p.ChanButton(0)->geometry().top(), 39);
    EXPECT_EQ(p.ChanButton(8)->geometry().top(), 213);
    EXPECT_EQ(p.ChanButton(8)->geometry(), QRect(5, 213, 28, 16));
    EXPECT_EQ(p.ColorBox(8)->geometry(), QRect(36, 215, 20, 14));
    EXPECT_EQ(p.ShowCheck(8)->geometry(), QRect(51, 215, 20, 14));
    EXPECT_EQ(p.OscCheck(8)->geometry(), QRect(71, 215, 15, 14));
    EXPECT_EQ(p.BoardTitle(1)->text(), QStringLiteral("board - 2"));
    EXPECT_EQ(p.BoardValue(1)->geometry(), QRect(5, 191, 78, 17));
    EXPECT_EQ(p.ChanButton(9)->text(), QStringLiteral("2"));
    // 14 per board and 16 per line, two lines more per board.
    EXPECT_EQ(p.ContentHeight(), 14 * 2 + 16 * (16 + 4));

    const QImage shown = p.grab().toImage();
    shown.save(RenderPath("mainmenu-channel-panel.png"));
    // The first colour box is filled with its channel's colour (0x0000C0: red 192).
    const QPoint inBox = p.ColorBox(0)->mapTo(&p, QPoint(6, 6));
    EXPECT_EQ(shown.pixelColor(inBox), QColor(192, 0, 0));
}

// The channels of a configuration name their board before the board has answered: the kernel
// counts no board yet and knows no channel count for it. The panel still frames the board's
// channels and can be scrolled to every one of them.
TEST(CChannelPanelView, ChannelsOfABoardNotYetAnsweredAreFramedAndReachable)
{
    FakeChannelKernel kernel = FakeChannelKernel::Boards(2, 4);
    kernel.boards = 0;
    for (auto& channel : kernel.channels)
        channel.boardChannels = 0;
    PanelFixture f(std::move(kernel));
    CChannelPanelView& p = f.panel;
    ASSERT_EQ(p.BoardCount(), 2u);
    ASSERT_NE(p.BoardFrame(1), nullptr);
    EXPECT_EQ(Span(p.BoardFrame(0)), std::make_pair(0, 108));
    EXPECT_EQ(p.BoardTitle(1)->text(), QStringLiteral("board - 2"));
    for (std::uint32_t i = 0; i < 8; ++i) {
        const QRect row = p.ChanButton(i)->geometry();
        EXPECT_GE(row.top(), p.BoardFrame(i / 4)->geometry().top()) << i;
        EXPECT_LE(row.bottom(), p.BoardFrame(i / 4)->geometry().bottom()) << i;
        EXPECT_LE(row.bottom(), p.ContentHeight()) << i;
    }
    EXPECT_EQ(p.ContentHeight(), 14 * 2 + 16 * (8 + 4));
    TempDir dir;
    p.grab().save(QString::fromStdString((RenderingFolder(dir.path()) / "panel-unanswered-board.png").string()));
}

TEST(CChannelPanelView, StraightThroughNumberingHasNoGroups)
{
    FakeChannelKernel k = FakeChannelKernel::Boards(2, 4, 0);
    k.single = true;
    PanelFixture f(std::move(k));
    EXPECT_EQ(f.panel.BoardFrame(0), nullptr);
    EXPECT_EQ(f.panel.BoardValue(0), nullptr);
    // Each new board adds a gap of 7 pixels: 16 × i + 7 × (boards opened) − 5.
    EXPECT_EQ(f.panel.ChanButton(0)->geometry().top(), 2);
    EXPECT_EQ(f.panel.ChanButton(3)->geometry().top(), 50);
    EXPECT_EQ(f.panel.ChanButton(4)->geometry().top(), 16 * 4 + 14 - 5);
    EXPECT_EQ(f.panel.ContentHeight(), 14 * 2 + 16 * 8);
    // Lines are titled by line number.
    f.kernel.serv = {1, 2, 3, 4};
    f.panel.ShowServiceValues(); // no fields: nothing to fill, nothing breaks
}

TEST(CChannelPanelView, RadioNumberAndLineTitle)
{
    FakeChannelKernel k = FakeChannelKernel::Boards(1, 2, 1);
    k.channels[1].info.radio = 12;
    PanelFixture f(std::move(k));
    EXPECT_EQ(f.panel.ChanButton(1)->text(), QStringLiteral("12"));
    EXPECT_EQ(f.panel.BoardTitle(0)->text(), QStringLiteral("line - 1"));
    // The radio box carries a white "R" stroke over the colour at (4, 5).
    const QImage box = f.panel.ColorBox(1)->grab().toImage();
    EXPECT_EQ(box.pixelColor(4, 5), QColor(Qt::white));
    EXPECT_NE(f.panel.ColorBox(0)->grab().toImage().pixelColor(4, 5), QColor(Qt::white));
}

TEST(CChannelPanelView, ReviewingDisablesChannelButtonsAndWaveformChecks)
{
    PanelFixture f(FakeChannelKernel::Boards(1, 4));
    f.kernel.channels[2].enabled = false;
    f.kernel.channels[3].osc = true;
    f.kernel.channels[1].shown = false;
    f.kernel.reviewing = true;
    f.panel.RefreshChecks();
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(f.panel.ChanButton(i)->isEnabled());
        EXPECT_FALSE(f.panel.OscCheck(i)->isEnabled());
        EXPECT_TRUE(f.panel.ShowCheck(i)->isEnabled());
    }
    EXPECT_FALSE(f.panel.ChanButton(2)->isChecked());
    EXPECT_TRUE(f.panel.OscCheck(3)->isChecked());
    EXPECT_FALSE(f.panel.ShowCheck(1)->isChecked());
}

TEST(CChannelPanelView, ControlsReachKernelAndFrame)
{
    PanelFixture f(FakeChannelKernel::Boards(1, 4));
    std::vector<int> shown;
    std::vector<int> osc;
    f.panel.onToggleShow = [&](int c) { shown.push_back(c); };
    f.panel.onToggleOsc = [&](int c) { osc.push_back(c); };
    QTest::mouseClick(f.panel.ChanButton(1), Qt::LeftButton);
    QTest::mouseClick(f.panel.ShowCheck(2), Qt::LeftButton);
    QTest::mouseClick(f.panel.OscCheck(3), Qt::LeftButton);
    EXPECT_FALSE(f.kernel.channels[1].enabled);
    EXPECT_EQ(shown, std::vector<int>{2});
    EXPECT_EQ(osc, std::vector<int>{3});
}

TEST(CChannelPanelView, ServiceValuesPerBoard)
{
    PanelFixture f(FakeChannelKernel::Boards(2, 2));
    f.kernel.serv = {0, 0, 5, 0, 0, 0, 9, 0}; // 4 words per board, the third shown
    f.panel.ShowServiceValues();
    EXPECT_EQ(f.panel.BoardValue(0)->text(), QStringLiteral("52"));   // 5 × 10 + index 2
    EXPECT_EQ(f.panel.BoardValue(1)->text(), QStringLiteral("96"));   // 9 × 10 + index 6
}

// Whether the sign's top stroke (from (4, 3) to (9, 3), two pixels wide) shows the colour.
bool SignIs(CChannelColorBox* box, const QColor& color)
{
    const QImage image = box->grab().toImage();
    int hits = 0;
    for (int y = 2; y <= 4; ++y)
        for (int x = 5; x <= 8; ++x)
            hits += image.pixelColor(x, y) == color ? 1 : 0;
    return hits >= 4;
}

TEST(CChannelPanelView, CalibratorSignBlinksWhileAcquiring)
{
    FakeChannelKernel k = FakeChannelKernel::Boards(1, 2);
    k.channels[0].calibrated = true;
    k.channels[1].calibrated = true;
    k.state = 1;
    PanelFixture f(std::move(k));
    const QColor inverted0(255 - 192, 255, 255);       // channel 0 is 0x0000C0
    const QColor inverted1(255 - 192, 255 - 32, 255);  // channel 1 is 0x0020C0
    // A repaint of all boxes (channel n means all) runs one blink step.
    const int before = f.panel.RedrawChannelBoxes(2);
    EXPECT_EQ(f.panel.BlinkCalibrated(), 1 - before);
    for (int step = 0; step < 2; ++step) {
        const int phase = 1 - f.panel.BlinkCalibrated();
        // Even channels show the inverted sign when the phase is 0, odd ones when it is 1.
        EXPECT_TRUE(SignIs(f.panel.ColorBox(0), phase == 0 ? inverted0 : QColor(Qt::black))) << step;
        EXPECT_TRUE(SignIs(f.panel.ColorBox(1), phase == 1 ? inverted1 : QColor(Qt::black))) << step;
    }
    f.panel.grab().save(RenderPath("mainmenu-channel-panel-calibrator.png"));
    // Stopped: the sign stays inverted.
    f.kernel.state = 0;
    f.panel.BlinkCalibrated();
    EXPECT_TRUE(SignIs(f.panel.ColorBox(0), inverted0));
    EXPECT_TRUE(SignIs(f.panel.ColorBox(1), inverted1));
}

TEST(CChannelPanelView, HoverTextAndCalibratorSwitchWhileAcquiring)
{
    FakeChannelKernel k = FakeChannelKernel::Boards(2, 4);
    k.state = 1;
    PanelFixture f(std::move(k));
    QString status = QStringLiteral("untouched");
    f.panel.showStatus = [&](const QString& text) { status = text; };
    CChannelColorBox* box = f.panel.ColorBox(5);
    QTest::mouseMove(box, QPoint(5, 5));
    QTRY_VERIFY(f.panel.IsHovering());
    EXPECT_EQ(f.panel.HoverChannel(), 5);
    EXPECT_EQ(status, QStringLiteral("Switching calibrator 2 channel, line - 2"));
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.kernel.switched, std::vector<int>{5});
    // Leaving the boxes clears the text.
    QTest::mouseMove(f.panel.ShowCheck(5), QPoint(3, 3));
    QTRY_COMPARE(status, QString());
    EXPECT_FALSE(f.panel.IsHovering());
}

TEST(CChannelPanelView, NoHoverWhenStoppedOrCalibrating)
{
    PanelFixture f(FakeChannelKernel::Boards(1, 4));
    QString status = QStringLiteral("untouched");
    f.panel.showStatus = [&](const QString& text) { status = text; };
    QTest::mouseMove(f.panel.ColorBox(1), QPoint(5, 5));
    QTest::mouseDClick(f.panel.ColorBox(1), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(status, QStringLiteral("untouched"));
    f.kernel.state = 1;
    f.panel.isCalibrRunning = [] { return true; };
    QTest::mouseMove(f.panel.ColorBox(2), QPoint(6, 6));
    QTest::mouseDClick(f.panel.ColorBox(2), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_FALSE(f.panel.IsHovering());
    EXPECT_TRUE(f.kernel.switched.empty());
}

} // namespace
