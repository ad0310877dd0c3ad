// Every kind of save the operator starts, onto a disk that fills during it: one box names the
// file and the cause, "File <path> : write error - disk full", and nothing of the failed save
// is left in the folder.
#include <QComboBox>

#include <filesystem>
#include <functional>
#include <string>

#include "DataWindowsSupport.h"
#include "FullDisk.h"
#include "common/ui/DialogRunner.h"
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

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveOnAFullDisk,
    ::testing::Values(SaveCase{"spectrumFile", "a.fft", Command(FrameCommands::SaveFft1)},
                      SaveCase{"signalExport", "signal.txt", Command(FrameCommands::ExportSignal1)},
                      SaveCase{"spectrumExport", "spectrum.txt", Command(FrameCommands::ExportSpectrum1)},
                      SaveCase{"spectrogramExport", "map.txt", Command(FrameCommands::ExportSpectrogram1)},
                      SaveCase{"selectedFrames", "selected.osc", FromTheTable(&CWaveHeaderDlg::OnSaveSelected)},
                      SaveCase{"joinedFrames", "joined.osc", FromTheTable(&CWaveHeaderDlg::OnConcatenateSelected)},
                      SaveCase{"frameList", "list.txt", FromTheTable(&CWaveHeaderDlg::OnSaveFrameList)},
                      SaveCase{"tableText", "table.txt", FromTheTable(&CWaveHeaderDlg::OnExportTxt)},
                      SaveCase{"tableStatistics", "table.sta", FromTheTable(&CWaveHeaderDlg::OnExportSta)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
