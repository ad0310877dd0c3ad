// What a slot's windows show when a spectrum file is opened into it and when it is closed.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "DataWindowsSupport.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/FrameCommands.h"

namespace {

using data_windows::Mouse;
using data_windows::Tone;
using data_windows::Windows;

// The column of a spectrum plot's tallest bar: the leftmost pixel column holding the
// highest pixel of the curve's colour.
int TallestBarColumn(CPlotWnd* plot)
{
    // The plot is rendered afresh into an image here, so the result reflects what it draws now.
    // Column and row are counted from the plot's own top left corner.
    const QImage image = plot->grab().toImage();
    // LineColor() is a Windows-style colour with red in the lowest byte, while QRgb keeps blue
    // there. The channels are taken out one by one and repacked, since the raw values would only
    // match for colours with equal red and blue.
    const QRgb line = qRgb(GetRValue(plot->LineColor()), GetGValue(plot->LineColor()), GetBValue(plot->LineColor()));
    // Rows run from the top down, so the first match is the curve's highest pixel and, within that
    // row, the leftmost. The mask drops alpha from both sides and compares red, green and blue
    // only.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (line & 0xFFFFFF))
                return x;
    // No pixel has the curve's colour, so nothing of the curve is seen in the picture. Callers
    // must rule this value out before comparing two columns, because two empty plots would agree
    // on it.
    return -1;
}

// Counts exact matches of red, green and blue, alpha ignored. A shade blended by antialiasing is
// not counted, so callers ask for "more than 20" where something is drawn and for 0 where nothing
// may be.
int PixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return n;
}

// The index of the first largest value: {3, 9, 9} gives 1. An empty spectrum gives 0.
std::size_t PeakBin(const std::vector<std::int32_t>& spectrum)
{
    return static_cast<std::size_t>(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
}

TEST(SlotWindowsTest, SpectrumFileOpensIntoTheOtherSlotWithItsSpectrumAndMapShown)
{
    Windows w;
    w.Open(Tone(2000, 100, 2000, 8000));
    // The map has to be switched on before the save, since the second slot is later expected to
    // draw the same map from the file.
    QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down); // wavelet
    ASSERT_EQ(w.frame->ProcMan().m_nMapType[0], TfSettings::MapWavelet);
    w.names.push_back(w.dir / "tone.fft");
    w.frame->OnCommand(FrameCommands::SaveFft1);
    // The name is queued a second time because the save and the open each take one from the queue.
    w.names.push_back(w.dir / "tone.fft");
    w.frame->OnCommand(FrameCommands::OpenFft2);

    const CProcMan& pm = w.frame->ProcMan();
    ASSERT_EQ(pm.m_nState[1], CProcMan::StateSpectrum);
    CSpectrumViewWnd* spectrum = w.frame->DataWindows()->Spectrum(1);
    CWaveletWnd* map = w.frame->DataWindows()->Map(1);
    ASSERT_NE(spectrum, nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(spectrum->SubWindow()->isVisible());
    EXPECT_TRUE(map->SubWindow()->isVisible());
    // The second row of the grid, below the first file's windows.
    EXPECT_GE(spectrum->SubWindow()->y(), w.spectrum->SubWindow()->geometry().bottom());
    EXPECT_EQ(spectrum->CaptionText(), "2. Spectral power: (J*1e-26/kHz)^1/2 / kHz");
    EXPECT_EQ(map->CaptionText(), "2. Wavelet-spectrogram: Frequency,kHz / Time,mks");

    // The stored spectrum is drawn as the first slot draws the one it was saved from: same
    // peak bin, same height, same place on the same axes.
    const std::size_t saved = PeakBin(pm.m_pSpectrum[0]);
    EXPECT_EQ(PeakBin(pm.m_pSpectrum[1]), saved);
    EXPECT_EQ(spectrum->YScale()->GetState().maximum, w.spectrum->YScale()->GetState().maximum);
    EXPECT_EQ(spectrum->XScale()->GetState().maximum, w.spectrum->XScale()->GetState().maximum);
    // Pixel columns and whole pictures are comparable only between plots of equal size, so a
    // difference ends the test here.
    ASSERT_EQ(spectrum->Plot()->size(), w.spectrum->Plot()->size());
    const int column = TallestBarColumn(spectrum->Plot());
    // Rules out the -1 of a plot without a curve, which would make the next comparison
    // meaningless.
    EXPECT_GT(column, 0);
    EXPECT_EQ(column, TallestBarColumn(w.spectrum->Plot()));
    // The stored map is drawn as well: its picture is the first slot's.
    EXPECT_EQ(map->Plot()->grab().toImage(), w.map->Plot()->grab().toImage());
}

TEST(SlotWindowsTest, ClosingAFileClearsItsReadOutsAndTheViewBar)
{
    Windows w;
    w.Open(Tone(2000, 100, 2000, 8000));
    CViewBar& bar = *w.frame->ViewBar();
    QTest::keyClick(bar.item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down); // wavelet
    // Turning the full window off makes the oscillogram mark the interval's limits, which the red
    // pixels below stand for.
    QTest::mouseClick(bar.item<QCheckBox>(CViewBar::IDC_FULLWIN[0]), Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_EQ(w.frame->ProcMan().m_bWholeWindow[0], 0);
    CPlotWnd* map = w.map->Plot();
    const QRgb white = qRgb(255, 255, 255);
    const QRgb intervalMark = qRgb(255, 0, 0);
    const QRgb levelBox = qRgb(248, 248, 248);
    // These counts before closing show that each colour really is drawn, so that the zeros after
    // closing prove something was cleared.
    EXPECT_GT(PixelsOf(map->grab().toImage(), white), 20) << "the map's maximum is read out on it";
    EXPECT_GT(PixelsOf(w.osc->Plot()->grab().toImage(), intervalMark), 20);
    EXPECT_GT(PixelsOf(w.osc->Plot()->grab().toImage(), levelBox), 20) << "the frame's level in dB";
    // Moving over the spectrum fills the first pane; otherwise its being empty after the close
    // would show nothing.
    Mouse(w.spectrum->Plot(), QEvent::MouseMove, QPoint(20, 20), Qt::NoButton);
    ASSERT_FALSE(w.Pane(1).empty());

    w.frame->OnCommand(FrameCommands::Close1);
    EXPECT_EQ(PixelsOf(map->grab().toImage(), white), 0) << "no read-out of the map that was closed";
    EXPECT_EQ(PixelsOf(w.osc->Plot()->grab().toImage(), intervalMark), 0);
    EXPECT_EQ(PixelsOf(w.osc->Plot()->grab().toImage(), levelBox), 0);
    const QImage spectrum = w.spectrum->Plot()->grab().toImage();
    const QRgb curve = qRgb(GetRValue(w.spectrum->Plot()->LineColor()), GetGValue(w.spectrum->Plot()->LineColor()),
                            GetBValue(w.spectrum->Plot()->LineColor()));
    EXPECT_EQ(PixelsOf(spectrum, curve), 0);
    for (int pane = 1; pane <= 5; ++pane)
        EXPECT_EQ(w.Pane(pane), "") << pane;
    // A cleared field holds a single space, not an empty string.
    for (int id : {CViewBar::IDC_FRAME[0], CViewBar::IDC_CHANNEL[0], CViewBar::IDC_PRETRIG[0], CViewBar::IDC_SI_BEGIN[0],
                   CViewBar::IDC_SI_END[0]})
        EXPECT_EQ(bar.itemText(id), " ") << id;
    for (int id : {CViewBar::IDC_LOG[0], CViewBar::IDC_FULLWIN[0], CViewBar::IDC_WINDOW[0], CViewBar::IDC_MAPTYPE[0],
                   CViewBar::IDC_SI_BEGIN_SPIN[0], CViewBar::IDC_SI_END_SPIN[0]})
        EXPECT_FALSE(bar.item(id)->isEnabled()) << id;
}

TEST(SlotWindowsTest, SpectrumFileShowsNoLevelOrIntervalOfSamplesItHasNot)
{
    Windows w;
    w.Open(Tone(2000, 100, 2000, 8000));
    // Done before the save, so that the file carries a spectrum taken over an interval and the
    // second slot opens with its full window off.
    QTest::mouseClick(w.frame->ViewBar()->item<QCheckBox>(CViewBar::IDC_FULLWIN[0]), Qt::LeftButton, {}, QPoint(8, 8));
    w.names.push_back(w.dir / "part.fft");
    w.frame->OnCommand(FrameCommands::SaveFft1);
    w.names.push_back(w.dir / "part.fft");
    w.frame->OnCommand(FrameCommands::OpenFft2);
    ASSERT_EQ(w.frame->ProcMan().m_nState[1], CProcMan::StateSpectrum);
    // With the full window off, a slot that has samples marks its interval in red, as the closing
    // test shows. Only in this state does the absence of red below say anything.
    ASSERT_EQ(w.frame->ProcMan().m_bWholeWindow[1], 0) << "the spectrum was taken over the interval";
    const QImage signal = w.frame->DataWindows()->Osc(1)->Plot()->grab().toImage();
    EXPECT_EQ(PixelsOf(signal, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(PixelsOf(signal, qRgb(248, 248, 248)), 0);
}

TEST(SlotWindowsTest, CascadedAndTiledGraphsStayReadable)
{
    Windows w;
    w.Open(Tone(2000, 100, 2000, 8000));
    const QSize area = w.frame->MdiArea()->viewport()->size();
    for (int command : {FrameCommands::Cascade, FrameCommands::Tile}) {
        w.frame->OnCommand(command);
        for (CMyWnd* window : std::initializer_list<CMyWnd*>{w.osc, w.spectrum, w.map}) {
            // The whole subwindow is measured, frame and title included, against a third of the
            // area rounded down: 1000 pixels wide asks for at least 333.
            const QSize size = window->SubWindow()->size();
            EXPECT_GE(size.width(), area.width() / 3) << command << " " << window->CaptionText();
            EXPECT_GE(size.height(), area.height() / 3) << command << " " << window->CaptionText();
            EXPECT_FALSE(window->XScale()->LabelPlaces().empty());
        }
    }
}

// Window > Arrange Icons, chosen from the menu: the minimised windows lie side by side along
// the bottom of the area, from its left edge.
TEST(SlotWindowsTest, ArrangeIconsLaysTheMinimisedWindowsAlongTheBottom)
{
    Windows w;
    w.Open(Tone(2000, 100, 2000, 8000));
    QMdiSubWindow* osc = w.osc->SubWindow();
    QMdiSubWindow* map = w.map->SubWindow();
    osc->showMinimized();
    map->showMinimized();
    // Both start away from the bottom and from the left edge, so the positions checked below can
    // only come from the arranging.
    osc->move(300, 10);
    map->move(20, 40);
    QAction* arrange = w.frame->findChild<QAction*>("action57649");
    ASSERT_NE(arrange, nullptr);
    ASSERT_TRUE(arrange->isEnabled());
    arrange->trigger();
    const int bottom = w.frame->MdiArea()->viewport()->height();
    // QRect::bottom() is the last row inside the rectangle, y + height - 1. A window at y 570 and
    // 30 high gives 599, and one more is the area's height of 600.
    EXPECT_EQ(osc->geometry().bottom() + 1, bottom);
    EXPECT_EQ(map->geometry().bottom() + 1, bottom);
    // Either window may come first; the checks only need the one on the left to start at 0 and the
    // other to follow without a gap, at x 200 if the left one is 200 wide.
    QMdiSubWindow* left = osc->x() < map->x() ? osc : map;
    QMdiSubWindow* right = left == osc ? map : osc;
    EXPECT_EQ(left->x(), 0);
    EXPECT_EQ(right->x(), left->width());
    EXPECT_FALSE(w.spectrum->SubWindow()->isMinimized()) << "the open window stays as it was";
}

} // namespace
