// Long computations stopped by the operator, as he meets them: an average stopped on the way
// is the average of the frames it added (signal, spectrum and map alike) and says so; a map
// stopped on the way leaves no map, says that it holds none, and what is saved then opens again.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>
#include <functional>

#include "DataWindowsSupport.h"
#include "FrameTableAnswers.h"
#include "KeyAtMapStart.h"
#include "common/RoundToInt.h"
#include "common/ui/CLoadProgressDlg.h"
#include "common/ui/DialogRunner.h"
#include "wave/analysis/StoredMapGrid.h"
#include "wave/files/FftFileReader.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/StatusBarProgress.h"
#include "wave/shell/dialogs/CAverageSpectraDlg.h"
#include "wave/shell/table/CWaveHeaderDlg.h"
#include "SaveRendering.h"

namespace stopped_computations {

using data_windows::Texts;
using data_windows::Tone;
using data_windows::Windows;

constexpr std::size_t kFrames = 6;
constexpr std::size_t kSamples = 2048;

// Frames that differ in tone, amplitude and offset, so that the mean of any number of them
// differs from the mean of one more or one fewer.
std::vector<std::vector<std::int16_t>> DifferentFrames()
{
    std::vector<std::vector<std::int16_t>> frames;
    for (std::size_t k = 0; k < kFrames; ++k) {
        std::vector<std::int16_t> s = Tone(kSamples, 40.0 + 25.0 * static_cast<double>(k), 2000, 1500.0 + 700.0 * k);
        for (std::int16_t& v : s)
            v = static_cast<std::int16_t>(v + 150 * static_cast<int>(k));
        frames.push_back(std::move(s));
    }
    return frames;
}

// What one frame shows when it is opened alone: its signal, spectrum and map.
struct FrameShown {
    std::vector<std::int16_t> samples;
    std::vector<std::int32_t> spectrum;
    std::vector<float> map;
    std::size_t mapColumns = 0;
};

// Each frame of OSC-1 in turn, through the view bar's frame commands.
std::vector<FrameShown> EachFrameShown(Windows& w)
{
    CProcMan& pm = w.frame->ProcMan();
    std::vector<FrameShown> shown;
    w.frame->OnCommand(FrameCommands::First1);
    for (std::size_t k = 0; k < kFrames; ++k) {
        if (k > 0)
            w.frame->OnCommand(FrameCommands::Next1);
        EXPECT_EQ(pm.m_nCurFrame[0], k);
        const TfMap& map = pm.m_pMap[0];
        shown.push_back({pm.m_pSamples[0], pm.m_pSpectrum[0],
                         std::vector<float>(map.Data(), map.Data() + map.Cells()), map.Columns()});
    }
    return shown;
}

// The means over the first k frames, as the averaging divides them.
FrameShown MeanOfFirst(const std::vector<FrameShown>& frames, std::size_t k)
{
    FrameShown mean;
    mean.samples.resize(frames.front().samples.size());
    mean.spectrum.resize(frames.front().spectrum.size());
    mean.map.assign(frames.front().map.size(), 0.0f);
    mean.mapColumns = frames.front().mapColumns;
    for (std::size_t i = 0; i < mean.samples.size(); ++i) {
        std::int64_t sum = 0;
        for (std::size_t j = 0; j < k; ++j)
            sum += frames[j].samples[i];
        mean.samples[i] = static_cast<std::int16_t>(RoundToInt(static_cast<double>(sum) / static_cast<double>(k)));
    }
    for (std::size_t i = 0; i < mean.spectrum.size(); ++i) {
        std::int64_t sum = 0;
        for (std::size_t j = 0; j < k; ++j)
            sum += frames[j].spectrum[i];
        mean.spectrum[i] = RoundToInt(static_cast<double>(sum) / static_cast<double>(k));
    }
    for (std::size_t j = 0; j < k; ++j)
        for (std::size_t i = 0; i < mean.map.size(); ++i)
            mean.map[i] += frames[j].map[i];
    const float scale = 1.0f / static_cast<float>(k);
    for (float& v : mean.map)
        v *= scale;
    return mean;
}

CLoadProgressDlg* ShownProgressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dlg = qobject_cast<CLoadProgressDlg*>(w); dlg && dlg->isVisible())
            return dlg;
    return nullptr;
}

// Down (or, counted negative, Up) presses in the view bar's map type of OSC-1.
void ChooseMapType(Windows& w, int presses)
{
    auto* box = w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]);
    for (int i = 0; i < std::abs(presses); ++i)
        QTest::keyClick(box, presses > 0 ? Qt::Key_Down : Qt::Key_Up);
}

std::string AverageCaption(std::size_t frames, const char* kind)
{
    return "1. Average of " + std::to_string(frames) + " frames - " + kind;
}

struct StopCase {
    const char* name;
    std::size_t escapeAt;  // Escape typed as the map of frame escapeAt (from 1) begins
    bool toFrame;          // typed to the main frame (the running map's own Escape), not the progress window
    int answer;            // to "Complete the operation?"
    std::size_t averaged;  // frames the average is made of
};

class StoppedAverage : public ::testing::TestWithParam<StopCase> {};

// Escape while the average of six frames and their wavelet maps runs: "Complete the
// operation?"; Yes ends it with the frames added so far, No goes on to the end. What is shown
// and saved is the mean over exactly those frames, and every caption and the saved count say
// how many they are.
TEST_P(StoppedAverage, IsTheMeanOfTheFramesAddedAndSaysHowMany)
{
    const StopCase& c = GetParam();
    Windows w;
    FrameTableAnswers header(AverageSpectraAndMaps);
    // Wavelet lines 25 kHz apart: a map of 20 rows keeps the saved files small.
    w.settings.tf.FreqResolution = 25;
    w.OpenFrames(DifferentFrames());
    ChooseMapType(w, 1);
    CProcMan& pm = w.frame->ProcMan();
    ASSERT_EQ(pm.m_nMapType[0], TfSettings::MapWavelet);
    const std::vector<FrameShown> frames = EachFrameShown(w);
    ASSERT_GT(frames.front().map.size(), 0u);

    w.prompt.queueAnswer(c.answer);
    std::string caption;
    std::string text;
    // The maps counted are the averaging's: those begun under its progress window.
    KeyAtMapStart escape(
        pm, c.escapeAt,
        [&] {
            CLoadProgressDlg* dlg = ShownProgressWindow();
            caption = dlg->windowTitle().toStdString();
            text = dlg->item<QLabel>(CLoadProgressDlg::IDC_TEXT)->text().toStdString();
            QTest::keyClick(c.toFrame ? static_cast<QWidget*>(w.frame.get()) : dlg, Qt::Key_Escape);
        },
        [] { return ShownProgressWindow() != nullptr; });
    header.Averaging([&] {
        w.frame->OnCommand(FrameCommands::ShowHeader1);
    });
    ASSERT_GE(escape.Begun(), c.escapeAt);
    EXPECT_EQ(caption, "Averaging...");
    EXPECT_EQ(text, "OSC frame № " + std::to_string(c.escapeAt));
    ASSERT_EQ(w.prompt.count(), 1u) << "one question, once";
    EXPECT_EQ(w.prompt.questions()[0].text, "Complete the operation?");
    EXPECT_EQ(ShownProgressWindow(), nullptr);
    ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);

    const FrameShown mean = MeanOfFirst(frames, c.averaged);
    EXPECT_EQ(pm.m_nAveragedFrames[0], c.averaged);
    EXPECT_EQ(std::vector<std::int16_t>(pm.m_pSamples[0].begin(), pm.m_pSamples[0].end()), mean.samples);
    EXPECT_EQ(pm.m_pSpectrum[0], mean.spectrum);
    ASSERT_EQ(pm.m_pMap[0].Columns(), mean.mapColumns);
    ASSERT_EQ(pm.m_pMap[0].Cells(), mean.map.size());
    std::size_t cellsOff = 0;
    for (std::size_t i = 0; i < mean.map.size(); ++i)
        cellsOff += std::abs(pm.m_pMap[0].Data()[i] - mean.map[i]) > 1e-5f * std::max(1.0f, mean.map[i]) ? 1 : 0;
    EXPECT_EQ(cellsOff, 0u) << "map cells that are not the mean of the frames added";
    EXPECT_EQ(w.osc->CaptionText(), AverageCaption(c.averaged, "Shared Digital Oscilloscope:  ADC Scale/Time,mks"));
    EXPECT_EQ(w.spectrum->CaptionText(), AverageCaption(c.averaged, "Spectral power: (J*1e-26/kHz)^1/2 / kHz"));
    EXPECT_EQ(w.map->CaptionText(), AverageCaption(c.averaged, "Wavelet-spectrogram: Frequency,kHz / Time,mks"));
    w.frame->grab().save(RenderPath(QString("kembra-stopped-average-%1.png").arg(c.name)));

    // Saved, the spectrum file counts those frames and holds that spectrum and map; opened
    // again beside it, it says the same.
    w.names.push_back(w.dir / "average.fft");
    w.frame->OnCommand(FrameCommands::SaveFft1);
    FftFileContents saved;
    ASSERT_EQ(FftFileReader::Read(w.dir / "average.fft", &StoredMapGrid::Rows, saved), OscError::None);
    EXPECT_EQ(saved.header.averagedFrames, c.averaged);
    EXPECT_EQ(saved.header.mapType, static_cast<std::uint32_t>(TfSettings::MapWavelet));
    EXPECT_EQ(saved.spectrum, pm.m_pSpectrum[0]);
    w.names.push_back(w.dir / "average.fft");
    w.frame->OnCommand(FrameCommands::OpenFft2);
    ASSERT_EQ(pm.m_nState[1], CProcMan::StateSpectrum);
    EXPECT_EQ(w.frame->DataWindows()->Map(1)->CaptionText(),
              "2. Average of " + std::to_string(c.averaged) + " frames - Wavelet-spectrogram: Frequency,kHz / Time,mks");
    EXPECT_EQ(w.prompt.count(), 1u) << w.prompt.questions().back().text;
    // The second file leaves the first as it was.
    EXPECT_EQ(pm.m_nAveragedFrames[0], c.averaged);
    EXPECT_EQ(w.osc->CaptionText(), AverageCaption(c.averaged, "Shared Digital Oscilloscope:  ADC Scale/Time,mks"));
    EXPECT_EQ(w.map->CaptionText(), AverageCaption(c.averaged, "Wavelet-spectrogram: Frequency,kHz / Time,mks"));

    // The recording opened again and averaged again, left to run: all of its frames.
    header.Averaging([&] {
        w.names.push_back(w.dir / "frames.osc");
        w.frame->OnCommand(FrameCommands::OpenOsc1);
    });
    ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
    EXPECT_EQ(pm.m_nAveragedFrames[0], kFrames);
    EXPECT_EQ(pm.m_pSpectrum[0], MeanOfFirst(frames, kFrames).spectrum);
    EXPECT_EQ(w.map->CaptionText(), AverageCaption(kFrames, "Wavelet-spectrogram: Frequency,kHz / Time,mks"));
    EXPECT_EQ(w.prompt.count(), 1u);

    // Opened once more without averaging: its first frame, and no caption speaks of an average.
    w.names.push_back(w.dir / "frames.osc");
    w.frame->OnCommand(FrameCommands::OpenOsc1);
    ASSERT_EQ(pm.m_nState[0], CProcMan::StateFrame);
    EXPECT_EQ(pm.m_pSpectrum[0], frames.front().spectrum);
    EXPECT_EQ(w.osc->CaptionText(), "1. Shared Digital Oscilloscope:  ADC Scale/Time,mks");
    EXPECT_EQ(w.map->CaptionText(), "1. Wavelet-spectrogram: Frequency,kHz / Time,mks");
}

// The map of the first frame stopped and the stop confirmed: no frame was added, and nothing
// says otherwise. The signal and spectrum are empty, the count is 0, there is no map and its
// window says the computation stopped; the spectrum file saved then counts no frame and opens.
TEST(StoppedAverageBeforeItsFirstFrame, AddsNoFrameAndHoldsNoMap)
{
    Windows w;
    FrameTableAnswers header(AverageSpectraAndMaps);
    w.settings.tf.FreqResolution = 25;
    w.OpenFrames(DifferentFrames());
    ChooseMapType(w, 1);
    CProcMan& pm = w.frame->ProcMan();
    ASSERT_EQ(pm.m_nMapType[0], TfSettings::MapWavelet);

    w.prompt.queueAnswer(plat::IDYES);
    {
        KeyAtMapStart escape(
            pm, 1, [&] { QTest::keyClick(w.frame.get(), Qt::Key_Escape); },
            [] { return ShownProgressWindow() != nullptr; });
        header.Averaging([&] {
            w.frame->OnCommand(FrameCommands::ShowHeader1);
        });
        ASSERT_EQ(escape.Begun(), 1u);
    }
    ASSERT_EQ(w.prompt.count(), 1u);
    EXPECT_EQ(w.prompt.questions()[0].text, "Complete the operation?");
    ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
    EXPECT_EQ(pm.m_nAveragedFrames[0], 0u);
    EXPECT_TRUE(std::all_of(pm.m_pSamples[0].begin(), pm.m_pSamples[0].end(), [](std::int16_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(pm.m_pSpectrum[0].begin(), pm.m_pSpectrum[0].end(), [](std::int32_t v) { return v == 0; }));
    EXPECT_TRUE(pm.m_pMap[0].Empty());
    EXPECT_EQ(w.osc->CaptionText(), AverageCaption(0, "Shared Digital Oscilloscope:  ADC Scale/Time,mks"));
    EXPECT_EQ(w.spectrum->CaptionText(), AverageCaption(0, "Spectral power: (J*1e-26/kHz)^1/2 / kHz"));
    EXPECT_EQ(w.map->CaptionText(), "1. Spectrogram: Frequency,kHz / Time,mks");
    const std::vector<std::string> texts = Texts(w.map->Plot());
    for (const char* line : {"No map:", "computation stopped"})
        EXPECT_TRUE(std::find(texts.begin(), texts.end(), line) != texts.end()) << line;
    w.frame->grab().save(RenderPath("kembra-stopped-average-before-first-frame.png"));

    w.names.push_back(w.dir / "none.fft");
    w.frame->OnCommand(FrameCommands::SaveFft1);
    FftFileContents saved;
    ASSERT_EQ(FftFileReader::Read(w.dir / "none.fft", &StoredMapGrid::Rows, saved), OscError::None);
    EXPECT_EQ(saved.header.averagedFrames, 0u);
    EXPECT_EQ(saved.header.mapType, 0u);
    w.names.push_back(w.dir / "none.fft");
    w.frame->OnCommand(FrameCommands::OpenFft2);
    EXPECT_EQ(w.prompt.count(), 1u) << w.prompt.questions().back().text;
    EXPECT_EQ(pm.m_nState[1], CProcMan::StateSpectrum);
    // Opened again, the file says that it holds no frame.
    EXPECT_EQ(w.frame->DataWindows()->Spectrum(1)->CaptionText(),
              AverageCaption(0, "Spectral power: (J*1e-26/kHz)^1/2 / kHz").replace(0, 1, "2"));

    // File > Average over two such files: refused, with the reason, and nothing written.
    w.names.push_back(w.dir / "none-again.fft");
    w.frame->OnCommand(FrameCommands::SaveFft1);
    int averaged = -1;
    DialogRunner::ScopedScript averaging("CAverageSpectraDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CAverageSpectraDlg&>(d);
        w.names.insert(w.names.end(), {w.dir / "none.fft", w.dir / "none-again.fft", w.dir / "both.fft"});
        dlg.OnAdd();
        dlg.OnAdd();
        dlg.OnBrowse();
        averaged = DialogRunner::pressOk(d);
        return DialogRunner::pressCancel(d);
    });
    w.frame->OnCommand(FrameCommands::Average);
    EXPECT_EQ(averaged, 0) << "the dialog stays open";
    ASSERT_EQ(w.prompt.count(), 2u);
    EXPECT_EQ(w.prompt.questions()[1].text, "The spectrum files hold no frame: there is nothing to average.");
    EXPECT_FALSE(std::filesystem::exists(w.dir / "both.fft"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StoppedAverage,
    ::testing::Values(StopCase{"yesAtFrame3", 3, false, plat::IDYES, 3},
                      StopCase{"yesAtFrame5", 5, false, plat::IDYES, 5},
                      StopCase{"no", 3, false, plat::IDNO, kFrames},
                      // The map of frame 3 stopped: that frame is not added.
                      StopCase{"mapStoppedYes", 3, true, plat::IDYES, 2},
                      // Declined, frame 3's map is made again and the average goes on.
                      StopCase{"mapStoppedNo", 3, true, plat::IDNO, kFrames}),
    [](const auto& info) { return std::string(info.param.name); });

struct MapCase {
    const char* name;
    int presses;        // Down presses in the view bar's map type from "none"
    const char* kind;   // the caption of the map once computed
};

class StoppedMap : public ::testing::TestWithParam<MapCase> {};

// Escape while a frame's map is computed: the window says it holds no map (no kind in its
// caption, no read-out of a grid, a line that the map was stopped), a spectrum file saved then
// has no map type and opens again; the map made afterwards is saved and read back whole.
TEST_P(StoppedMap, LeavesNoMapAndTheSavedFileOpensAgain)
{
    const MapCase& c = GetParam();
    Windows w;
    w.settings.tf.FreqResolution = 25;
    w.Open(Tone(2048, 100, 2000, 6000));
    CProcMan& pm = w.frame->ProcMan();
    ChooseMapType(w, c.presses - 1);
    {
        // Escape as the map begins: the status bar's progress takes it and stops the map.
        KeyAtMapStart escape(pm, 1, [&] { QTest::keyClick(w.frame.get(), Qt::Key_Escape); });
        ChooseMapType(w, 1);
        ASSERT_EQ(escape.Begun(), 1u);
    }
    ASSERT_EQ(pm.m_nMapType[0], c.presses);
    EXPECT_EQ(w.prompt.count(), 0u);
    EXPECT_EQ(w.map->CaptionText(), "1. Spectrogram: Frequency,kHz / Time,mks");
    const std::vector<std::string> texts = Texts(w.map->Plot());
    for (const char* line : {"No map:", "computation stopped"})
        EXPECT_TRUE(std::find(texts.begin(), texts.end(), line) != texts.end()) << line;
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("F = "); }))
        << "a read-out of the grid of a map not there";
    w.frame->grab().save(RenderPath(QString("kembra-stopped-map-%1.png").arg(c.name)));

    w.names.push_back(w.dir / "stopped.fft");
    w.frame->OnCommand(FrameCommands::SaveFft1);
    FftFileContents saved;
    ASSERT_EQ(FftFileReader::Read(w.dir / "stopped.fft", &StoredMapGrid::Rows, saved), OscError::None);
    EXPECT_EQ(saved.header.mapType, 0u);
    EXPECT_EQ(saved.header.mapBytes, 0u);
    w.names.push_back(w.dir / "stopped.fft");
    w.frame->OnCommand(FrameCommands::OpenFft2);
    EXPECT_EQ(w.prompt.count(), 0u) << w.prompt.questions().front().text;
    ASSERT_EQ(pm.m_nState[1], CProcMan::StateSpectrum);
    EXPECT_EQ(pm.m_pSpectrum[1], pm.m_pSpectrum[0]);

    // The map chosen again is computed whole, saved and read back whole.
    ChooseMapType(w, -1);
    ChooseMapType(w, 1);
    ASSERT_FALSE(pm.m_pMap[0].Empty());
    EXPECT_EQ(w.map->CaptionText(), std::string("1. ") + c.kind);
    w.names.push_back(w.dir / "whole.fft");
    w.frame->OnCommand(FrameCommands::SaveFft1);
    ASSERT_EQ(FftFileReader::Read(w.dir / "whole.fft", &StoredMapGrid::Rows, saved), OscError::None);
    EXPECT_EQ(saved.header.mapType, static_cast<std::uint32_t>(c.presses));
    EXPECT_GT(saved.header.mapBytes, 0u);
    EXPECT_EQ(saved.mapMax, pm.m_fMapMax[0]);
    w.names.push_back(w.dir / "whole.fft");
    w.frame->OnCommand(FrameCommands::OpenFft2);
    EXPECT_EQ(w.prompt.count(), 0u) << w.prompt.questions().front().text;
    EXPECT_EQ(pm.m_nMapType[1], c.presses);
    EXPECT_EQ(w.frame->DataWindows()->Map(1)->CaptionText(), std::string("2. ") + c.kind);
}

// Export-1 > Spectrogram after a stopped map: there is no map to export, the analyst is told
// so, and no file is asked for or written; the map made again exports its rows.
TEST(StoppedMapExport, SaysThereIsNoMapAndWritesNoFile)
{
    Windows w;
    w.Open(Tone(2048, 100, 2000, 6000));
    CProcMan& pm = w.frame->ProcMan();
    ChooseMapType(w, 1);
    {
        KeyAtMapStart escape(pm, 1, [&] { QTest::keyClick(w.frame.get(), Qt::Key_Escape); });
        ChooseMapType(w, 1);
        ASSERT_EQ(escape.Begun(), 1u);
    }
    ASSERT_EQ(pm.m_nMapType[0], TfSettings::MapChoiWilliams);
    ASSERT_TRUE(pm.m_pMap[0].Empty());
    const std::filesystem::path text = w.dir / "stopped.txt";
    w.names.push_back(text);
    w.frame->OnCommand(FrameCommands::ExportSpectrogram1);
    ASSERT_EQ(w.prompt.count(), 1u);
    EXPECT_EQ(w.prompt.questions()[0].text, "There is no map to export: its computation was stopped.");
    EXPECT_FALSE(std::filesystem::exists(text));
    EXPECT_EQ(w.names.size(), 1u) << "a file name was asked for";

    ChooseMapType(w, -1);
    ChooseMapType(w, 1);
    ASSERT_FALSE(pm.m_pMap[0].Empty());
    w.frame->OnCommand(FrameCommands::ExportSpectrogram1);
    EXPECT_EQ(w.prompt.count(), 1u);
    ASSERT_TRUE(std::filesystem::exists(text));
    EXPECT_GT(std::filesystem::file_size(text), 1000u) << "the map's rows";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StoppedMap,
    ::testing::Values(MapCase{"wavelet", 1, "Wavelet-spectrogram: Frequency,kHz / Time,mks"},
                      MapCase{"choiWilliams", 2, "Choi-Williams: Frequency,kHz / Time,mks"},
                      MapCase{"wigner", 3, "Wigner: Frequency,kHz / Time,mks"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace stopped_computations
