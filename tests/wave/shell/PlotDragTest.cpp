// Dragging on the data windows as a user does it, on the X server: the cross sections and
// the overlay's anchors of a wavelet map, and the read-outs that follow the mouse there.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "DataWindowsSupport.h"
#include "wave/analysis/CProcMan.h"
#include "wave/analysis/DispersionCalculator.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/datawnd/CCorrelWnd.h"
#include "wave/shell/datawnd/panes/CrossSectionList.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/dialogs/CDispertionCurveDlg.h"
#include "wave/shell/FrameCommands.h"
#include "SaveRendering.h"

using namespace data_windows;

namespace {

// A section's colour is also its tag in these tests: LinesOfColour and the check on pen.color find
// a section's lines among the recorded ones by it, so two sections in one test need different
// colours.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);

// A 100 kHz tone at 2 MHz whose amplitude grows from 0 to 1000 over the frame, so that a
// profile along frequency is three times as high at 1500 µs as at 500 µs.
std::vector<std::int16_t> GrowingTone(std::size_t n)
{
    // Sample i lies at i / 2 µs, so 4096 samples last 2048 µs. Sample 1000 is 500 µs with a peak
    // of about 1000 · 1000 / 4096 = 244, sample 3000 is 1500 µs with about 732.
    std::vector<std::int16_t> s = Tone(n, 100.0, 2000.0, 1000.0);
    // The factor i / n stays below 1, so no sample grows and the cast back to 16 bits cannot
    // overflow.
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<std::int16_t>(std::lround(s[i] * double(i) / double(n)));
    return s;
}

// File 1 opened with a wavelet map whose window fills the MDI area, and the map plot's
// pixels for times (µs) and frequencies (kHz).
struct MapWindows : Windows {
    // Each section needs three numbers, read without a check: the kind, the position and the
    // colour. Kind 0 runs along time at a frequency in kHz, kind 1 along frequency at a time in
    // µs. Call this before any other member, since they work on the plot and the frame that it
    // sets up.
    void OpenWithWaveletMap(const std::vector<std::vector<std::int32_t>>& sections, bool overlay)
    {
        std::vector<std::array<std::int32_t, 3>> records;
        for (const auto& s : sections)
            records.push_back({s[0], s[1], s[2]});
        // The records go into the settings before Open, so that they are in place when the windows
        // come up.
        settings.crossSections = SectionRecords(records);
        Open(GrowingTone(4096));
        CProcMan& pm = frame->ProcMan();
        // The curve and the overlay flag are set before the map type is chosen below, so the map
        // is first drawn with them.
        pm.Dispersion().Settings().showA[0] = 1;
        pm.m_bOverlayShown[0] = overlay ? 1 : 0;
        auto* box = frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]);
        // QComboBox emits activated for a user's choice only, not for setCurrentIndex, so the
        // signal is sent by hand after the index is set.
        box->setCurrentIndex(1);
        emit box->activated(1);
        // The sections are switched on in all three windows because a drag on the map is checked
        // by the profiles in the oscillogram and the spectrum.
        for (CMyWnd* window : {static_cast<CMyWnd*>(osc), static_cast<CMyWnd*>(spectrum), static_cast<CMyWnd*>(map)})
            window->Plot()->OnCommand(CPlotWnd::ID_SHOW_SECTIONS);
        map->SubWindow()->showMaximized();
        // Maximising resizes the plot through events. They must be handled before a test turns
        // times and frequencies into pixels, or the pixels would belong to the old size.
        QApplication::processEvents();
        plot = map->Plot();
        plot->repaint();
    }
    // Divides by the units factor to get the scale's internal units, then maps the shown range
    // onto the width. With a range of 0 to 4096, a factor of 0.5 and 1024 pixels, 500 µs is 1000
    // units and pixel 250. The range is read anew at each call, so the result follows zooming and
    // resizing.
    int PixelX(double us) const
    {
        const GdiRect r = plot->Range();
        return static_cast<int>(
            std::lround((us / map->XScale()->UnitsFactor() - r.left) * plot->width() / double(r.right - r.left)));
    }
    // Frequency grows upwards while pixels count downwards, so the distance is taken from the top
    // of the range. With a range of 500 down to 0, a factor of 1 and 250 pixels, 300 kHz lies at
    // (500 - 300) · 250 / 500 = pixel 100.
    int PixelY(double kHz) const
    {
        const GdiRect r = plot->Range();
        return static_cast<int>(
            std::lround((r.top - kHz / map->YScale()->UnitsFactor()) * plot->height() / double(r.top - r.bottom)));
    }
    // The mouse can place a line no finer than one pixel, so the tests use this as the tolerance
    // of a dragged frequency. A range of 500 kHz on 250 pixels gives 2 kHz.
    double KiloHertzPerPixel() const
    {
        const GdiRect r = plot->Range();
        return (r.top - r.bottom) * map->YScale()->UnitsFactor() / plot->height();
    }
    double MicrosecondsPerPixel() const
    {
        const GdiRect r = plot->Range();
        return (r.right - r.left) * map->XScale()->UnitsFactor() / plot->width();
    }
    // Reads the stored settings again at each call, so it shows what a drag has saved and not just
    // what the plot displays.
    std::int32_t Position(std::size_t section) const
    {
        return CrossSectionList::Read(settings.crossSections).at(section).position;
    }
    // The last argument is the buttons held once the event has happened: the left one for a press
    // and for a move while dragging, none for hovering and for a release.
    void Press(QPoint at) { Mouse(plot, QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void MoveHeld(QPoint at) { Mouse(plot, QEvent::MouseMove, at, Qt::LeftButton); }
    void Hover(QPoint at) { Mouse(plot, QEvent::MouseMove, at, Qt::NoButton); }
    void Release(QPoint at)
    {
        Mouse(plot, QEvent::MouseButtonRelease, at, Qt::NoButton);
        // Lets repaints posted by the release run, so that pictures and recorded lines taken
        // afterwards show the final state.
        QApplication::processEvents();
    }
    // Null until OpenWithWaveletMap has run; the pixel helpers and the mouse helpers use it
    // without a check.
    CPlotWnd* plot = nullptr;
};

// Columns of image row y where `now` shows the pixel of `before` inverted.
int InvertedColumns(const QImage& now, const QImage& before, int y)
{
    int n = 0;
    // The mask leaves out the alpha byte, which stays opaque on screen but would be flipped by the
    // complement. Red FF0000 thus counts as inverted when it shows as 00FFFF. Both images must
    // have the same size.
    for (int x = 0; x < now.width(); ++x)
        n += (now.pixel(x, y) & 0xFFFFFF) == (~before.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
    return n;
}

// The counterpart of InvertedColumns: columns of row y that have not changed at all, compared with
// the alpha byte included.
int SameColumns(const QImage& now, const QImage& before, int y)
{
    int n = 0;
    for (int x = 0; x < now.width(); ++x)
        n += now.pixel(x, y) == before.pixel(x, y) ? 1 : 0;
    return n;
}

// The profiles lie one after another in a single array, each `points` long, so row 1 of 1000
// points starts at index 1000. The row must exist and `points` must not be 0, since the result of
// max_element is read at once.
std::int32_t Largest(const std::vector<std::int32_t>& sections, std::size_t row, std::size_t points)
{
    const auto begin = sections.begin() + static_cast<std::ptrdiff_t>(row * points);
    return *std::max_element(begin, begin + static_cast<std::ptrdiff_t>(points));
}

TEST(PlotDragTest, CrossSectionAlongTimeIsDraggedOnTheMapAndTheOscillogramShowsItsNewProfile)
{
    MapWindows w;
    w.OpenWithWaveletMap({{0, 300, static_cast<std::int32_t>(kRed)}, {1, 500, static_cast<std::int32_t>(kGreen)}},
                         false);
    CPlotWnd* map = w.plot;
    CPlotWnd* osc = w.osc->Plot();
    // At 300 kHz the 100 kHz tone leaves next to nothing.
    EXPECT_LT(osc->m_pSections[3000], 30);
    // Taken before the mouse has touched a line, to compare with at the end of the test.
    const QCursor plain = map->cursor();
    // Three fifths of the frame's 2048 µs is about 1229 µs, well away from the green section at
    // 500 µs, so the mouse meets the red line alone.
    const int x = map->width() * 3 / 5;
    const QPoint from(x, w.PixelY(300));
    const QPoint to(x, w.PixelY(100));

    w.Hover(from);
    ASSERT_TRUE(map->m_bOverSection);
    EXPECT_EQ(map->m_nDragT2, 0);
    EXPECT_EQ(map->cursor().shape(), Qt::SizeVerCursor);
    // Grabbed after hovering and before the press, so that the later pictures differ from it by
    // the drag alone.
    const QImage before = map->grab().toImage();
    w.Press(from);
    w.MoveHeld(to);
    // While it is dragged the section shows inverted at the mouse, over the map as it was
    // drawn; its dotted line stays where it was until the release.
    const QImage moved = map->grab().toImage();
    EXPECT_GT(InvertedColumns(moved, before, to.y()), map->width() * 9 / 10);
    EXPECT_EQ(SameColumns(moved, before, from.y()), map->width());
    moved.save(RenderPath("kembrawin-section-drag.png"));
    w.Release(to);

    EXPECT_FALSE(map->m_bDragging2);
    // One pixel of tolerance for the mouse, and 1 more because the position is stored as a whole
    // number of kHz.
    EXPECT_NEAR(w.Position(0), 100, w.KiloHertzPerPixel() + 1.0);
    EXPECT_EQ(w.Position(1), 500) << "the other section stays";
    // The oscillogram's profile of the section is now the tone's: it grows to about the
    // frame's peak.
    EXPECT_GT(osc->m_pSections[3000], 400);
    // In the oscillogram the profile is drawn solid in the section's colour; on the map the
    // section itself is dotted in the same colour.
    EXPECT_GT(LinesOfColour(Recorded(osc), kRed, PS_SOLID), 10u);
    // The map is drawn again with the dotted line at the new frequency only.
    const auto lines = Recorded(map);
    // Exactly one dotted line means that none is left at 300 kHz.
    ASSERT_EQ(LinesOfColour(lines, kRed, PS_DOT), 1u);
    for (const auto& p : lines) {
        if (p.pen.color == kRed) {
            // Recorded points are in the plot's logical coordinates, where the height is the
            // position times ScaleY, without the flip that PixelY makes for the mouse.
            EXPECT_EQ(p.points.front().y, static_cast<int>(std::lround(w.Position(0) * map->ScaleY())));
        }
    }
    const QImage released = map->grab().toImage();
    // The picture from before the press is still the reference: had the inverted line not been
    // taken away on release, this row would count as inverted again.
    EXPECT_LT(InvertedColumns(released, before, to.y()), map->width() / 10);
    released.save(RenderPath("kembrawin-section-released.png"));
    w.frame->grab().save(RenderPath("kembrawin-section-frame.png"));

    // Away from every line the plot's own cursor comes back.
    w.Hover(QPoint(x, w.PixelY(400)));
    EXPECT_FALSE(map->m_bOverSection);
    EXPECT_EQ(map->cursor().shape(), plain.shape());
}

TEST(PlotDragTest, CrossSectionAlongFrequencyIsDraggedAndTheSpectrumShowsItsNewProfile)
{
    MapWindows w;
    w.OpenWithWaveletMap({{1, 500, static_cast<std::int32_t>(kGreen)}}, false);
    CPlotWnd* map = w.plot;
    CPlotWnd* spectrum = w.spectrum->Plot();
    const auto points = static_cast<std::size_t>(spectrum->m_nPoints);
    // Read before the drag as the base of the ratio below; the assertion after it keeps the
    // division from meeting a zero.
    const std::int32_t early = Largest(spectrum->m_pSections, 0, points);
    ASSERT_GT(early, 0);
    const int y = map->height() / 2;
    const QPoint from(w.PixelX(500), y);
    const QPoint to(w.PixelX(1500), y);
    w.Hover(from);
    ASSERT_TRUE(map->m_bOverSection);
    EXPECT_EQ(map->cursor().shape(), Qt::SizeHorCursor);
    const QImage before = map->grab().toImage();
    w.Press(from);
    w.MoveHeld(to);
    const QImage moved = map->grab().toImage();
    // The section stands upright here, so the inverted pixels are counted down one column instead
    // of along a row as InvertedColumns does.
    int inverted = 0;
    for (int py = 0; py < moved.height(); ++py)
        inverted += (moved.pixel(to.x(), py) & 0xFFFFFF) == (~before.pixel(to.x(), py) & 0xFFFFFF) ? 1 : 0;
    EXPECT_GT(inverted, map->height() * 9 / 10);
    moved.save(RenderPath("kembrawin-section-drag-time.png"));
    w.Release(to);
    EXPECT_NEAR(w.Position(0), 1500, w.MicrosecondsPerPixel() + 1.0);
    // The tone is three times as strong at 1500 µs as at 500 µs.
    const double ratio = double(Largest(spectrum->m_pSections, 0, points)) / early;
    // The envelope gives 732 / 244 = 3. The wide bounds allow for the pixel the mouse lands on and
    // for the spread of the wavelet in time.
    EXPECT_GT(ratio, 2.0);
    EXPECT_LT(ratio, 4.0);
}

TEST(PlotDragTest, SlidingFromTheFirstTimeAlongACrossSectionMarksOnlyTheSectionWhichIsThenDraggedAlone)
{
    MapWindows w;
    w.OpenWithWaveletMap({{0, 350, static_cast<std::int32_t>(kRed)}}, true);
    CPlotWnd* map = w.plot;
    const std::int32_t t1 = map->m_nPickT1;
    const std::int32_t t2 = map->m_nPickT2;
    ASSERT_GT(t2, t1);
    const std::int32_t fc = w.frame->ProcMan().Dispersion().GetCrossingFrequency();
    // With less than this gap the mouse on the section could also be on the crossing frequency's
    // guide, and the checks below would not tell the two apart.
    ASSERT_GT(std::abs(w.PixelY(fc) - w.PixelY(350)), 10) << "the crossing frequency's guide is elsewhere";
    // Where the first time's guide crosses the section, the time comes first.
    const QPoint crossing(w.PixelX(t1), w.PixelY(350));
    w.Hover(crossing);
    EXPECT_TRUE(map->m_bOverFirst);
    EXPECT_FALSE(map->m_bOverSection);
    EXPECT_EQ(map->cursor().shape(), Qt::SizeHorCursor);
    // Along the section, away from both guides, the section alone.
    const int along = w.PixelX(t1) > 40 ? crossing.x() - 30 : crossing.x() + 30;
    ASSERT_GT(std::abs(along - w.PixelX(t2)), 10);
    const QPoint onSection(along, crossing.y());
    w.Hover(onSection);
    // The mark of the first time from the hover before must be gone by now, as a press acts on
    // what is marked.
    EXPECT_FALSE(map->m_bOverFirst);
    EXPECT_FALSE(map->m_bOverSecond);
    EXPECT_FALSE(map->m_bOverCrossFreq);
    EXPECT_TRUE(map->m_bOverSection);
    EXPECT_EQ(map->cursor().shape(), Qt::SizeVerCursor);
    const QPoint down(along, w.PixelY(200));
    w.Press(onSection);
    w.MoveHeld(down);
    w.Release(down);
    EXPECT_NEAR(w.Position(0), 200, w.KiloHertzPerPixel() + 1.0);
    EXPECT_EQ(map->m_nPickT1, t1);
    EXPECT_EQ(map->m_nPickT2, t2);
    EXPECT_FALSE(w.frame->Slot(0).overlayChanged) << "no chosen time was taken over";
}

TEST(PlotDragTest, WithTheDistanceKeptDraggingTheFirstTimeMovesTheSecondByAsMuch)
{
    MapWindows w;
    w.OpenWithWaveletMap({}, true);
    // Set for the first channel after the window is open and before the press, so it holds for the
    // whole drag.
    w.frame->ProcMan().m_bConstDistance[0] = 1;
    CPlotWnd* map = w.plot;
    const std::int32_t t1 = map->m_nPickT1;
    const std::int32_t t2 = map->m_nPickT2;
    const int y = map->height() * 3 / 4;
    const QPoint from(w.PixelX(t1), y);
    const QPoint to(w.PixelX(t1 + 150), y);
    w.Hover(from);
    ASSERT_TRUE(map->m_bOverFirst);
    w.Press(from);
    w.MoveHeld(to);
    w.Release(to);
    EXPECT_NEAR(map->m_nPickT1, t1 + 150, w.MicrosecondsPerPixel() + 1.0);
    // The first time may be off by a pixel, but the distance must be kept exactly. Times of 400
    // and 600 µs dragged by 150 become 550 and 750.
    EXPECT_EQ(map->m_nPickT2 - map->m_nPickT1, t2 - t1);
    // The main frame keeps the new times with every frame of the channel.
    EXPECT_TRUE(w.frame->Slot(0).overlayChanged);
    EXPECT_EQ(w.frame->Slot(0).records[0].wave.marker1Us, static_cast<std::uint32_t>(map->m_nPickT1));
    EXPECT_EQ(w.frame->Slot(0).records[0].wave.marker2Us, static_cast<std::uint32_t>(map->m_nPickT2));
}

TEST(PlotDragTest, DraggingTheCrossingFrequencyScalesTheWallThicknessShownInTheDispersionDialog)
{
    MapWindows w;
    w.OpenWithWaveletMap({}, true);
    CPlotWnd* map = w.plot;
    DispersionCalculator& disp = w.frame->ProcMan().Dispersion();
    // A wall of 8 mm steel: A0 and S0 meet at about 263 kHz, on the map.
    ASSERT_TRUE(w.frame->DispersionDialog()->SetThickness(8.0));
    map->repaint();
    // The old frequency and thickness are kept from before the drag, because the expected
    // thickness is worked out from both.
    const std::int32_t fc = disp.GetCrossingFrequency();
    const double d = disp.Settings().d;
    ASSERT_GT(fc, 50);
    ASSERT_LT(fc, 450) << "the guide lies on the map";
    // Halfway between the second time's guide and the right edge, so that neither time is under
    // the mouse and the crossing frequency is marked.
    const int x = (w.PixelX(map->m_nPickT2) + map->width()) / 2;
    const QPoint from(x, w.PixelY(fc));
    w.Hover(from);
    ASSERT_TRUE(map->m_bOverCrossFreq);
    EXPECT_EQ(map->cursor().shape(), Qt::SizeVerCursor);
    // The velocity under the mouse from the overlay's path and start.
    EXPECT_TRUE(w.Pane(5).rfind("V = ", 0) == 0 || w.Pane(5) == "V < 0") << w.Pane(5);
    const std::int32_t target = fc - 40;
    const QPoint to(x, w.PixelY(target));
    w.Press(from);
    w.MoveHeld(to);
    w.Release(to);
    EXPECT_NEAR(map->m_nDragValue, target, w.KiloHertzPerPixel() + 1.0);
    // d · fc / f, to the hundredth of a millimetre; the curves meet near the new frequency.
    EXPECT_NEAR(disp.Settings().d, std::round(d * fc / map->m_nDragValue * 100.0) * 0.01, 1e-9);
    EXPECT_NEAR(disp.GetCrossingFrequency(), map->m_nDragValue, 6.0);
    auto* field = w.frame->DispersionDialog()->item<QLineEdit>(CDispertionCurveDlg::IDC_D);
    ASSERT_NE(field, nullptr);
    // The dialog shows rounded text, so half a hundredth is allowed.
    EXPECT_NEAR(field->text().toDouble(), disp.Settings().d, 0.005) << field->text().toStdString();
}

TEST(PlotDragTest, FaintMapCellReadsItsShareOfTheMaximumInExponentForm)
{
    MapWindows w;
    w.OpenWithWaveletMap({}, false);
    CPlotWnd* map = w.plot;
    const CProcMan& pm = w.frame->ProcMan();
    // Rows 20 pixels apart around 400 kHz, far from the tone: the middle of row 80.
    const double step = pm.m_dMapFreqStep[0];
    ASSERT_DOUBLE_EQ(step, 5.0);
    // Automatic ranging is turned off first, so that the range set next is the one the read-out
    // works with.
    w.map->YScale()->SetAutoRange(false);
    // The arguments are left, top, right and bottom. The middle of the plot is then sample 2048
    // and 400 kHz, which is row 400 / 5 = 80.
    w.map->SetRange(0, 410, 4096, 390, false);
    const QPoint at(map->width() / 2, map->height() / 2);
    w.Hover(at);
    const std::string pane = w.Pane(3);
    ASSERT_EQ(pane.rfind("WT = ", 0), 0u) << pane;
    ASSERT_NE(pane.find('e'), std::string::npos) << pane;
    // Skips the five characters of "WT = ".
    const double shown = std::stod(pane.substr(5));
    const double expected = pm.m_pMap[0].Row(80)[2048] / pm.m_fMapMax[0];
    ASSERT_GT(expected, 0.0);
    ASSERT_LT(expected, 0.01) << "a cell under 1 per cent";
    // One decimal of the mantissa rounds by up to 0.05, which is 5 per cent of a mantissa of 1.0;
    // 6 leaves a little room.
    EXPECT_NEAR(shown, expected, expected * 0.06);
    char text[32];
    // Printing the number again with one decimal must give the same text, which fixes the format
    // and not just the value.
    std::snprintf(text, sizeof text, "%.1e", shown);
    EXPECT_EQ(pane, std::string("WT = ") + text);
}

TEST(PlotDragTest, OutlineClickOnTheMapOutlinesARegionWhoseShareTheReadOutShows)
{
    MapWindows w;
    w.OpenWithWaveletMap({}, false);
    CProcMan& pm = w.frame->ProcMan();
    // Maxima above half the map's top, regions down to a third of their maximum.
    pm.m_nOutlineMaxPercent[0] = 50;
    pm.m_nOutlineFillPercent[0] = 33;
    // The buffers are allocated before the map is outlined, after both percentages are set.
    pm.AllocOutlineBuffers(0);
    pm.OutlineMap(0);
    QAction* outline = w.frame->action(FrameCommands::Outline1);
    ASSERT_NE(outline, nullptr);
    outline->setChecked(true);
    CPlotWnd* map = w.plot;
    const QPoint tone(w.PixelX(1500), w.PixelY(100));
    w.Hover(tone);
    w.Press(tone);
    // The mouse moves 40 pixels with the button held, which would open a rubber band if the press
    // had not been taken for outlining.
    w.MoveHeld(tone + QPoint(40, 40));
    w.Release(tone + QPoint(40, 40));
    EXPECT_TRUE(pm.m_Outliner[0].IsOutlined());
    EXPECT_FALSE(map->Dragging()) << "an outlining click draws no rubber band";
    w.Hover(tone);
    const std::string level = w.Pane(3);
    const std::string share = w.Pane(4);
    EXPECT_EQ(level.rfind("E = ", 0), 0u) << level;
    EXPECT_EQ(level.substr(level.size() - 3), " dB") << level;
    ASSERT_EQ(share.rfind("E = ", 0), 0u) << share;
    EXPECT_EQ(share.back(), '%');
    // Skips "E = "; stod stops at the per cent sign. The prefix was asserted above because stod
    // throws on text without a number.
    const double percent = std::stod(share.substr(4));
    EXPECT_GT(percent, 1.0);
    EXPECT_LT(percent, 100.0) << "the region is the tone's part of the map";
    // Away from the region the read-out is the map's again.
    w.Hover(QPoint(w.PixelX(1500), w.PixelY(400)));
    EXPECT_EQ(w.Pane(3).rfind("WT = ", 0), 0u) << w.Pane(3);
    EXPECT_EQ(w.Pane(4), "");
    map->grab().save(RenderPath("kembrawin-outline.png"));
}

TEST(PlotDragTest, DraggingTheCorrelationIntervalBeginShowsTheCorrelationOfTheNewInterval)
{
    Windows w;
    w.Open(Tone(2000, 100.0, 2000.0, 1000.0));
    // The second file goes to the other slot, so that there are two signals to correlate.
    w.frame->SetTargetSlot(1);
    ASSERT_TRUE(w.frame->DataFileOpen(w.WriteOsc("second.osc", 1, 2000)));
    auto* box = w.frame->ViewBar()->item<QCheckBox>(CViewBar::IDC_CORR_INTERVAL);
    // Clicks near the left edge, where the box itself is, and not in the middle of the widget,
    // which may lie beyond its text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    CProcMan& pm = w.frame->ProcMan();
    ASSERT_TRUE(pm.m_bCorrInterval);
    CPlotWnd* plot = w.osc->Plot();
    CPlotWnd* correlation = w.frame->DataWindows()->Correl(1)->Plot();
    // A copy, not a reference, since the drag replaces the series it is compared with.
    const std::vector<std::int32_t> before = correlation->m_pSeriesY;
    const std::int32_t end = pm.m_nCorrEnd;
    // Leaves room for the begin to be dragged to sample 400 without meeting the end.
    ASSERT_GT(end, 600);
    const GdiRect r = plot->Range();
    // The same mapping as PixelX in MapWindows, but straight from samples, the unit in which the
    // interval is kept.
    const auto pixel = [&](int sample) {
        return static_cast<int>(std::lround((sample - r.left) * plot->width() / double(r.right - r.left)));
    };
    const int y = plot->height() / 3;
    // One pixel to the right of the begin, so that the mouse is inside the plot even when the
    // interval starts at its left edge.
    const QPoint from(pixel(pm.m_nCorrBegin) + 1, y);
    const QPoint to(pixel(400), y);
    Mouse(plot, QEvent::MouseMove, from, Qt::NoButton);
    ASSERT_TRUE(plot->m_bOverCorrBegin);
    EXPECT_EQ(plot->cursor().shape(), Qt::SizeHorCursor);
    Mouse(plot, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(plot, QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(plot, QEvent::MouseButtonRelease, to, Qt::NoButton);
    const double samplesPerPixel = double(r.right - r.left) / plot->width();
    EXPECT_NEAR(pm.m_nCorrBegin, 400, samplesPerPixel + 1.0);
    EXPECT_EQ(pm.m_nCorrEnd, end);
    // The interval's window shows the correlation computed over the new interval.
    EXPECT_NE(correlation->m_pSeriesY, before);
    // The work buffer and the plotted series may differ in length, so only their common part is
    // compared.
    const std::size_t n = std::min(correlation->m_pSeriesY.size(), pm.m_pCorrWork.size());
    EXPECT_TRUE(std::equal(pm.m_pCorrWork.begin(), pm.m_pCorrWork.begin() + static_cast<std::ptrdiff_t>(n),
                           correlation->m_pSeriesY.begin()));
}

TEST(PlotDragTest, OscillogramReadsTheOverlayVelocityOfTheTimeUnderTheMouse)
{
    MapWindows w;
    w.OpenWithWaveletMap({}, true);
    CProcMan& pm = w.frame->ProcMan();
    const DispersionCalculator& disp = pm.Dispersion();
    const double va = disp.GetA0VelocityAtMaxSpectrum(pm.Settings().MaxSpectrum);
    const double vb = disp.GetPlateVelocity();
    const std::int32_t a = pm.m_nMarkerTime1;
    const std::int32_t b = pm.m_nMarkerTime2;
    ASSERT_GT(b, a);
    // Markers kept from another file are not this file's.
    pm.m_nMarkerTime1 = 5;
    pm.m_nMarkerTime2 = 7;
    w.osc->SubWindow()->showMaximized();
    QApplication::processEvents();
    CPlotWnd* plot = w.osc->Plot();
    const GdiRect r = plot->Range();
    const double ux = w.osc->XScale()->UnitsFactor();
    // Hovers at a time in µs and returns the number after "V = ". If the pane shows anything else
    // it returns 0, so the comparison fails instead of stod throwing.
    const auto velocityAt = [&](double us) {
        const int x = static_cast<int>(std::lround((us / ux - r.left) * plot->width() / double(r.right - r.left)));
        Mouse(plot, QEvent::MouseMove, QPoint(x, plot->height() / 2), Qt::NoButton);
        const std::string pane = w.Pane(5);
        EXPECT_EQ(pane.rfind("V = ", 0), 0u) << pane;
        EXPECT_EQ(pane.substr(pane.size() - 4), " m/s") << pane;
        return pane.rfind("V = ", 0) == 0 ? std::stod(pane.substr(4)) : 0.0;
    };
    // The A0 arrival at the top frequency marks the second time, the plate wave the first.
    EXPECT_NEAR(velocityAt(b), va, va * 0.02);
    EXPECT_NEAR(velocityAt(a), vb, vb * 0.02);
    EXPECT_EQ(pm.m_nMarkerTime1, a);
    EXPECT_EQ(pm.m_nMarkerTime2, b);
}

TEST(PlotDragTest, MarkOfACrossSectionGivesWayToTheRubberBandOnceTheMapIsGone)
{
    MapWindows w;
    w.OpenWithWaveletMap({{0, 300, static_cast<std::int32_t>(kRed)}}, false);
    CPlotWnd* map = w.plot;
    const QPoint on(map->width() / 2, w.PixelY(300));
    w.Hover(on);
    ASSERT_TRUE(map->m_bOverSection);
    auto* box = w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]);
    // Index 0 takes the map away. As when opening, the signal has to be sent by hand.
    box->setCurrentIndex(0);
    emit box->activated(0);
    // The mouse has not left the spot, but the mark is worked out on a move, so another one is
    // sent to the same point.
    w.Hover(on);
    EXPECT_FALSE(map->m_bOverSection);
    EXPECT_NE(map->cursor().shape(), Qt::SizeVerCursor);
    Drag(map, on, on + QPoint(40, 40));
    EXPECT_FALSE(map->m_bDragging2);
    EXPECT_TRUE(map->Dragging()) << "the press drew a rubber band, not a section";
}

} // namespace
