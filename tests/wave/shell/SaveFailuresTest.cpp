// Every kind of save the operator starts, onto a disk that fills during it: one box names the
// file and the cause, "File <path> : write error - disk full", and nothing of the failed save
// is left in the folder. Onto a file another program records into: said first, another name
// offered, the recording left whole.
#include <QComboBox>

#include <filesystem>
#include <functional>
#include <string>

#include "DataWindowsSupport.h"
#include "FullDisk.h"
#include "common/ui/DialogRunner.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/table/CWaveHeaderDlg.h"

namespace {

using data_windows::Tone;
using data_windows::Windows;

// A command of the frame table, every frame selected first, the table closed after it.
std::function<void(Windows&)> FromTheTable(void (CWaveHeaderDlg::*command)())
{
    return [command](Windows& w) {
        DialogRunner::ScopedScript table("CWaveHeaderDlg", [command](QDialog& d) {
            auto& dlg = static_cast<CWaveHeaderDlg&>(d);
            dlg.OnSelectAll();
            (dlg.*command)();
            return DialogRunner::pressCancel(d);
        });
        w.frame->OnCommand(FrameCommands::ShowHeader1);
    };
}

std::function<void(Windows&)> Command(int id)
{
    return [id](Windows& w) { w.frame->OnCommand(id); };
}

struct SaveCase {
    const char* name;
    const char* file;
    std::function<void(Windows&)> save;
};

class SaveOnAFullDisk : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveOnAFullDisk, NamesTheFileAndTheCause)
{
    const SaveCase& c = GetParam();
    Windows w;
    w.Open(Tone(2048, 150, 2000, 6000), 3);
    // A map, so that the spectrogram has something to export.
    QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down);
    ASSERT_FALSE(w.frame->ProcMan().m_pMap[0].Empty());
    const std::filesystem::path folder = w.dir / "out";
    std::filesystem::create_directory(folder);
    const std::filesystem::path path = folder / c.file;
    w.names.push_back(path);
    {
        FullDisk full(folder, 4);
        c.save(w);
    }
    ASSERT_EQ(w.prompt.count(), 1u) << "the failed save was told " << w.prompt.count() << " times";
    EXPECT_EQ(w.prompt.questions().front().text, "File " + path.string() + " : write error - disk full");
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the failed save left a file behind";
}

const SaveCase kSaves[] = {
    {"spectrumFile", "a.fft", Command(FrameCommands::SaveFft1)},
    {"signalExport", "signal.txt", Command(FrameCommands::ExportSignal1)},
    {"spectrumExport", "spectrum.txt", Command(FrameCommands::ExportSpectrum1)},
    {"spectrogramExport", "map.txt", Command(FrameCommands::ExportSpectrogram1)},
    {"selectedFrames", "selected.osc", FromTheTable(&CWaveHeaderDlg::OnSaveSelected)},
    {"joinedFrames", "joined.osc", FromTheTable(&CWaveHeaderDlg::OnConcatenateSelected)},
    {"frameList", "list.txt", FromTheTable(&CWaveHeaderDlg::OnSaveFrameList)},
    {"tableText", "table.txt", FromTheTable(&CWaveHeaderDlg::OnExportTxt)},
    {"tableStatistics", "table.sta", FromTheTable(&CWaveHeaderDlg::OnExportSta)},
};

INSTANTIATE_TEST_SUITE_P(Saves, SaveOnAFullDisk, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

class SaveOntoALiveRecording : public ::testing::TestWithParam<SaveCase> {};

// The name chosen is a file a measurement of another program records into: the save says so
// before any other question and offers another name; the recording keeps every byte, and the
// save goes to the name chosen then.
TEST_P(SaveOntoALiveRecording, SaysItIsInUseFirstAndSavesUnderAnotherName)
{
    const SaveCase& c = GetParam();
    Windows w;
    w.Open(Tone(2048, 150, 2000, 6000), 3);
    QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down);
    ASSERT_FALSE(w.frame->ProcMan().m_pMap[0].Empty());
    const std::filesystem::path folder = w.dir / "out";
    std::filesystem::create_directory(folder);
    const std::filesystem::path live = folder / c.file;
    const std::filesystem::path other = folder / (std::string("other-") + c.file);
    // Held as a measurement holds its files while it records.
    BinaryFile recording(live, BinaryFile::Mode::Record);
    const std::string recorded(4096, 'r');
    recording.write(recorded.data(), recorded.size());
    recording.flush();
    w.names = {live, other};
    w.prompt.queueAnswer(plat::IDYES);
    c.save(w);
    const auto asked = w.prompt.questions();
    ASSERT_FALSE(asked.empty()) << "the save went on without a word";
    EXPECT_EQ(asked.front().text, "File " + live.string() +
                                      " is in use by another program: a measurement is being recorded into it.\n"
                                      "Choose another name?");
    // Nothing more is asked of the live file (a saved frame file's "Load the recorded file?"
    // is of the other one).
    for (std::size_t n = 1; n < asked.size(); ++n)
        EXPECT_EQ(asked[n].text.find(live.string()), std::string::npos) << asked[n].text;
    EXPECT_EQ(std::filesystem::file_size(live), recorded.size());
    std::string now(recorded.size(), '\0');
    BinaryFile(live, BinaryFile::Mode::Read).readExact(now.data(), now.size());
    EXPECT_EQ(now, recorded) << "the recording was written into";
    EXPECT_TRUE(std::filesystem::exists(other)) << "the save did not go to the other name";
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveOntoALiveRecording, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
