// The outline commands of the main frame as a user meets them on the X server: the toggle
// that outlines a shown wavelet map, a click that outlines a region, the clean command, and
// every change of the map that ends the outline.
#include <QAction>
#include <QComboBox>
#include <QMdiSubWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "DataWindowsSupport.h"
#include "wave/analysis/CProcMan.h"
#include "wave/analysis/TfSettings.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/FrameCommands.h"
#include "SaveRendering.h"

using namespace data_windows;

namespace {

using C = FrameCommands::Id;

// OSC-1 shows a 100 kHz tone (2 MHz, 4096 samples) whose amplitude grows over the frame,
// with the given map type and its map window filling the MDI area.
struct OutlineWindows : Windows {
    // Builds the whole scene the tests need, and the order matters: the file is opened before the
    // map type is chosen, the window is maximized and its events handled before the plot is
    // repainted, so that Pixel() works with the final size.
    explicit OutlineWindows(std::size_t frames = 1, int mapType = TfSettings::MapWavelet)
    {
        std::vector<std::int16_t> s = Tone(4096, 100.0, 2000.0, 1000.0);
        // Scales sample i by i / size, so the frame starts at zero and sample 3000 keeps 3000 /
        // 4096, about 73 percent of the tone. At 2 MHz that sample lies at 1500 us, the point most
        // tests click.
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<std::int16_t>(std::lround(s[i] * double(i) / double(s.size())));
        Open(s, frames);
        SelectMapType(mapType);
        map->SubWindow()->showMaximized();
        QApplication::processEvents();
        plot = map->Plot();
        plot->repaint();
    }
    void SelectMapType(int type)
    {
        // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
        // signal is sent by hand to make the frame react as to a real selection.
        auto* box = frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]);
        box->setCurrentIndex(type);
        emit box->activated(type);
    }
    CProcMan& pm() { return frame->ProcMan(); }
    QAction* Action(int id) { return frame->action(id); }
    // The command as the menu runs it.
    void Run(int id) { Action(id)->trigger(); }
    // Returns a copy of the cells, not a view. Outlining paints into the live map, so only a
    // snapshot can be compared with it later.
    std::vector<float> Map()
    {
        const TfMap& m = pm().m_pMap[0];
        return {m.Data(), m.Data() + m.Cells()};
    }
    // Turns a time and a frequency into a plot pixel: dividing by the scale's factor gives the
    // units of Range(), which are then stretched over the widget. With a factor of 0.5, a range of
    // 0 to 4096 and a width of 1024, 1500 us becomes 3000 and then x = 750. Pixel rows grow
    // downwards while values grow upwards, hence the distance from r.top. The range must not be
    // empty, since both spans are divisors.
    QPoint Pixel(double us, double kHz) const
    {
        const GdiRect r = plot->Range();
        const double x = (us / map->XScale()->UnitsFactor() - r.left) * plot->width() / double(r.right - r.left);
        const double y = (r.top - kHz / map->YScale()->UnitsFactor()) * plot->height() / double(r.top - r.bottom);
        return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    }
    // Sends a move before the press, as a real pointer would, and then handles pending events so
    // that callers can read the map and the panes at once.
    void Click(QPoint at)
    {
        Mouse(plot, QEvent::MouseMove, at, Qt::NoButton);
        Mouse(plot, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(plot, QEvent::MouseButtonRelease, at, Qt::NoButton);
        QApplication::processEvents();
    }
    // Cells of the tone's row painted with the region value.
    int PaintedCells(int row)
    {
        // Counts exact matches with kRegionValue, so a cell that merely comes close is left out.
        int painted = 0;
        const TfMap& m = pm().m_pMap[0];
        const float* cells = m.Row(static_cast<std::size_t>(row));
        // The smaller of the two limits keeps the loop inside the row when the map has fewer than
        // 4096 columns.
        for (std::size_t c = 0; c < std::min<std::size_t>(m.Columns(), 4096); ++c)
            painted += cells[c] == MapOutliner::kRegionValue ? 1 : 0;
        return painted;
    }
    CPlotWnd* plot = nullptr;
};

constexpr int kToneRow = 20;   // 100 kHz at 5 kHz per line

} // namespace

TEST(OutlineCommandsTest, ToggleOnAShownWaveletMapOutlinesItsMaxima)
{
    OutlineWindows w;
    // The level is set before the toggle runs, because the default is 0 percent and the maxima are
    // expected only above half of the top.
    w.pm().m_nOutlineMaxPercent[0] = 50;
    ASSERT_TRUE(w.Action(C::Outline1)->isEnabled());
    const std::vector<float> before = w.Map();
    // Read before the toggle, as the reference for the outliner's copy of the same cell further
    // down.
    const float cell = w.pm().m_pMap[0].Row(kToneRow)[3000];
    w.Run(C::Outline1);
    const MapOutliner& o = w.pm().m_Outliner[0];
    EXPECT_TRUE(w.frame->OutlineOn(0));
    EXPECT_TRUE(o.IsAllocated());
    EXPECT_TRUE(w.Action(C::Outline1)->isChecked());
    EXPECT_FALSE(w.Action(C::Outline2)->isChecked());
    // The maxima above half the map's top lie on the tone's ridge, nowhere else.
    int ridge = 0, elsewhere = 0;
    for (int r = 0; r < w.pm().m_nWaveletLines; ++r) {
        for (int c = 0; c < 4096; ++c) {
            if (o.PeakMark(r, c))
                ++(std::abs(r - kToneRow) <= 1 ? ridge : elsewhere);
        }
    }
    EXPECT_GT(ridge, 0);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(o.CopyValue(kToneRow, 3000), cell);
    EXPECT_GT(o.OutlineTotal(), 0.0);
    EXPECT_NE(o.OutlineScale(), 0.0);
    EXPECT_EQ(w.Map(), before) << "outlining alone leaves the map as it is";
    EXPECT_FALSE(w.Action(C::ZoomIn)->isEnabled()) << "no zoom while outlining";
    // The toggle again: outlining off, the copy kept for the clean command.
    w.Run(C::Outline1);
    EXPECT_FALSE(w.frame->OutlineOn(0));
    EXPECT_FALSE(w.Action(C::Outline1)->isChecked());
    EXPECT_TRUE(o.HasCopy());
    EXPECT_TRUE(w.Action(C::ZoomIn)->isEnabled());
}

TEST(OutlineCommandsTest, ClickOutlinesARegionAndTheCleanCommandRestoresTheMapExactly)
{
    OutlineWindows w;
    w.pm().m_nOutlineMaxPercent[0] = 50;
    w.pm().m_nOutlineFillPercent[0] = 33;
    const std::vector<float> before = w.Map();
    w.Run(C::Outline1);
    const QPoint tone = w.Pixel(1500, 100);
    w.Click(tone);
    EXPECT_GT(w.PaintedCells(kToneRow), 100) << "the region lies along the tone";
    EXPECT_EQ(w.PaintedCells(80), 0);
    w.plot->repaint();
    w.plot->grab().save(RenderPath("outline-region.png"));
    // The status panes follow the pointer, so it is moved over the region again before they are
    // read.
    Mouse(w.plot, QEvent::MouseMove, tone, Qt::NoButton);
    const std::string level = w.Pane(3), share = w.Pane(4);
    EXPECT_EQ(level.rfind("E = ", 0), 0u) << level;
    EXPECT_EQ(level.substr(level.size() - 3), " dB") << level;
    // Fatal on purpose: the number is parsed from the fifth character on, and std::stod throws if
    // no number is found there.
    ASSERT_EQ(share.rfind("E = ", 0), 0u) << share;
    const double percent = std::stod(share.substr(4));
    EXPECT_GT(percent, 1.0);
    EXPECT_LT(percent, 100.0);

    // Cleaning while outlining is on restores the cells and clears the region's values but keeps
    // the mode. The same command after switching off, at the end of the test, releases the
    // outliner as well.
    w.Run(C::CleanOutline1);
    EXPECT_EQ(w.Map(), before) << "the map exactly as before outlining";
    EXPECT_TRUE(w.frame->OutlineOn(0)) << "outlining goes on";
    EXPECT_EQ(w.pm().m_Outliner[0].OutlineValue(kToneRow, 3000), 0.0);
    Mouse(w.plot, QEvent::MouseMove, tone, Qt::NoButton);
    // With the region gone, the pane under the same pixel goes back from the region's level to the
    // map's own value.
    EXPECT_EQ(w.Pane(3).rfind("WT = ", 0), 0u) << w.Pane(3);
    // A region again, outlining off: the map keeps the region and clicks outline nothing.
    w.Click(tone);
    w.Run(C::Outline1);
    // Taken after the toggle, so it shows that switching off does not undo the painting by itself.
    const std::vector<float> painted = w.Map();
    EXPECT_NE(painted, before);
    // Another point on the tone, at column 1000, where an active outline could paint something
    // new. With the mode off the map must stay equal to the snapshot.
    w.Click(w.Pixel(500, 100));
    EXPECT_EQ(w.Map(), painted);
    // Clean after outlining: the map restored and the outline released.
    w.Run(C::CleanOutline1);
    EXPECT_EQ(w.Map(), before);
    EXPECT_FALSE(w.pm().m_Outliner[0].IsAllocated());
}

TEST(OutlineCommandsTest, OutliningAgainAfterSwitchingOffCopiesTheMapNotItsRegions)
{
    OutlineWindows w;
    w.pm().m_nOutlineMaxPercent[0] = 50;
    w.pm().m_nOutlineFillPercent[0] = 33;
    const std::vector<float> before = w.Map();
    w.Run(C::Outline1);
    w.Click(w.Pixel(1500, 100));
    // Off and on again with a region still painted. Switching on has to put the original cells
    // back before it copies them, or the region would become part of the copy.
    w.Run(C::Outline1);
    w.Run(C::Outline1);
    EXPECT_TRUE(w.frame->OutlineOn(0));
    EXPECT_EQ(w.Map(), before);
    w.Click(w.Pixel(1500, 100));
    // Proves what the second copy holds: had it been taken from the painted map, cleaning would
    // bring the first region back.
    w.Run(C::CleanOutline1);
    EXPECT_EQ(w.Map(), before);
}

TEST(OutlineCommandsTest, EveryChangeOfTheMapReleasesTheOutline)
{
    // The lambdas capture nothing, so they convert to plain function pointers and each case acts
    // only on the window it is given.
    const struct {
        const char* change;
        void (*apply)(OutlineWindows&);
    } cases[] = {
        {"frame change", [](OutlineWindows& w) { w.Run(C::Next1); }},
        {"closing", [](OutlineWindows& w) { w.Run(C::Close1); }},
        {"map recomputation", [](OutlineWindows& w) { w.pm().RecalcAllMaps(-1); }},
        {"another map type", [](OutlineWindows& w) { w.SelectMapType(TfSettings::MapChoiWilliams); }},
    };
    for (const auto& c : cases) {
        // A new window for each case keeps one change from hiding the next, and two frames give
        // the Next command somewhere to go.
        OutlineWindows w(2);
        w.pm().m_nOutlineMaxPercent[0] = 50;
        w.pm().m_nOutlineFillPercent[0] = 33;
        w.Run(C::Outline1);
        w.Click(w.Pixel(1500, 100));
        // Without an active outline the checks after the change would pass without testing
        // anything.
        ASSERT_TRUE(w.frame->OutlineOn(0)) << c.change;
        c.apply(w);
        // Brings the actions up to date before isChecked() is read, since some cases change the
        // map directly and not through a command.
        w.frame->UpdateCommandUI();
        EXPECT_FALSE(w.frame->OutlineOn(0)) << c.change;
        EXPECT_FALSE(w.pm().m_Outliner[0].IsAllocated()) << c.change;
        EXPECT_FALSE(w.Action(C::Outline1)->isChecked()) << c.change;
        EXPECT_EQ(w.pm().m_Outliner[0].OutlineValue(kToneRow, 3000), 0.0) << c.change;
        // Cells are compared only where a wavelet map is still shown. The Choi-Williams case, for
        // one, never enters this block.
        if (w.pm().m_nState[0] == CProcMan::StateFrame && w.pm().m_nMapType[0] == TfSettings::MapWavelet) {
            // The recomputed map is its own again, and a click outlines nothing.
            EXPECT_EQ(w.PaintedCells(kToneRow), 0) << c.change;
            const std::vector<float> shown = w.Map();
            w.Click(w.Pixel(1500, 100));
            EXPECT_EQ(w.Map(), shown) << c.change;
        }
    }
}

TEST(OutlineCommandsTest, ToggleIsOfferedOnlyForAShownWaveletMap)
{
    {
        ShellFixture f;
        f.frame->UpdateCommandUI();
        EXPECT_FALSE(f.frame->action(C::Outline1)->isEnabled()) << "no file";
        EXPECT_FALSE(f.frame->action(C::CleanOutline1)->isEnabled()) << "no file";
    }
    // The enumerators are converted to int because a braced list in a range-for needs one common
    // type.
    for (int type : {0, int{TfSettings::MapChoiWilliams}, int{TfSettings::MapWigner}}) {
        OutlineWindows w(1, type);
        w.frame->UpdateCommandUI();
        EXPECT_FALSE(w.Action(C::Outline1)->isEnabled()) << type;
        EXPECT_FALSE(w.Action(C::CleanOutline1)->isEnabled()) << type;
        // A disabled QAction ignores trigger(), so running the command must leave both the mode
        // and the outliner untouched.
        w.Run(C::Outline1);
        EXPECT_FALSE(w.frame->OutlineOn(0)) << type;
        EXPECT_FALSE(w.pm().m_Outliner[0].IsAllocated()) << type;
    }
    OutlineWindows w;
    EXPECT_TRUE(w.Action(C::Outline1)->isEnabled());
    EXPECT_FALSE(w.Action(C::Outline2)->isEnabled()) << "OSC-2 is empty";
}

TEST(OutlineCommandsTest, OutlineLevelsComeFromTheProfile)
{
    // Stored levels are used from the start, before the settings sheet is ever opened.
    {
        // The fixture supplies the profile, prompt and sound for a second frame built here. The
        // services hold pointers into it, so it is declared first and destroyed last.
        ShellFixture f;
        // Keys count slots from 1 and the arrays from 0, so ThresholdFill2 arrives at index 1.
        // ThresholdMax2 is left out to reach the default.
        f.profile.setInt("Settings", "ThresholdMax1", 60);
        f.profile.setInt("Settings", "ThresholdFill1", 40);
        f.profile.setInt("Settings", "ThresholdFill2", 25);
        KembraSettings settings;
        // The profile has to be loaded before the frame is constructed, because the levels are
        // checked straight after construction.
        settings.Load(f.profile);
        KembraServices services;
        services.strings = &kembraStrings();
        services.prompt = &f.prompt;
        services.profile = &f.profile;
        services.sound = &f.sound;
        CMainFrame frame(settings, services);
        EXPECT_EQ(frame.ProcMan().m_nOutlineMaxPercent[0], 60);
        EXPECT_EQ(frame.ProcMan().m_nOutlineMaxPercent[1], 0) << "absent: the default";
        EXPECT_EQ(frame.ProcMan().m_nOutlineFillPercent[0], 40);
        EXPECT_EQ(frame.ProcMan().m_nOutlineFillPercent[1], 25);
    }
    // Without stored levels both are the documented default, 0.
    ShellFixture f;
    EXPECT_EQ(f.frame->ProcMan().m_nOutlineMaxPercent, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(f.frame->ProcMan().m_nOutlineFillPercent, (std::array<int, 2>{0, 0}));
}
