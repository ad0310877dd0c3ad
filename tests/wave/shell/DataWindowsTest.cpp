#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

#include <gtest/gtest.h>

#include "DataWindowsSupport.h"
#include "ShellFixture.h"
#include "common/ui/RecordingCanvas.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/datawnd/CCorrelWnd.h"
#include "wave/shell/datawnd/COscWnd.h"
#include "wave/shell/datawnd/CSpectrumViewWnd.h"
#include "wave/shell/datawnd/CWaveletWnd.h"
#include "wave/shell/datawnd/DataWindowSet.h"
#include "wave/shell/datawnd/panes/CPlotWnd.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/dialogs/CDispertionCurveDlg.h"
#include "wave/shell/FrameCommands.h"
#include "wave/analysis/DispersionCalculator.h"
#include "SaveRendering.h"
#include "ActivateWindow.h"

using namespace data_windows;

namespace {

// A data window drawn as printing and copying draw it: into area of a white picture of the
// given size; a null picture when the window draws nothing.
QImage Rendered(CMyWnd& window, QSize picture, const QRect& area)
{
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const bool drawn = window.RenderImage(&painter, &area);
    painter.end();
    return drawn ? image : QImage();
}

TEST(DataWindowsTest, OpeningAFileShowsItsThreeWindowsOnTheTopRow)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    }
    Windows w;
    w.Open(OscFixture::ramp(1000, -500));
    EXPECT_EQ(w.osc->CaptionText(), "1. Shared Digital Oscilloscope:  ADC Scale/Time,mks");
    EXPECT_EQ(w.spectrum->CaptionText(), "1. Spectral power: (J*1e-26/kHz)^1/2 / kHz");
    EXPECT_EQ(w.map->CaptionText(), "1. Spectrogram: Frequency,kHz / Time,mks");
    EXPECT_EQ(w.osc->SubWindow()->y(), 0);
    EXPECT_LT(w.osc->SubWindow()->x(), w.spectrum->SubWindow()->x());
    EXPECT_LT(w.spectrum->SubWindow()->x(), w.map->SubWindow()->x());
    // Peak 500 of a ramp -500..499: the range is +-600; 0.5 µs per sample, 1000 samples.
    EXPECT_EQ(w.osc->YScale()->GetState().maximum, 600);
    EXPECT_EQ(w.osc->YScale()->GetState().minimum, -600);
    EXPECT_EQ(w.osc->XScale()->GetState().maximum, 1000);
    EXPECT_EQ(w.osc->XScale()->Ticks().back().label, "500.0");
    // The curve is drawn where it belongs: the ramp's middle (sample 500, value 0) at the
    // middle of the plot.
    const QImage image = w.osc->Plot()->grab().toImage();
    const QPoint middle(image.width() / 2, image.height() / 2);
    bool dark = false;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy)
            dark = dark || qGray(image.pixel(middle + QPoint(dx, dy))) < 60;
    }
    EXPECT_TRUE(dark);
    w.frame->grab().save(RenderPath("kembraplot-frame.png"));
}

TEST(DataWindowsTest, ConstantFrameDrawsOneSegmentPerColumnAndAValueAboveTheRangeSitsOneUnitHigher)
{
    Windows w;
    w.frame->ProcMan().m_bRemoveDC[0] = 0;
    w.Open(std::vector<std::int16_t>(65536, 100));
    CPlotWnd* plot = w.osc->Plot();
    const auto lines = Recorded(plot);
    std::size_t curve = 0;
    for (const auto& p : lines)
        curve += p.pen.color == plot->LineColor() ? 1 : 0;
    EXPECT_GT(curve, 1900u);
    EXPECT_LE(curve, 2001u);
    // Y range -50..50: every sample of 100 is drawn at 51.
    w.osc->YScale()->SetAutoRange(false);
    w.osc->SetRange(0, 50, 65536, -50, false);
    const int above = static_cast<int>(51 * plot->ScaleY());
    for (const auto& p : Recorded(plot)) {
        if (p.pen.color == plot->LineColor()) {
            EXPECT_EQ(p.points.back().y, above);
        }
    }
}

TEST(DataWindowsTest, MouseOverTheOscillogramFillsTheReadOutPanes)
{
    Windows w;
    w.Open(OscFixture::ramp(1000, -500));
    CPlotWnd* plot = w.osc->Plot();
    Mouse(plot, QEvent::MouseMove, QPoint(plot->width() / 2, plot->height() / 4), Qt::NoButton);
    EXPECT_EQ(w.Pane(1).rfind("x = ", 0), 0u) << w.Pane(1);
    EXPECT_EQ(w.Pane(2).rfind("y = ", 0), 0u) << w.Pane(2);
    EXPECT_NE(w.Pane(3).find("dB"), std::string::npos) << w.Pane(3);
    // The middle of 0..1000 samples at 0.5 µs each.
    const double x = std::stod(w.Pane(1).substr(4));
    EXPECT_NEAR(x, 250.0, 2.0);
}

TEST(DataWindowsTest, SpectrumOfANarrowSpanReadsThreeDecimals)
{
    Windows w;
    w.Open(OscFixture::ramp(1000, -500));
    // 2000 kHz over 16384 lines: 0.122 kHz per line; a span of 0.05 kHz is under one line,
    // so take a scale whose factor makes it so.
    w.spectrum->XScale()->SetUnitsFactor(0.0005, 1);
    w.spectrum->XScale()->SetAutoRange(false);
    w.spectrum->SetRange(0, 1000, 100, 0, false);
    CPlotWnd* plot = w.spectrum->Plot();
    Mouse(plot, QEvent::MouseMove, QPoint(plot->width() / 2, 10), Qt::NoButton);
    const std::string x = w.Pane(1);
    ASSERT_EQ(x.rfind("x = ", 0), 0u);
    EXPECT_EQ(x.size() - x.find('.') - 1, 3u) << x;
}

TEST(DataWindowsTest, RubberBandIsKeptFromTenPixelsAndZoomsInZoomMode)
{
    Windows w;
    w.Open(OscFixture::ramp(1000, -500));
    CPlotWnd* plot = w.osc->Plot();
    Drag(plot, QPoint(20, 20), QPoint(29, 70));
    EXPECT_FALSE(plot->Dragging()) << "9 x 50 is removed";
    Drag(plot, QPoint(20, 20), QPoint(30, 30));
    EXPECT_TRUE(plot->Dragging()) << "10 x 10 stays";
    const QImage banded = plot->grab().toImage();
    // The band is on screen: its corner pixel differs from the same pixel without it.
    plot->CancelDrag();
    const QImage clean = plot->grab().toImage();
    EXPECT_NE(banded.pixel(25, 20), clean.pixel(25, 20));
    // In zoom mode the release zooms both axes and turns the automatic ranges off.
    w.frame->MdiArea()->setActiveSubWindow(w.osc->SubWindow());
    w.frame->OnCommand(FrameCommands::ZoomIn);
    ASSERT_TRUE(w.frame->ZoomMode());
    const std::uint32_t divisions = w.osc->XScale()->GetState().divisions;
    Drag(plot, QPoint(0, 0), QPoint(plot->width() / 2, plot->height() / 2));
    EXPECT_FALSE(w.osc->XScale()->AutoRange());
    EXPECT_FALSE(w.osc->YScale()->AutoRange());
    EXPECT_NEAR(w.osc->XScale()->GetState().maximum, 500, 3);
    EXPECT_NEAR(w.osc->YScale()->GetState().minimum, 0, 10);
    // Zoom out: automatic ranges with the divisions they had.
    w.osc->XScale()->SetDivisions(9);
    w.frame->OnCommand(FrameCommands::ZoomOut);
    EXPECT_TRUE(w.osc->XScale()->AutoRange());
    EXPECT_TRUE(w.osc->YScale()->AutoRange());
    EXPECT_EQ(w.osc->XScale()->GetState().divisions, divisions);
    EXPECT_EQ(w.osc->XScale()->GetState().maximum, 1000);
    EXPECT_EQ(w.osc->YScale()->GetState().maximum, 600);
}

TEST(DataWindowsTest, CopyOfA101PixelPlotIs104PixelsWideAndWhiteOnTheRight)
{
    Windows w;
    w.Open(OscFixture::ramp(1000, -500));
    CPlotWnd* plot = w.osc->Plot();
    plot->resize(101, 120);
    const QImage image = plot->CopyImage();
    EXPECT_EQ(image.width(), 104);
    EXPECT_EQ(image.height(), 120);
    EXPECT_EQ(image.format(), QImage::Format_RGB555);
    for (int y = 0; y < image.height(); ++y)
        EXPECT_EQ(image.pixel(103, y), qRgb(255, 255, 255)) << y;
    plot->resize(101, 120);
    plot->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->image().width(), 104);
    image.save(RenderPath("kembraplot-copy.png"));
}

TEST(DataWindowsTest, CtrlCCopiesTheDataWindowTheOperatorClicked)
{
    Windows w;
    w.Open(Tone(2000, 100, 2000, 8000));
    // The tests share one X server: another test's window may take the keyboard at any step.
    ASSERT_TRUE(ActivateForTest(*w.frame));
    for (CMyWnd* window : {static_cast<CMyWnd*>(w.spectrum), static_cast<CMyWnd*>(w.osc)}) {
        CPlotWnd* plot = window->Plot();
        QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(plot->width() / 2, plot->height() / 2));
        ASSERT_EQ(w.frame->MdiArea()->activeSubWindow(), window->SubWindow());
        QApplication::clipboard()->clear();
        if (!w.frame->isActiveWindow())
            ASSERT_TRUE(ActivateForTest(*w.frame));
        // The key goes where the keyboard is, as a key pressed on the desktop does.
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_C, Qt::ControlModifier);
        const QImage copied = QApplication::clipboard()->image();
        ASSERT_FALSE(copied.isNull()) << window->CaptionText();
        const QImage expected = plot->CopyImage();
        EXPECT_EQ(copied.size(), expected.size());
        EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    }
}

// The frequency scale of a spectrum up to 500 kHz: its last label, the end of the range, is
// drawn where the window is wide enough for it to stand at its tick; however narrow the
// window, on screen and in print, no label stands nearer another tick than its own (where
// it would be read as that tick's label) and no two labels overlap.
TEST(DataWindowsTest, EndLabelOfAScaleStaysWhereItCanStandAtItsTick)
{
    Windows w;
    w.Open(Tone(2000, 100, 2000, 8000));
    CWaveAxisWnd* x = w.spectrum->XScale();
    ASSERT_FALSE(x->Ticks().empty());
    EXPECT_EQ(x->Ticks().back().label, "500.0");
    const auto apart = [](const std::vector<QRect>& places) {
        for (std::size_t i = 0; i < places.size(); ++i)
            for (std::size_t j = i + 1; j < places.size(); ++j)
                if (!places[i].isNull() && !places[j].isNull() && places[i].intersects(places[j]))
                    return false;
        return true;
    };
    // The label of tick i starts half a character right of it, so a label reads as the
    // label of the tick nearest its left edge.
    const auto atOwnTicks = [](const std::vector<QRect>& places, const std::vector<int>& ticks, int half) {
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (places[i].isNull())
                continue;
            const int anchor = places[i].left() - half;
            for (std::size_t j = 0; j < ticks.size(); ++j)
                if (std::abs(anchor - ticks[j]) < std::abs(anchor - ticks[i]))
                    return false;
        }
        return true;
    };
    for (const int width : {520, 360, 270, 260, 200, 160}) {
        w.spectrum->SubWindow()->resize(width, 220);
        QApplication::processEvents();
        x->grab();
        const std::vector<QRect> places = x->LabelPlaces();
        ASSERT_EQ(places.size(), x->Ticks().size()) << width;
        const QFontMetrics m(x->font());
        std::vector<int> ticks;
        for (const auto& t : x->Ticks())
            ticks.push_back(x->TickPixel(t.value));
        EXPECT_TRUE(atOwnTicks(places, ticks, m.averageCharWidth() / 2)) << width;
        EXPECT_TRUE(apart(places)) << width;
        if (width == 520)
            EXPECT_FALSE(places.back().isNull());
        for (const QRect& place : places)
            EXPECT_TRUE(place.isNull() || x->rect().contains(place)) << width;
        if (width == 270)
            w.spectrum->SubWindow()->grab().save(RenderPath("kembraplot-narrow-scale.png"));
    }
    const QRect area(10, 10, 460, 280);
    const QImage image = Rendered(*w.spectrum, QSize(480, 300), area);
    ASSERT_FALSE(image.isNull());
    const std::vector<QRect> printed = x->PrintedLabelPlaces();
    ASSERT_EQ(printed.size(), x->Ticks().size());
    EXPECT_FALSE(printed.back().isNull());
    EXPECT_TRUE(QRect(QPoint(0, 0), area.size()).contains(printed.back()));
    EXPECT_TRUE(apart(printed));
    image.save(RenderPath("kembraplot-printed-scale.png"));
}

TEST(DataWindowsTest, CloseFromTheSystemMenuLeavesTheWindow)
{
    Windows w;
    w.Open(OscFixture::ramp(1000, -500));
    QMdiSubWindow* sub = w.spectrum->SubWindow();
    bool greyed = false;
    for (QAction* a : sub->systemMenu()->actions()) {
        if (a->shortcut() == QKeySequence(QKeySequence::Close)) {
            greyed = !a->isEnabled();
            a->trigger();
        }
    }
    EXPECT_TRUE(greyed);
    sub->close();
    QApplication::processEvents();
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(w.frame->DataWindows()->Spectrum(0), w.spectrum);
}

TEST(DataWindowsTest, RenderImagePlacesItsPartsApartAndKeepsTheScreenLayout)
{
    Windows w;
    w.Open(OscFixture::ramp(1000, -500));
    const QRect plotBefore = w.osc->Plot()->geometry();
    const QRect xBefore = w.osc->XScale()->geometry();
    const QRect yBefore = w.osc->YScale()->geometry();
    const QRect area(20, 10, 600, 380);
    const QImage image = Rendered(*w.osc, QSize(640, 400), area);
    ASSERT_FALSE(image.isNull());
    const CMyWnd::RenderLayout& r = w.osc->LastRender();
    const QRect parts[4] = {r.caption, r.xStrip, r.yStrip, r.plot};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(parts[i].isEmpty()) << i;
        EXPECT_TRUE(area.contains(parts[i])) << i;
        for (int j = i + 1; j < 4; ++j)
            EXPECT_FALSE(parts[i].intersects(parts[j])) << i << " " << j;
    }
    EXPECT_LT(r.caption.bottom(), r.plot.top());
    EXPECT_GT(r.xStrip.top(), r.plot.bottom());
    EXPECT_LT(r.yStrip.right(), r.plot.left());
    EXPECT_FALSE(w.osc->RenderImage(nullptr, &area));
    EXPECT_EQ(w.osc->Plot()->geometry(), plotBefore);
    EXPECT_EQ(w.osc->XScale()->geometry(), xBefore);
    EXPECT_EQ(w.osc->YScale()->geometry(), yBefore);
    image.save(RenderPath("kembraplot-render.png"));
}

TEST(DataWindowsTest, DraggingASpectrumIntervalEndMovesTheViewBarAndRecomputesTheSpectrum)
{
    Windows w;
    w.Open(Tone(4000, 100.0, 2000.0, 1000.0));
    CProcMan& pm = w.frame->ProcMan();
    pm.m_bWholeWindow[0] = 0;
    pm.m_nIntervalBegin[0] = 1000;
    pm.m_nIntervalEnd[0] = 3000;
    pm.UpdateSpectrum(0);
    w.frame->DataWindows()->SpectrumShown(0);
    const std::vector<std::int32_t> before = pm.m_pSpectrum[0];
    CPlotWnd* plot = w.osc->Plot();
    const auto pixel = [&](int sample) { return static_cast<int>(std::lround(sample * plot->width() / 4000.0)); };
    const int y = plot->height() / 2;
    Mouse(plot, QEvent::MouseMove, QPoint(pixel(1000), y), Qt::NoButton);
    EXPECT_EQ(plot->cursor().shape(), Qt::SizeHorCursor);
    Mouse(plot, QEvent::MouseButtonPress, QPoint(pixel(1000), y), Qt::LeftButton);
    Mouse(plot, QEvent::MouseMove, QPoint(pixel(2000), y), Qt::LeftButton);
    Mouse(plot, QEvent::MouseButtonRelease, QPoint(pixel(2000), y), Qt::NoButton);
    EXPECT_NEAR(pm.m_nIntervalBegin[0], 2000, 10);
    EXPECT_EQ(pm.m_nIntervalEnd[0], 3000);
    EXPECT_NE(pm.m_pSpectrum[0], before) << "the spectrum of the new interval";
    EXPECT_EQ(w.spectrum->Plot()->m_pSeriesY[100], pm.m_pSpectrum[0][100]);
    const auto* bar = w.frame->ViewBar();
    EXPECT_NE(bar, nullptr);
}

TEST(DataWindowsTest, WaveletMapShowsTheTopColourOnTheRowOfATone)
{
    Windows w;
    w.settings.colorFactor[0] = 1.0f;
    w.Open(Tone(4096, 100.0, 2000.0, 1000.0));
    auto* box = w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]);
    box->setCurrentIndex(1);
    emit box->activated(1);
    CProcMan& pm = w.frame->ProcMan();
    ASSERT_EQ(pm.m_nMapType[0], 1);
    ASSERT_GT(pm.m_fMapMax[0], 0.0f);
    EXPECT_EQ(w.map->CaptionText(), "1. Wavelet-spectrogram: Frequency,kHz / Time,mks");
    // The row and column of the map's maximum.
    std::size_t row = 0, column = 0;
    float best = -1.0f;
    for (std::size_t r = 0; r < pm.m_pMap[0].Rows(); ++r) {
        for (std::size_t k = 0; k < std::min<std::size_t>(4096, pm.m_pMap[0].Columns()); ++k) {
            if (pm.m_pMap[0].Row(r)[k] > best) {
                best = pm.m_pMap[0].Row(r)[k];
                row = r;
                column = k;
            }
        }
    }
    const double step = pm.m_dMapFreqStep[0];
    EXPECT_NEAR((row + 1) * step, 100.0, step);
    w.frame->grab().save(RenderPath("kembraplot-frame-map.png"));
    // Rows tall enough to see a row's own colour at its lower edge.
    const int low = static_cast<int>(row * step - 2 * step);
    w.map->YScale()->SetAutoRange(false);
    w.map->SetRange(0, low + static_cast<int>(4 * step), 4096, low, false);
    CPlotWnd* plot = w.map->Plot();
    plot->repaint();
    const QImage image = w.map->SubWindow()->grab().toImage();
    const QPoint origin = plot->mapTo(w.map->SubWindow(), QPoint(0, 0));
    const int x = origin.x() + static_cast<int>(column * plot->width() / 4096.0);
    int found = 0;
    for (int py = 0; py < plot->height(); ++py) {
        const QRgb c = image.pixel(x, origin.y() + py);
        if (std::abs(qRed(c) - 238) <= 2 && std::abs(qGreen(c) - 128) <= 2 && std::abs(qBlue(c) - 17) <= 2)
            ++found;
    }
    EXPECT_GT(found, 0);
    image.save(RenderPath("kembraplot-map.png"));
    // The read-out of a cell of the map.
    Mouse(plot, QEvent::MouseMove, QPoint(x - origin.x(), plot->height() / 2), Qt::NoButton);
    EXPECT_EQ(w.Pane(3).rfind("WT = ", 0), 0u) << w.Pane(3);
}

// Pixels of a map's top colour in the plot's columns [from, to).
int TopColourPixels(const QImage& image, int from, int to)
{
    int n = 0;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QRgb c = image.pixel(x, y);
            n += std::abs(qRed(c) - 238) <= 2 && std::abs(qGreen(c) - 128) <= 2 && std::abs(qBlue(c) - 17) <= 2;
        }
    return n;
}

// A map row holds as many cells as the shown frame has samples, no more: a short frame takes
// little memory, and a longer frame shown next is mapped to its very end.
TEST(DataWindowsTest, WaveletMapOfALongerNextFrameReachesItsEnd)
{
    Windows w;
    w.settings.colorFactor[0] = 1.0f;
    std::vector<std::int16_t> late(4096, 0);
    const std::vector<std::int16_t> tone = Tone(1024, 100.0, 2000.0, 1000.0);
    std::copy(tone.begin(), tone.end(), late.end() - 1024);
    w.OpenFrames({tone, late});
    QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down); // wavelet
    const CProcMan& pm = w.frame->ProcMan();
    ASSERT_EQ(pm.m_nMapType[0], TfSettings::MapWavelet);
    CPlotWnd* plot = w.map->Plot();
    const auto rows = static_cast<std::size_t>(pm.m_nMapLines[0]);
    ASSERT_GT(rows, 10u);
    EXPECT_EQ(plot->m_pSeriesY.size(), rows * 1024);

    w.frame->OnCommand(FrameCommands::Next1);
    ASSERT_EQ(w.frame->ViewBar()->itemText(CViewBar::IDC_FRAME[0]), "2");
    EXPECT_EQ(plot->m_pSeriesY.size(), rows * 4096);
    EXPECT_EQ(w.map->XScale()->GetState().maximum, 4096);
    // The tone in the frame's last quarter takes the top colour there, and only there.
    const QImage image = plot->grab().toImage();
    const int quarter = image.width() / 4;
    EXPECT_GT(TopColourPixels(image, image.width() - quarter, image.width()), 0);
    EXPECT_EQ(TopColourPixels(image, 0, image.width() / 2), 0);
}

} // namespace

namespace {

TEST(DataWindowsTest, CrossSectionsOfAWaveletMapOnTheSignalTheSpectrumAndTheMap)
{
    Windows w;
    constexpr COLORREF red = RGB(255, 0, 0);
    constexpr COLORREF green = RGB(0, 200, 0);
    w.settings.crossSections = SectionRecords({{0, 100, static_cast<std::int32_t>(red)},
                                               {1, 1000, static_cast<std::int32_t>(green)}});
    w.Open(Tone(4096, 100.0, 2000.0, 1000.0));
    // Choosing the wavelet map draws the profiles on the signal and the spectrum too.
    auto* box = w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]);
    box->setCurrentIndex(1);
    emit box->activated(1);
    for (CMyWnd* window : {static_cast<CMyWnd*>(w.osc), static_cast<CMyWnd*>(w.spectrum), static_cast<CMyWnd*>(w.map)}) {
        window->Plot()->OnCommand(CPlotWnd::ID_SHOW_SECTIONS);
        EXPECT_TRUE(window->Plot()->m_bShowSections);
    }
    // The 100 kHz profile follows the tone's envelope on the oscillogram, up to its peak.
    CPlotWnd* osc = w.osc->Plot();
    const std::int32_t mid = osc->m_pSections[2048];
    EXPECT_GT(mid, 500);
    EXPECT_LE(mid, 1001);
    EXPECT_GT(LinesOfColour(Recorded(osc), red, PS_SOLID), 10u);
    EXPECT_EQ(LinesOfColour(Recorded(osc), green, PS_SOLID), 0u);
    // The 1000 µs profile on the spectrum, as bars.
    CPlotWnd* spectrum = w.spectrum->Plot();
    EXPECT_GT(LinesOfColour(Recorded(spectrum), green, PS_SOLID), 10u);
    // Both as dotted lines over the map, the frequency one at 100 kHz.
    CPlotWnd* map = w.map->Plot();
    const auto lines = Recorded(map);
    ASSERT_EQ(LinesOfColour(lines, red, PS_DOT), 1u);
    ASSERT_EQ(LinesOfColour(lines, green, PS_DOT), 1u);
    for (const auto& p : lines) {
        if (p.pen.color == red) {
            EXPECT_EQ(p.points.front().y, static_cast<int>(std::lround(100 * map->ScaleY())));
        }
    }
    // Other map types have no cross sections.
    box->setCurrentIndex(3);
    emit box->activated(3);
    w.frame->ShowFrame(0, 0);
    EXPECT_FALSE(osc->m_bShowSections);
}

} // namespace

namespace {

// A 100 kHz tone's wavelet map, chosen on the view bar, with the dispersion
// overlay of A0 (and of S0 when asked) shown in one colour.
void ShowDispersionOverlay(Windows& w, COLORREF colour, bool withS0)
{
    w.Open(Tone(4096, 100.0, 2000.0, 1000.0));
    CProcMan& pm = w.frame->ProcMan();
    DispersionCalculator& disp = pm.Dispersion();
    disp.Settings().showA[0] = 1;
    disp.Settings().colorA[0] = colour;
    if (withS0) {
        disp.Settings().showS[0] = 1;
        disp.Settings().colorS[0] = colour;
    }
    pm.m_bOverlayShown[0] = 1;
    auto* box = w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]);
    box->setCurrentIndex(1);
    emit box->activated(1);
}

TEST(DataWindowsTest, DispersionOverlayAnchoredByTwoTimesIsDrawnAndItsSecondTimeDragged)
{
    Windows w;
    ShowDispersionOverlay(w, RGB(255, 0, 0), false);
    CProcMan& pm = w.frame->ProcMan();
    CPlotWnd* map = w.map->Plot();
    ASSERT_GT(map->m_nPickT2, map->m_nPickT1);
    RecordingCanvas rec;
    ASSERT_TRUE(map->PrepareDC(rec, map->Range(), map->rect()));
    map->Draw(rec, false);
    const auto curves = rec.primitives(GdiCanvas::Shape::Polyline);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].pen.color, RGB(255, 0, 0));
    EXPECT_EQ(curves[0].pen.width, 6);
    bool label = false;
    for (const auto& t : rec.primitives(GdiCanvas::Shape::Text))
        label = label || t.text.rfind("L = ", 0) == 0;
    EXPECT_TRUE(label);
    EXPECT_GT(map->m_dOverlayPath, 0.0);
    // Two spiral turns add two paths per shown mode.
    pm.m_bSpiralPaths[0] = 1;
    pm.m_nSpiralN[0] = 2;
    rec.clear();
    map->Draw(rec, false);
    EXPECT_EQ(rec.primitives(GdiCanvas::Shape::Polyline).size(), 3u);
    pm.m_bSpiralPaths[0] = 0;
    // The second time's guide line is dragged 100 µs later.
    const double u = w.map->XScale()->UnitsFactor();
    const GdiRect r = map->Range();
    const auto pixel = [&](double us) {
        return static_cast<int>(std::lround((us / u - r.left) * map->width() / double(r.right - r.left)));
    };
    const int y = map->height() / 3;
    const std::int32_t t2 = map->m_nPickT2;
    Mouse(map, QEvent::MouseMove, QPoint(pixel(t2), y), Qt::NoButton);
    ASSERT_TRUE(map->m_bOverSecond);
    Mouse(map, QEvent::MouseButtonPress, QPoint(pixel(t2), y), Qt::LeftButton);
    Mouse(map, QEvent::MouseMove, QPoint(pixel(t2 + 100), y), Qt::LeftButton);
    Mouse(map, QEvent::MouseButtonRelease, QPoint(pixel(t2 + 100), y), Qt::NoButton);
    const double onePixel = u * (r.right - r.left) / map->width();
    EXPECT_NEAR(map->m_nPickT2, t2 + 100, onePixel + 1.0);
    w.map->SubWindow()->grab().save(RenderPath("kembraplot-overlay.png"));
}

} // namespace

namespace {

// A map drawn for print or copy, zoomed so that its dispersion overlay runs past the times
// shown: the curves stay inside the plot, off the caption and the scales.
TEST(DataWindowsTest, PrintedMapKeepsItsDispersionOverlayInsideThePlot)
{
    Windows w;
    ShowDispersionOverlay(w, RGB(0, 200, 0), true);
    CPlotWnd* map = w.map->Plot();
    // The first quarter of the times and 20 to 60 % of the frequencies: the A0 curve comes in
    // over the top and leaves below the bottom.
    const GdiRect r = map->Range();
    const int rows = r.top - r.bottom;
    w.map->SetRange(r.left, r.bottom + rows * 3 / 5, r.left + (r.right - r.left) / 4, r.bottom + rows / 5, false);
    const QImage image = Rendered(*w.map, QSize(640, 400), QRect(20, 10, 600, 380));
    ASSERT_FALSE(image.isNull());
    image.save(RenderPath("kembraplot-overlay-print.png"));
    const QRect plot = w.map->LastRender().plot;
    const QRgb overlay = qRgb(0, 200, 0);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (overlay & 0xFFFFFF))
                ++(plot.contains(x, y) ? inside : outside);
    EXPECT_GT(inside, 20) << "the overlay is printed";
    EXPECT_EQ(outside, 0) << "nothing of it outside the plot";
}

TEST(DataWindowsTest, CorrelationOfTwoFilesIsShownOverAllLags)
{
    Windows w;
    w.Open(Tone(2000, 100.0, 2000.0, 1000.0));
    w.frame->SetTargetSlot(1);
    ASSERT_TRUE(w.frame->DataFileOpen(w.WriteOsc("second.osc", 1, 2000)));
    CCorrelWnd* full = w.frame->DataWindows()->Correl(0);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(w.frame->DataWindows()->Correl(1), nullptr);
    EXPECT_EQ(full->CaptionText(), "Correlation / Time,mks");
    auto* box = w.frame->ViewBar()->item<QCheckBox>(CViewBar::IDC_CORR_FULL);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    const CProcMan& pm = w.frame->ProcMan();
    ASSERT_TRUE(pm.m_bCorrFull);
    CPlotWnd* plot = full->Plot();
    EXPECT_EQ(plot->Kind(), CPlotWnd::KindCorrelation);
    EXPECT_EQ(plot->m_pSeriesX[0], -2000);
    EXPECT_EQ(plot->m_pSeriesY[2000], pm.m_pCorrWork[2000]);
    EXPECT_EQ(full->XScale()->GetState().minimum, -2000);
    EXPECT_EQ(full->XScale()->GetState().maximum, 2000);
    EXPECT_GT(Recorded(plot).size(), 100u);
    w.frame->grab().save(RenderPath("kembraplot-two-files.png"));
}

} // namespace

namespace {

TEST(DataWindowsTest, ContextMenuStatesAndExportGraph)
{
    Windows w;
    w.Open(OscFixture::ramp(1000, -500));
    CPlotWnd* osc = w.osc->Plot();
    CPlotWnd* map = w.map->Plot();
    // Without a wavelet map "Hide" and "Show cross sections" are greyed; the second Y scale
    // never exists; a map without a map type has nothing to export.
    EXPECT_FALSE(osc->IsCommandEnabled(CPlotWnd::ID_HIDE));
    EXPECT_FALSE(osc->IsCommandEnabled(CPlotWnd::ID_SHOW_SECTIONS));
    EXPECT_FALSE(osc->IsCommandEnabled(CPlotWnd::ID_SECOND_Y_SCALE));
    EXPECT_TRUE(osc->IsCommandEnabled(CPlotWnd::ID_EXPORT));
    EXPECT_FALSE(map->IsCommandEnabled(CPlotWnd::ID_EXPORT));
    EXPECT_TRUE(osc->IsCommandChecked(CPlotWnd::ID_X_SCALE));
    osc->OnCommand(CPlotWnd::ID_X_SCALE);
    EXPECT_FALSE(osc->IsCommandChecked(CPlotWnd::ID_X_SCALE));
    EXPECT_TRUE(w.osc->XScale()->isHidden());
    EXPECT_EQ(osc->geometry().bottom(), w.osc->rect().bottom()) << "the plot takes the hidden scale's strip";
    osc->OnCommand(CPlotWnd::ID_X_SCALE);
    EXPECT_FALSE(w.osc->XScale()->isHidden());
    // Export graph writes the shown signal to the file the user names.
    const auto path = w.dir / "signal.txt";
    w.names.push_back(path);
    osc->OnCommand(CPlotWnd::ID_EXPORT);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

} // namespace

namespace {

// The column of the guide line nearest to x: the one with the most white pixels.
int GuideColumn(const QImage& image, int x)
{
    int best = x;
    int most = -1;
    for (int c = std::max(0, x - 3); c <= std::min(image.width() - 1, x + 3); ++c) {
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            white += image.pixel(c, y) == qRgb(255, 255, 255) ? 1 : 0;
        if (white > most) {
            most = white;
            best = c;
        }
    }
    return best;
}

// Rows of the lower half of a column where `now` holds what `pred` says of `before`.
int RowsWhere(const QImage& now, const QImage& before, int column, const std::function<bool(QRgb, QRgb)>& pred)
{
    int n = 0;
    for (int y = now.height() / 2; y < now.height(); ++y)
        n += pred(now.pixel(column, y), before.pixel(column, y)) ? 1 : 0;
    return n;
}

TEST(DataWindowsTest, DraggingAnOverlayAnchorInvertsTheGuideOnScreenWithoutRepaintingTheMap)
{
    Windows w;
    w.Open(Tone(4096, 100.0, 2000.0, 1000.0));
    CProcMan& pm = w.frame->ProcMan();
    pm.Dispersion().Settings().showA[0] = 1;
    pm.m_bOverlayShown[0] = 1;
    auto* box = w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]);
    box->setCurrentIndex(1);
    emit box->activated(1);
    w.map->SubWindow()->showMaximized();
    QApplication::processEvents();
    CPlotWnd* map = w.map->Plot();
    const double u = w.map->XScale()->UnitsFactor();
    const GdiRect r = map->Range();
    const auto pixel = [&](double us) {
        return static_cast<int>(std::lround((us / u - r.left) * map->width() / double(r.right - r.left)));
    };
    const std::int32_t t2 = map->m_nPickT2;
    const std::int32_t later = t2 + 200;
    const QImage before = map->grab().toImage();
    const int oldColumn = GuideColumn(before, pixel(t2));
    const int newColumn = GuideColumn(before, pixel(later));
    const int half = before.height() - before.height() / 2;
    ASSERT_GT(RowsWhere(before, before, oldColumn, [](QRgb a, QRgb) { return a == qRgb(255, 255, 255); }), half * 8 / 10);
    ASSERT_LT(RowsWhere(before, before, newColumn, [](QRgb a, QRgb) { return a == qRgb(255, 255, 255); }), half / 10);
    const auto inverted = [](QRgb now, QRgb was) { return (now & 0xFFFFFF) == (~was & 0xFFFFFF); };
    const auto same = [](QRgb now, QRgb was) { return now == was; };

    const int y = map->height() * 3 / 4;
    Mouse(map, QEvent::MouseMove, QPoint(oldColumn, y), Qt::NoButton);
    ASSERT_TRUE(map->m_bOverSecond);
    Mouse(map, QEvent::MouseButtonPress, QPoint(oldColumn, y), Qt::LeftButton);
    // Pressing adds the inverted overlay over the drawn one: the white guide turns black.
    const QImage pressed = map->grab().toImage();
    EXPECT_GT(RowsWhere(pressed, before, oldColumn, inverted), half * 8 / 10);

    Mouse(map, QEvent::MouseMove, QPoint(newColumn, y), Qt::LeftButton);
    const QImage moved = map->grab().toImage();
    // The inverted copy left the old place, where the drawn guide shows again: a repaint
    // of the map would have no guide there while the drag lasts.
    EXPECT_GT(RowsWhere(moved, before, oldColumn, same), half * 8 / 10);
    // At the new place the map's own cells show inverted.
    EXPECT_GT(RowsWhere(moved, before, newColumn, inverted), half * 8 / 10);
    // Away from the guides the map is untouched.
    EXPECT_EQ(RowsWhere(moved, before, (oldColumn + newColumn) / 2, same), half);
    map->grab().save(RenderPath("kembrafinish-overlay-drag.png"));

    Mouse(map, QEvent::MouseButtonRelease, QPoint(newColumn, y), Qt::NoButton);
    QApplication::processEvents();
    // Released: the map is painted again with the guide at its new time only.
    const QImage released = map->grab().toImage();
    EXPECT_GT(RowsWhere(released, before, newColumn, [](QRgb a, QRgb) { return a == qRgb(255, 255, 255); }),
              half * 8 / 10);
    EXPECT_LT(RowsWhere(released, before, oldColumn, [](QRgb a, QRgb) { return a == qRgb(255, 255, 255); }),
              half / 10);
    EXPECT_GT(map->m_nPickT2, t2 + 100);
}

} // namespace

namespace {

bool HasText(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(DataWindowsTest, RecognitionViewTakesDistanceStartAndWallThicknessFromTheShownFrame)
{
    Windows w;
    w.Open(Tone(4096, 100.0, 2000.0, 1000.0), 2);
    CProcMan& pm = w.frame->ProcMan();
    DispersionCalculator& disp = pm.Dispersion();
    disp.Settings().showA[0] = 1;
    disp.Settings().showS[0] = 1;
    auto* box = w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]);
    box->setCurrentIndex(1);
    emit box->activated(1);
    // What the frame table's recognition stored with each frame; the second frame has no
    // thickness of its own.
    auto& records = w.frame->Slot(0).records;
    ASSERT_EQ(records.size(), 2u);
    records[0].wave.recognizedDistance = 1234567.0f;
    records[0].wave.recognizedStartUs = 37;
    records[0].wave.thicknessMm = 3.4567f;
    records[1].wave.recognizedDistance = 800000.0f;
    records[1].wave.recognizedStartUs = 12;
    records[1].wave.thicknessMm = 0.0f;
    pm.m_bOverlayShown[0] = 1;
    pm.m_bIrregularView[0] = 1;
    pm.m_Recog[0].m_dRecogDistance = 99000.0;
    pm.m_Recog[0].m_nRecogT0 = 5;

    w.frame->SetAutoRecognizingView(true);
    EXPECT_TRUE(w.frame->AutoRecognizingView(0));
    EXPECT_FALSE(w.frame->AutoRecognizingView(1));
    EXPECT_EQ(pm.m_bAutoRecognize[0], 1);
    EXPECT_EQ(pm.m_bOverlayShown[0], 0);
    EXPECT_EQ(pm.m_bIrregularView[0], 0);
    // The wall thickness to the micrometre, in the curves and in their dialog.
    EXPECT_NEAR(disp.Settings().d, 3.457, 1e-9);
    auto* thickness = w.frame->DispersionDialog()->item<QLineEdit>(CDispertionCurveDlg::IDC_D);
    ASSERT_NE(thickness, nullptr);
    EXPECT_TRUE(thickness->text().startsWith("3.457")) << thickness->text().toStdString();
    CPlotWnd* map = w.map->Plot();
    // A0 and S0 only, at the frame's distance and start.
    RecordingCanvas rec;
    ASSERT_TRUE(map->PrepareDC(rec, map->Range(), map->rect()));
    map->Draw(rec, false);
    EXPECT_EQ(rec.primitives(GdiCanvas::Shape::Polyline).size(), 2u);
    EXPECT_DOUBLE_EQ(map->m_dOverlayPath, 1234567.0);
    EXPECT_DOUBLE_EQ(map->m_dOverlayT0, 37.0);
    EXPECT_TRUE(HasText(Texts(map), "L = 1235 mm")) << ::testing::PrintToString(Texts(map));
    EXPECT_TRUE(HasText(Texts(map), "To = 37 mks"));

    // A frame without a thickness keeps the curves' own.
    w.frame->ShowFrame(0, 1);
    EXPECT_NEAR(disp.Settings().d, 3.457, 1e-9);
    EXPECT_TRUE(HasText(Texts(map), "L = 800 mm"));
    EXPECT_TRUE(HasText(Texts(map), "To = 12 mks"));

    // Off: the recognition's own results, not the frame's, once the overlay shows again.
    w.frame->SetAutoRecognizingView(false);
    EXPECT_EQ(pm.m_bAutoRecognize[0], 0);
    const auto plain = Texts(map);
    EXPECT_FALSE(HasText(plain, "L = 800 mm"));
    EXPECT_TRUE(std::any_of(plain.begin(), plain.end(), [](const std::string& t) { return t.rfind("Max_WT", 0) == 0; }));
    w.map->SubWindow()->grab().save(RenderPath("kembrafinish-recognition-view.png"));
}

} // namespace

namespace {

TEST(DataWindowsTest, FrameMenuAxisCommandsToggleTheScalesOfTheActiveDataWindow)
{
    Windows w;
    QAction* xAxis = w.frame->action(FrameCommands::XAxis);
    QAction* yAxis = w.frame->action(FrameCommands::YAxis);
    ASSERT_NE(xAxis, nullptr);
    ASSERT_NE(yAxis, nullptr);
    EXPECT_EQ(xAxis->text(), "X Axis");
    EXPECT_EQ(yAxis->text(), "Y Axis");
    // No data window yet: nothing to work on.
    w.frame->UpdateCommandUI();
    EXPECT_FALSE(xAxis->isEnabled());
    EXPECT_FALSE(yAxis->isEnabled());

    w.Open(Tone(2000, 100.0, 2000.0, 1000.0));
    w.frame->MdiArea()->setActiveSubWindow(w.map->SubWindow());
    w.frame->UpdateCommandUI();
    ASSERT_TRUE(xAxis->isEnabled());
    EXPECT_TRUE(xAxis->isChecked());
    EXPECT_TRUE(yAxis->isChecked());
    CPlotWnd* plot = w.map->Plot();
    const QRect withScales = plot->geometry();

    xAxis->trigger();
    EXPECT_FALSE(w.map->XScale()->IsShown());
    EXPECT_FALSE(w.map->XScale()->isVisible());
    EXPECT_FALSE(xAxis->isChecked());
    EXPECT_GT(plot->geometry().height(), withScales.height());
    yAxis->trigger();
    EXPECT_FALSE(w.map->YScale()->IsShown());
    EXPECT_FALSE(yAxis->isChecked());
    EXPECT_LT(plot->geometry().left(), withScales.left());
    w.map->SubWindow()->grab().save(RenderPath("kembrafinish-axes-hidden.png"));

    // Another active window shows its own scales' state; the map keeps its hidden ones.
    w.frame->MdiArea()->setActiveSubWindow(w.osc->SubWindow());
    w.frame->UpdateCommandUI();
    EXPECT_TRUE(xAxis->isChecked());
    EXPECT_TRUE(yAxis->isChecked());
    EXPECT_FALSE(w.map->XScale()->IsShown());

    w.frame->MdiArea()->setActiveSubWindow(w.map->SubWindow());
    xAxis->trigger();
    yAxis->trigger();
    EXPECT_TRUE(w.map->XScale()->IsShown());
    EXPECT_TRUE(w.map->YScale()->IsShown());
    EXPECT_TRUE(xAxis->isChecked());
    EXPECT_EQ(plot->geometry(), withScales);
}

} // namespace
