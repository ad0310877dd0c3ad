// The radio status panel as the kernel shows and feeds it, rendered as the operator sees it.
#include "SystemDialogsFixture.h"

#include "kernel/settings/system/CRadioStatusDlg.h"
#include "kernel/settings/system/RadioBar.h"

#include <QApplication>
#include <QGroupBox>
#include <QTabBar>
#include <QTest>

#include <thread>

namespace {

// Sends station words into the kernel and reads the colours of the drawn panel back, pixel by
// pixel. SetUp has the kernel open the panel and keeps a pointer to it; a test then calls Feed,
// takes a picture with Draw and probes it with At. A picture does not follow later feeds, so each
// Feed needs a new Draw before its result can be checked.
const QColor kBlue(0, 0, 255);
const QColor kCyan(0, 255, 255);

class RadioPanelTest : public SystemDialogsTest {
protected:
    void SetUp() override
    {
        SystemDialogsTest::SetUp();
        ASSERT_EQ(kernel->H_OnShowRadioStatus(), 1);
        // The kernel's call returns a number and not the window, so the panel is looked up by its
        // type among the application's top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CRadioStatusDlg*>(w))
                panel = p;
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
    }

    // Words of a station as the radio plan record brings them; the kernel numbers stations
    // of an older firmware from 2.
    void Feed(int station, std::uint16_t w0, std::uint16_t w1, std::uint16_t w2, std::uint16_t w3, std::uint16_t w4)
    {
        // The station goes into the top four bits and w0 is cut to twelve so that it cannot spill
        // into them: station 0 with w0 = 100 gives 0x2064, station 8 with 0 gives 0xA000.
        const std::uint16_t items[10] = {static_cast<std::uint16_t>((station + 2) << 12 | (w0 & 0xFFF)), w1, w2, w3, w4,
                                         0, 0, 0, 0, 0};
        kernel->UpdateRadioStatus(items);
    }

    // The colour at a point of bar k of position s, measured from the bar's top.
    QColor At(const QImage& image, int s, int k, int y)
    {
        // Five bars in a row belong to a position, so position 1, bar 2 is the first id plus 7.
        // The position is the place on the visible tab, not the station number.
        QWidget* bar = panel->item(CRadioStatusDlg::IDC_FIRST_BAR + 5 * s + k);
        const QPoint p = bar->mapTo(panel, QPoint(RadioBar::kWidth / 2, y));
        return image.pixelColor(p);
    }

    QImage Draw(const std::string& name)
    {
        QCoreApplication::processEvents();
        return Render(*panel, name);
    }

    CRadioStatusDlg* panel = nullptr;
};

TEST_F(RadioPanelTest, AllZeroWordsDrawEmptyBars)
{
    const QImage image = Draw("radio-empty");
    for (int s = 0; s < 8; ++s)
        for (int k = 0; k < 5; ++k)
            EXPECT_NE(At(image, s, k, RadioBar::kHeight - 1), kBlue) << s << " " << k;
    EXPECT_EQ(panel->windowTitle().toStdString(), "Radio channels indicator panel");
}

TEST_F(RadioPanelTest, FullTransmitterLevelFillsItsBar)
{
    // The words do not follow the order of the bars: w0 moves bar 2 and w1 moves bar 0.
    Feed(0, 0, 2304, 1792, 3840, 50);
    const QImage image = Draw("radio-full");
    EXPECT_EQ(At(image, 0, 0, 1), kBlue);
    EXPECT_EQ(At(image, 0, 0, RadioBar::kHeight - 1), kBlue);
    EXPECT_NE(At(image, 0, 1, 60), QColor(0, 255, 0)) << "half a receiver bar: empty above 65";
    EXPECT_EQ(At(image, 0, 1, 70), QColor(0, 255, 0));
    EXPECT_EQ(At(image, 0, 3, 70), QColor(255, 0, 0));
    EXPECT_EQ(At(image, 0, 4, 1), QColor(255, 255, 0));
    EXPECT_NE(At(image, 1, 0, RadioBar::kHeight - 1), kBlue) << "the next station is empty";
}

TEST_F(RadioPanelTest, TopBitsOfWordZeroDoNotMoveTheDataBar)
{
    // The word sent is 0x2000, not 0. Were the station bits read as a level, the data bar would
    // light up here.
    Feed(0, 0, 0, 0, 0, 0); // station number only
    QImage image = Draw("radio-station-bits");
    EXPECT_NE(At(image, 0, 2, RadioBar::kHeight - 1), kCyan);
    Feed(0, 100, 0, 0, 0, 0);
    image = Draw("radio-data");
    EXPECT_EQ(At(image, 0, 2, RadioBar::kHeight - 1), kCyan);
    EXPECT_NE(At(image, 0, 2, 60), kCyan);
}

TEST_F(RadioPanelTest, SecondTabShowsStationsNineToSixteen)
{
    // Fed while the first tab is still shown, so the second tab has to draw words that came before
    // it was chosen.
    Feed(8, 0, 2304, 0, 0, 0);
    panel->item<QTabBar>(CRadioStatusDlg::IDC_TAB)->setCurrentIndex(1);
    const QImage image = Draw("radio-second-tab");
    std::vector<std::string> captions;
    for (int s = 0; s < 8; ++s)
        captions.push_back(panel->item<QGroupBox>(CRadioStatusDlg::IDC_FIRST_GROUP + s)->title().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"RSS #9", "RSS #10", "RSS #11", "RSS #12", "RSS #13", "RSS #14",
                                                  "RSS #15", "RSS #16"}));
    EXPECT_EQ(At(image, 0, 0, 1), kBlue) << "station 9 in the first position";
}

TEST_F(RadioPanelTest, WordsWrittenWhilePaintingEndUpDrawn)
{
    std::atomic<bool> done{false};
    std::thread data([&] {
        // These levels run from 1280 to 2303 and stay below the 2304 of the last pass, which is
        // the state the final picture must show.
        for (int i = 0; i < 2000; ++i)
            Feed(i % 8, static_cast<std::uint16_t>(i % 200), static_cast<std::uint16_t>(1280 + i % 1024), 0, 0, 0);
        for (int s = 0; s < 8; ++s)
            Feed(s, 0, 2304, 0, 0, 0);
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents();
        // Forces a paint on every turn, so that painting overlaps the feeding thread.
        panel->grab();
    }
    // Joined before the last picture, so no word can arrive after it is taken.
    data.join();
    const QImage image = Draw("radio-threaded");
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(At(image, s, 0, 1), kBlue) << s;
}

TEST_F(RadioPanelTest, ShowingAgainHidesAndShows)
{
    EXPECT_EQ(kernel->H_GetShowRadioStatus(), 1);
    // The call that opened the panel in SetUp hides it now, because it is visible.
    kernel->H_OnShowRadioStatus();
    EXPECT_FALSE(panel->isVisible());
    kernel->H_OnShowRadioStatus();
    EXPECT_TRUE(panel->isVisible());
    panel->close(); // closing hides it; it lives on
    EXPECT_EQ(kernel->H_GetShowRadioStatus(), 0);
}

} // namespace
