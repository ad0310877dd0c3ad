// The average of a file's selected frames as the operator meets it: the averaged spectrum and
// signal are the means of what each frame showed, and the correlations shown beside it come
// from the plots on the screen.
#include <QAbstractButton>
#include <QComboBox>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "DataWindowsSupport.h"
#include "FrameTableAnswers.h"
#include "common/RoundToInt.h"
#include "wave/analysis/SignalCorrelation.h"
#include "wave/analysis/Spectrum.h"
#include "wave/analysis/StoredMapGrid.h"
#include "wave/files/FftFileReader.h"
#include "common/ui/DialogRunner.h"
#include "wave/shell/CFrameNumEdit.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/datawnd/CCorrelWnd.h"
#include "wave/shell/table/CWaveHeaderDlg.h"
#include "ActivateWindow.h"
#include "SaveRendering.h"

namespace {

using data_windows::Tone;
using data_windows::Windows;

// A tone riding on a frame's own offset, as recorded by an input whose zero drifts.
std::vector<std::int16_t> OffsetTone(double kHz, double amplitude, int offset)
{
    std::vector<std::int16_t> s = Tone(2048, kHz, 2000, amplitude);
    for (std::int16_t& v : s)
        v = static_cast<std::int16_t>(v + offset);
    return s;
}

std::vector<std::vector<std::int16_t>> DriftingFrames()
{
    return {OffsetTone(50, 3000, 1800), OffsetTone(50, 2000, -900), OffsetTone(120, 2500, 2400)};
}

template <typename T>
std::vector<std::int32_t> MeanOf(const std::vector<std::vector<T>>& shown)
{
    std::vector<std::int32_t> mean(shown.front().size());
    for (std::size_t i = 0; i < mean.size(); ++i) {
        std::int64_t sum = 0;
        for (const auto& frame : shown)
            sum += frame[i];
        mean[i] = RoundToInt(static_cast<double>(sum) / static_cast<double>(shown.size()));
    }
    return mean;
}

struct AverageCase {
    const char* name;
    int windowKind; // the view bar's spectral window: 0 rectangular, 1 Hann
};

class AveragedSpectrum : public ::testing::TestWithParam<AverageCase> {};

TEST_P(AveragedSpectrum, IsTheMeanOfTheFramesSpectraBinByBin)
{
    Windows w;
    w.OpenFrames(DriftingFrames());
    CProcMan& pm = w.frame->ProcMan();
    if (GetParam().windowKind != pm.m_nWindowKind[0]) {
        CViewBar& bar = *w.frame->ViewBar();
        QTest::keyClick(bar.item<QComboBox>(CViewBar::IDC_WINDOW[0]), GetParam().windowKind ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(pm.m_nWindowKind[0], GetParam().windowKind);
    }
    w.frame->OnCommand(FrameCommands::First1);
    std::vector<std::vector<std::int32_t>> spectra;
    std::vector<std::vector<std::int16_t>> shownSignals;
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            w.frame->OnCommand(FrameCommands::Next1);
        ASSERT_EQ(pm.m_nCurFrame[0], static_cast<std::uint32_t>(k));
        spectra.push_back(pm.m_pSpectrum[0]);
        shownSignals.push_back(pm.m_pSamples[0]);
    }

    DialogRunner::ScopedScript average("CWaveHeaderDlg", AverageSpectra);
    w.frame->OnCommand(FrameCommands::ShowHeader1);
    ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
    const std::vector<std::int32_t> expected = MeanOf(spectra);
    EXPECT_EQ(pm.m_pSpectrum[0][0], expected[0]) << "bin 0";
    EXPECT_EQ(pm.m_pSpectrum[0], expected);
    EXPECT_EQ(std::vector<std::int32_t>(pm.m_pSamples[0].begin(), pm.m_pSamples[0].end()), MeanOf(shownSignals))
        << "the oscillogram shows the mean of the shownSignals the frames showed";
    const std::int32_t peak = *std::max_element(expected.begin() + 1, expected.end());
    EXPECT_EQ(pm.m_dSpectrumMax[0], static_cast<double>(peak));
    w.frame->grab().save(RenderPath(QString("kembra-averaged-%1.png").arg(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(SpectralWindows, AveragedSpectrum,
                         ::testing::Values(AverageCase{"rectangular", 0}, AverageCase{"hann", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Saved through Save FFT-1, a spectrum file says how many frames it averages, so that
// averaging spectrum files later weighs it by them: 1 for a frame, 3 for the average of three,
// 1 again for a frame of the file opened anew.
TEST(AveragedViewTest, SavedSpectrumRecordsTheFramesItAverages)
{
    Windows w;
    FrameTableAnswers header(AverageSpectra);
    w.OpenFrames(DriftingFrames());
    CProcMan& pm = w.frame->ProcMan();
    struct Saved {
        const char* name;
        std::uint32_t frames;
        std::function<void()> before;
    };
    const std::vector<Saved> steps = {
        {"frame.fft", 1, [] {}},
        {"averaged.fft", 3, [&] {
             header.Averaging([&] {
                 w.frame->OnCommand(FrameCommands::ShowHeader1);
             });
             ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
         }},
        {"reopened.fft", 1, [&] {
             w.names.push_back(w.dir / "frames.osc");
             w.frame->OnCommand(FrameCommands::OpenOsc1);
             ASSERT_EQ(pm.m_nState[0], CProcMan::StateFrame);
         }},
    };
    for (const Saved& saved : steps) {
        saved.before();
        w.names.push_back(w.dir / saved.name);
        w.frame->OnCommand(FrameCommands::SaveFft1);
        FftFileContents c;
        ASSERT_EQ(FftFileReader::Read(w.dir / saved.name, &StoredMapGrid::Rows, c), OscError::None) << saved.name;
        EXPECT_EQ(c.header.averagedFrames, saved.frames) << saved.name;
        EXPECT_EQ(c.spectrum, pm.m_pSpectrum[0]) << saved.name;
    }
    EXPECT_EQ(w.prompt.count(), 0u);
}

std::string Fixed3(double v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

std::int32_t LargestMagnitude(const CPlotWnd& plot)
{
    std::int32_t peak = 0;
    for (std::int32_t v : plot.m_pSeriesY)
        peak = std::max(peak, std::abs(v));
    return peak;
}

// R spec. read from the two spectrum plots on the screen, over the correlation band.
double SpectrumPlotsCorrelation(const CProcMan& pm, const CPlotWnd& a, const CPlotWnd& b)
{
    const TAG_SDO_WAVE& first = pm.m_pFrames[0].front().wave;
    const double df = Spectrum::GetFreqStep(first.samples, first.rateKHz);
    const double lo = std::ceil(pm.m_nMinFreqCorrHz / df);
    const double hi = std::min(std::floor(pm.m_nMaxFreqCorrHz / df), 65536.0);
    std::vector<float> x(a.m_pSeriesY.begin(), a.m_pSeriesY.end());
    std::vector<float> y(b.m_pSeriesY.begin(), b.m_pSeriesY.end());
    return SignalCorrelation::CorrCoef(x.data(), y.data(), static_cast<unsigned>(lo), static_cast<int>(hi - lo));
}

// The order: OSC-1 averaged first, a frame of another recording then opened into
// OSC-2, both correlations switched on. Each window says what it shows (the average of three
// frames, a frame), and each figure of the view bar is read from the plot beside it.
TEST(AveragedViewTest, WhatIsShownSaysWhatItIsAndTheFiguresComeFromThePlots)
{
    Windows w;
    FrameTableAnswers header(AverageSpectra);
    w.OpenFrames(DriftingFrames());
    EXPECT_EQ(w.osc->CaptionText(), "1. Shared Digital Oscilloscope:  ADC Scale/Time,mks");
    header.Averaging([&] {
        w.frame->OnCommand(FrameCommands::ShowHeader1);
    });
    CProcMan& pm = w.frame->ProcMan();
    ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
    EXPECT_EQ(w.osc->CaptionText(), "1. Average of 3 frames - Shared Digital Oscilloscope:  ADC Scale/Time,mks");
    EXPECT_EQ(w.spectrum->CaptionText(), "1. Average of 3 frames - Spectral power: (J*1e-26/kHz)^1/2 / kHz");

    OscFixture second;
    second.frames.push_back(FixtureFrame{0, 2000, OffsetTone(50, 2500, 300)});
    second.frames.push_back(FixtureFrame{0, 2000, OffsetTone(120, 2500, 300)});
    w.names.push_back(w.dir / "second.osc");
    second.write(w.names.back());
    w.frame->OnCommand(FrameCommands::OpenOsc2);
    ASSERT_EQ(pm.m_nState[1], CProcMan::StateFrame);
    CViewBar& bar = *w.frame->ViewBar();
    for (int id : {CViewBar::IDC_CORR_FULL, CViewBar::IDC_CORR_INTERVAL}) {
        auto* box = bar.item<QAbstractButton>(id);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    ASSERT_TRUE(pm.m_bCorrFull && pm.m_bCorrInterval);
    EXPECT_EQ(w.frame->DataWindows()->Osc(1)->CaptionText(), "2. Shared Digital Oscilloscope:  ADC Scale/Time,mks");

    // Each frame of OSC-2 in turn: the plots and the figures beside them agree.
    for (int frame = 0; frame < 2; ++frame) {
        if (frame > 0)
            w.frame->OnCommand(FrameCommands::Next2);
        SCOPED_TRACE(frame);
        const CPlotWnd& full = *w.frame->DataWindows()->Correl(0)->Plot();
        const CPlotWnd& interval = *w.frame->DataWindows()->Correl(1)->Plot();
        EXPECT_GT(LargestMagnitude(full), 0) << "the correlation plot is blank";
        EXPECT_GT(LargestMagnitude(interval), 0) << "the interval correlation plot is blank";
        EXPECT_EQ(bar.itemText(CViewBar::IDC_R_SIGNAL), Fixed3(LargestMagnitude(full) * 0.001));
        EXPECT_EQ(bar.itemText(CViewBar::IDC_R_SPECTRUM),
                  Fixed3(SpectrumPlotsCorrelation(pm, *w.spectrum->Plot(), *w.frame->DataWindows()->Spectrum(1)->Plot())));
    }
    w.frame->grab().save(RenderPath("kembra-averaged-beside-a-frame.png"));

    // Kept as a spectrum file and opened again, the average still says what it is.
    w.names.push_back(w.dir / "average.fft");
    w.frame->OnCommand(FrameCommands::SaveFft1);
    w.names.push_back(w.dir / "average.fft");
    w.frame->OnCommand(FrameCommands::OpenFft2);
    ASSERT_EQ(pm.m_nState[1], CProcMan::StateSpectrum);
    EXPECT_EQ(w.frame->DataWindows()->Spectrum(1)->CaptionText(),
              "2. Average of 3 frames - Spectral power: (J*1e-26/kHz)^1/2 / kHz");
    EXPECT_EQ(w.frame->DataWindows()->Osc(1)->CaptionText(), "2. Shared Digital Oscilloscope:  ADC Scale/Time,mks")
        << "a spectrum file holds no signal";
    // Closed, the file's windows say no more than their kind.
    w.frame->OnCommand(FrameCommands::Close1);
    EXPECT_EQ(w.osc->CaptionText(), "1. Shared Digital Oscilloscope:  ADC Scale/Time,mks");
    EXPECT_EQ(w.prompt.count(), 0u) << (w.prompt.count() ? w.prompt.questions().front().text : "");
}

// With a second file open and the whole-frame correlation on, the plot of the correlation
// shows the function whose largest magnitude the view bar reads as R sign.
TEST(AveragedViewTest, CorrelationPlotShowsTheFunctionRSignReads)
{
    Windows w;
    w.OpenFrames(DriftingFrames());
    OscFixture second;
    second.frames.push_back(FixtureFrame{0, 2000, OffsetTone(50, 2500, 300)});
    const auto path = w.dir / "second.osc";
    second.write(path);
    w.frame->SetTargetSlot(1);
    ASSERT_TRUE(w.frame->DataFileOpen(path));
    CViewBar& bar = *w.frame->ViewBar();
    auto* full = bar.item<QAbstractButton>(CViewBar::IDC_CORR_FULL);
    ASSERT_NE(full, nullptr);
    // Near the left edge: a check box takes clicks on its box and its text only.
    QTest::mouseClick(full, Qt::LeftButton, {}, QPoint(8, full->height() / 2));
    CProcMan& pm = w.frame->ProcMan();
    ASSERT_TRUE(pm.m_bCorrFull);

    DialogRunner::ScopedScript average("CWaveHeaderDlg", AverageSpectra);
    w.frame->OnCommand(FrameCommands::ShowHeader1);
    ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
    CCorrelWnd* correl = w.frame->DataWindows()->Correl(0);
    ASSERT_NE(correl, nullptr);
    const auto& y = correl->Plot()->m_pSeriesY;
    std::int32_t peak = 0;
    for (std::int32_t v : y)
        peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0) << "the correlation plot is blank";
    EXPECT_DOUBLE_EQ(peak * 0.001, pm.m_dCorrSignal);
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", peak * 0.001);
    EXPECT_EQ(bar.itemText(CViewBar::IDC_R_SIGNAL), text);
    w.frame->grab().save(RenderPath("kembra-averaged-correlation.png"));
}

struct KeyCase {
    const char* name;
    bool inFrameBox;      // the key typed in OSC-1's "Frame" box, clicked first; else where the keyboard is
    const char* typed;    // typed before Return
    bool averageStays;
    const char* told = ""; // the message the box gives, empty when none
};

class KeysAfterAnAverage : public ::testing::TestWithParam<KeyCase> {};

// After Average spectra and Average spectrogram, the keyboard is not in OSC-1's "Frame" box:
// a Return meant for a question that did not come, or a Return in that box with nothing typed,
// leaves the average as it was (captions, count, map), and so does text that is no frame
// number, which the box says. A frame number typed there and confirmed shows that frame, as
// the analyst asked.
TEST_P(KeysAfterAnAverage, LeaveTheAverageOnlyWhenAFrameNumberIsTyped)
{
    const KeyCase& c = GetParam();
    Windows w;
    FrameTableAnswers header(AverageSpectraAndMaps);
    w.settings.tf.FreqResolution = 25;
    w.OpenFrames(DriftingFrames());
    CProcMan& pm = w.frame->ProcMan();
    CViewBar& bar = *w.frame->ViewBar();
    QTest::keyClick(bar.item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down);
    ASSERT_EQ(pm.m_nMapType[0], TfSettings::MapWavelet);
    ASSERT_TRUE(ActivateForTest(*w.frame));

    header.Averaging([&] {
        w.frame->OnCommand(FrameCommands::ShowHeader1);
    });
    ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
    ASSERT_TRUE(pm.m_bMapAveraged[0]);
    const float mapMax = pm.m_fMapMax[0];
    const std::string osc = w.osc->CaptionText();
    const std::string map = w.map->CaptionText();
    ASSERT_EQ(osc, "1. Average of 3 frames - Shared Digital Oscilloscope:  ADC Scale/Time,mks");
    ASSERT_EQ(map, "1. Average of 3 frames - Wavelet-spectrogram: Frequency,kHz / Time,mks");

    // The keyboard comes back to the frame once the progress window has gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w.frame.get(); }, 10000));
    QApplication::processEvents();
    auto* frameBox = bar.item<CFrameNumEdit>(CViewBar::IDC_FRAME[0]);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_FALSE(qobject_cast<CFrameNumEdit*>(focus))
        << "the keyboard is in the \"Frame\" box of OSC-" << (focus == frameBox ? 1 : 2);
    if (c.inFrameBox) {
        QTest::mouseClick(frameBox, Qt::LeftButton);
        ASSERT_TRUE(FocusForTest(*frameBox));
        focus = frameBox;
    }
    const std::string boxBefore = bar.itemText(CViewBar::IDC_FRAME[0]);
    QTest::keyClicks(focus ? focus : w.frame.get(), c.typed);
    QTest::keyClick(focus ? focus : w.frame.get(), Qt::Key_Return);
    QApplication::processEvents();
    w.frame->grab().save(RenderPath(QString("kembra-keys-after-average-%1.png").arg(c.name)));
    if (*c.told) {
        ASSERT_EQ(w.prompt.count(), 1u);
        EXPECT_EQ(w.prompt.questions().front().text, c.told);
        EXPECT_EQ(bar.itemText(CViewBar::IDC_FRAME[0]), boxBefore) << "the box keeps text that moved nothing";
    } else {
        EXPECT_EQ(w.prompt.count(), 0u) << (w.prompt.count() ? w.prompt.questions().front().text : "");
    }
    if (!c.averageStays) {
        EXPECT_EQ(pm.m_nState[0], CProcMan::StateFrame);
        EXPECT_EQ(pm.m_nCurFrame[0], 1u);
        EXPECT_EQ(w.osc->CaptionText(), "1. Shared Digital Oscilloscope:  ADC Scale/Time,mks");
        return;
    }
    EXPECT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
    EXPECT_EQ(pm.m_nAveragedFrames[0], 3u);
    EXPECT_EQ(pm.m_fMapMax[0], mapMax);
    EXPECT_EQ(w.osc->CaptionText(), osc);
    EXPECT_EQ(w.map->CaptionText(), map);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysAfterAnAverage,
    ::testing::Values(KeyCase{"strayReturn", false, "", true}, KeyCase{"returnInTheFrameBox", true, "", true},
                      KeyCase{"frameNumberTyped", true, "2", false},
                      KeyCase{"letterTyped", true, "x", true, "Please enter an integer."},
                      KeyCase{"numberAndLetterTyped", true, "2x", true, "Please enter an integer."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
