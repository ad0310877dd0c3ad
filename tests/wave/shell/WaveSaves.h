#pragma once

// The saves the waveform program's operator starts, each as he starts it, for the tests that
// try them where a save can fail or go astray: a full disk, a live recording, folders as
// people type them.
#include "DataWindowsSupport.h"
#include "common/ui/DialogRunner.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/table/CWaveHeaderDlg.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace wave_saves {

using data_windows::Windows;

// A command of the frame table, every frame selected first, the table closed after it.
inline std::function<void(Windows&)> FromTheTable(void (CWaveHeaderDlg::*command)())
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

// A command of the frame's menu.
inline std::function<void(Windows&)> Command(int id)
{
    return [id](Windows& w) { w.frame->OnCommand(id); };
}

struct SaveCase {
    const char* name;
    const char* extension;
    std::function<void(Windows&)> save;
};

// Every kind of save the operator starts.
inline const SaveCase kSaves[] = {
    {"spectrumFile", "fft", Command(FrameCommands::SaveFft1)},
    {"signalExport", "txt", Command(FrameCommands::ExportSignal1)},
    {"spectrumExport", "txt", Command(FrameCommands::ExportSpectrum1)},
    {"spectrogramExport", "txt", Command(FrameCommands::ExportSpectrogram1)},
    {"selectedFrames", "osc", FromTheTable(&CWaveHeaderDlg::OnSaveSelected)},
    {"joinedFrames", "osc", FromTheTable(&CWaveHeaderDlg::OnConcatenateSelected)},
    {"frameList", "txt", FromTheTable(&CWaveHeaderDlg::OnSaveFrameList)},
    {"tableText", "txt", FromTheTable(&CWaveHeaderDlg::OnExportTxt)},
    {"tableStatistics", "sta", FromTheTable(&CWaveHeaderDlg::OnExportSta)},
};

// The test's name of a case.
inline std::string SaveName(const ::testing::TestParamInfo<SaveCase>& info)
{
    return info.param.name;
}

// Three frames of a tone open, a map computed so that the spectrogram has something to export.
inline void OpenThreeFramesWithAMap(Windows& w)
{
    w.Open(data_windows::Tone(2048, 150, 2000, 6000), 3);
    QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down);
    ASSERT_FALSE(w.frame->ProcMan().m_pMap[0].Empty());
}

} // namespace wave_saves
