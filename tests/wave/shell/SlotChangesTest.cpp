// What a slot shows once its frame, its file or its view changes: the new frame's or the new
// file's own data, never what was worked out for the one before.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "DataWindowsSupport.h"
#include "common/ui/DialogRunner.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/settings/CWaveletDlg.h"
#include "wave/shell/settings/CWaveletFilePage.h"
#include "wave/shell/table/CWaveHeaderDlg.h"
#include "SaveRendering.h"

namespace {

using data_windows::Mouse;
using data_windows::Tone;
using data_windows::Windows;

// The samples the oscillogram draws, as many as the frame has.
std::vector<std::int32_t> Drawn(COscWnd* osc, std::size_t n)
{
    const auto& y = osc->Plot()->m_pSeriesY;
    return {y.begin(), y.begin() + static_cast<std::ptrdiff_t>(std::min(n, y.size()))};
}

std::vector<std::int32_t> Widened(const std::vector<std::int16_t>& samples)
{
    return {samples.begin(), samples.end()};
}

void Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // Near the left edge: a check box takes clicks on its box and its text only.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// The frame table's answer: every frame selected, their spectra averaged (not their maps).
int AverageEveryFrame(QDialog& d)
{
    auto& dlg = static_cast<CWaveHeaderDlg&>(d);
    dlg.OnSelectAll();
    dlg.checkItem(CWaveHeaderDlg::IDC_AVG_SPECTRA, true);
    return DialogRunner::pressOk(d);
}

bool ReadsOutAMap(CPlotWnd* plot)
{
    for (const std::string& t : data_windows::Texts(plot))
        if (t.rfind("Max_WT", 0) == 0)
            return true;
    return false;
}

// A strong tone with a weak one of another frequency: the filter keeps the strong one.
std::vector<std::int16_t> TwoTones(std::size_t n, double strongKHz, double weakKHz)
{
    std::vector<std::int16_t> s = Tone(n, strongKHz, 2000, 6000);
    const std::vector<std::int16_t> weak = Tone(n, weakKHz, 2000, 1500);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<std::int16_t>(s[i] + weak[i]);
    return s;
}

// Frames filtered on the spectrogram settings as the operator does it: a threshold, then
// "Calculation" and "Filtered signal".
struct FilteredFrames : Windows {
    void Filter()
    {
        CWaveletFilePage& page = frame->WaveletSheet()->FilePage(0);
        auto* threshold = page.item<QLineEdit>(page.ControlIds().threshold);
        ASSERT_NE(threshold, nullptr);
        threshold->setText("50");
        threshold->setModified(true);
        emit threshold->editingFinished();
        Click(page.item<QPushButton>(page.ControlIds().calculate));
        Click(page.item<QCheckBox>(page.ControlIds().filtered));
    }
    bool FilteredShown() const
    {
        const CWaveletFilePage& page = frame->WaveletSheet()->FilePage(0);
        return page.isItemChecked(page.ControlIds().filtered);
    }
    void Page(const int (&ids)[2])
    {
        Click(frame->ViewBar()->item<QToolButton>(ids[0]));
    }

    static constexpr std::size_t kSamples = 2000;
    const std::vector<std::vector<std::int16_t>> frames{TwoTones(kSamples, 100, 400), TwoTones(kSamples, 50, 300),
                                                        TwoTones(kSamples, 200, 30)};
};

TEST(SlotChangesTest, FilteredSignalOfAFrameIsNeverShownOnAnother)
{
    FilteredFrames w;
    w.OpenFrames(w.frames);
    CViewBar& bar = *w.frame->ViewBar();
    QTest::keyClick(bar.item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down); // wavelet
    ASSERT_EQ(w.frame->ProcMan().m_nMapType[0], TfSettings::MapWavelet);
    w.frame->OnCommand(FrameCommands::SpectrogramSettings);
    ASSERT_TRUE(w.frame->WaveletSheet()->isVisible());

    w.Filter();
    const std::vector<std::int32_t> filtered1 = Drawn(w.osc, w.kSamples);
    ASSERT_NE(filtered1, Widened(w.frames[0])) << "the oscillogram shows frame 1 filtered";

    w.Page(CViewBar::IDC_NEXT);
    EXPECT_EQ(bar.itemText(CViewBar::IDC_FRAME[0]), "2");
    EXPECT_EQ(Drawn(w.osc, w.kSamples), Widened(w.frames[1])) << "frame 2 as recorded, not frame 1 filtered";
    EXPECT_FALSE(w.FilteredShown());
    w.frame->grab().save(RenderPath("kembra-filtered-paged.png"));

    // Frame 2 filtered in its turn is its own; the next frame and the way back show raw samples.
    w.Filter();
    const std::vector<std::int32_t> filtered2 = Drawn(w.osc, w.kSamples);
    EXPECT_NE(filtered2, Widened(w.frames[1]));
    EXPECT_NE(filtered2, filtered1);
    w.Page(CViewBar::IDC_LAST);
    EXPECT_EQ(bar.itemText(CViewBar::IDC_FRAME[0]), "3");
    EXPECT_EQ(Drawn(w.osc, w.kSamples), Widened(w.frames[2]));
    w.Page(CViewBar::IDC_PREVIOUS);
    EXPECT_EQ(Drawn(w.osc, w.kSamples), Widened(w.frames[1]));
    EXPECT_FALSE(w.FilteredShown());
}

// "Filtered signal" ticked before "Calculation" shows the frame filtered, not a flat line:
// the filter is worked out on the way, and "Calculation" afterwards changes nothing.
TEST(SlotChangesTest, FilteredSignalAskedBeforeItsCalculationIsCalculated)
{
    FilteredFrames w;
    w.OpenFrames(w.frames);
    QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down); // wavelet
    w.frame->OnCommand(FrameCommands::SpectrogramSettings);
    CWaveletFilePage& page = w.frame->WaveletSheet()->FilePage(0);
    auto* threshold = page.item<QLineEdit>(page.ControlIds().threshold);
    threshold->setText("50");
    threshold->setModified(true);
    emit threshold->editingFinished();

    Click(page.item<QCheckBox>(page.ControlIds().filtered));
    EXPECT_TRUE(w.FilteredShown());
    const std::vector<std::int32_t> shown = Drawn(w.osc, w.kSamples);
    EXPECT_NE(shown, std::vector<std::int32_t>(w.kSamples, 0)) << "a flat line";
    EXPECT_NE(shown, Widened(w.frames[0])) << "the frame as recorded";
    EXPECT_EQ(w.prompt.count(), 0u);
    w.frame->grab().save(RenderPath("kembra-filtered-uncalculated.png"));

    Click(page.item<QPushButton>(page.ControlIds().calculate));
    EXPECT_EQ(Drawn(w.osc, w.kSamples), shown);
}

TEST(SlotChangesTest, SpectralIntervalOfAClosedFileIsNotCarriedToTheNext)
{
    // The next file: 1000 samples at 2000 kHz, its spectrum over its first half when it is
    // the first file opened.
    const std::vector<std::int16_t> next = Tone(1000, 150, 2000, 3000);
    std::vector<std::int32_t> firstHalf;
    {
        Windows fresh;
        fresh.Open(next);
        Click(fresh.frame->ViewBar()->item<QCheckBox>(CViewBar::IDC_FULLWIN[0]));
        ASSERT_EQ(fresh.frame->ProcMan().m_bWholeWindow[0], 0);
        firstHalf = fresh.frame->ProcMan().m_pSpectrum[0];
    }

    Windows w;
    w.Open(Tone(4000, 100, 2000, 1000));
    CViewBar& bar = *w.frame->ViewBar();
    CProcMan& pm = w.frame->ProcMan();
    Click(bar.item<QCheckBox>(CViewBar::IDC_FULLWIN[0]));
    // The interval dragged to 300 .. 1000 µs (samples 600 .. 2000) on the oscillogram.
    CPlotWnd* plot = w.osc->Plot();
    const auto pixel = [&](int sample) { return static_cast<int>(std::lround(sample * plot->width() / 4000.0)); };
    const int y = plot->height() / 2;
    const auto drag = [&](int from, int to) {
        Mouse(plot, QEvent::MouseMove, QPoint(pixel(from), y), Qt::NoButton);
        Mouse(plot, QEvent::MouseButtonPress, QPoint(pixel(from), y), Qt::LeftButton);
        Mouse(plot, QEvent::MouseMove, QPoint(pixel(to), y), Qt::LeftButton);
        Mouse(plot, QEvent::MouseButtonRelease, QPoint(pixel(to), y), Qt::NoButton);
    };
    drag(pm.m_nIntervalEnd[0], 2000);
    drag(pm.m_nIntervalBegin[0], 600);
    ASSERT_NEAR(pm.m_nIntervalBegin[0], 600, 10);
    ASSERT_NEAR(pm.m_nIntervalEnd[0], 2000, 10);

    w.frame->OnCommand(FrameCommands::Close1);
    w.frame->OnCommand(FrameCommands::Close2);
    OscFixture fx;
    fx.frames.push_back(FixtureFrame{0, 2000, next});
    fx.write(w.dir / "next.osc");
    w.names.push_back(w.dir / "next.osc");
    w.frame->OnCommand(FrameCommands::OpenOsc1);
    ASSERT_EQ(w.frame->Slot(0).path, w.dir / "next.osc");
    ASSERT_EQ(pm.m_bWholeWindow[0], 0) << "full win stays off";
    EXPECT_EQ(pm.m_nIntervalBegin[0], 0);
    EXPECT_EQ(pm.m_nIntervalEnd[0], 500);
    EXPECT_EQ(bar.itemText(CViewBar::IDC_SI_BEGIN[0]), "0.0");
    EXPECT_EQ(bar.itemText(CViewBar::IDC_SI_END[0]), "250.0");
    EXPECT_EQ(pm.m_pSpectrum[0], firstHalf) << "the spectrum over the new file's own interval";
}

TEST(SlotChangesTest, AveragedSlotGoesNeitherBackNorForward)
{
    ShellFixture f;
    f.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.frame.get()));
    ASSERT_TRUE(f.frame->DataFileOpen(f.WriteOsc("four.osc", 4)));
    CViewBar& bar = *f.frame->ViewBar();
    Click(bar.item<QToolButton>(CViewBar::IDC_NEXT[0]));
    ASSERT_EQ(bar.itemText(CViewBar::IDC_FRAME[0]), "2");
    DialogRunner::ScopedScript average("CWaveHeaderDlg", AverageEveryFrame);
    f.frame->OnCommand(FrameCommands::ShowHeader1);
    CProcMan& pm = f.frame->ProcMan();
    ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
    for (const int* ids : {CViewBar::IDC_FIRST, CViewBar::IDC_PREVIOUS, CViewBar::IDC_NEXT, CViewBar::IDC_LAST})
        EXPECT_FALSE(bar.item(ids[0])->isEnabled()) << ids[0];
    const std::vector<std::int32_t> averaged = pm.m_pSpectrum[0];
    for (const int* ids : {CViewBar::IDC_NEXT, CViewBar::IDC_LAST, CViewBar::IDC_FIRST, CViewBar::IDC_PREVIOUS}) {
        f.frame->OnCommand(ids[0]);
        EXPECT_EQ(pm.m_nState[0], CProcMan::StateAveraged) << ids[0];
        EXPECT_EQ(pm.m_pSpectrum[0], averaged) << ids[0];
    }
    EXPECT_EQ(bar.itemText(CViewBar::IDC_FRAME[0]), " ");
}

// The map of the frame shown before is cleared when the slot shows an average taken without
// maps, and so is its read-out.
TEST(SlotChangesTest, AverageTakenWithoutMapsReadsOutNoMapOfTheFrameBefore)
{
    Windows w;
    w.Open(Tone(2000, 100, 2000, 8000), 3);
    QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down); // wavelet
    ASSERT_TRUE(ReadsOutAMap(w.map->Plot()));
    DialogRunner::ScopedScript average("CWaveHeaderDlg", AverageEveryFrame);
    w.frame->OnCommand(FrameCommands::ShowHeader1);
    ASSERT_EQ(w.frame->ProcMan().m_nState[0], CProcMan::StateAveraged);
    EXPECT_FALSE(ReadsOutAMap(w.map->Plot()));
    w.frame->grab().save(RenderPath("kembra-averaged.png"));
}

} // namespace
