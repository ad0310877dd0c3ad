// The desktop session ends the waveform program (SIGTERM sent to it) while a dialog or a box
// is up, or while it averages spectra: the program's loop ends by itself within seconds,
// nothing asked, every window gone.
#include "wave/shell/CKembraApp.h"

#include "wave/shell/CMainFrame.h"
#include "wave/shell/table/CWaveHeaderDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/ReplacingFile.h"
#include "wave/shell/table/CFilterDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include "FileDialogAnswer.h"
#include "OscFixture.h"
#include "SessionEndSignal.h"
#include "TempDir.h"

namespace {

bool KembraWindowShown(const char* className)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->inherits(className))
            return true;
    return false;
}

TEST(KembraSessionEndTest, TheProgramEndsByItselfWithADialogOrABoxUp)
{
    TempDir dir;
    OscFixture fx;
    fx.frames = {{0, 2000, OscFixture::ramp(500, 0)}};
    fx.write(dir / "cmd.osc");
    struct State {
        const char* what;
        std::filesystem::path opened;
        const char* shown;
    };
    // A page of frames whose spectra take a while to average, each short enough that the
    // program, under a loaded sanitizer build too, unwinds well within its grace after the
    // signal (the grace ends it unheard otherwise).
    OscFixture many;
    for (std::int16_t k = 0; k < 100; ++k)
        many.frames.push_back({0, 2000, OscFixture::ramp(16384, k)});
    many.write(dir / "many.osc");
    const State states[] = {
        {"the file's header dialog", dir / "cmd.osc", "CWaveHeaderDlg"},
        {"the box of a file that is not there", dir / "missing.osc", "QMessageBox"},
        {"the averaging of the file's spectra", dir / "many.osc", "CLoadProgressDlg"},
    };
    for (const State& state : states) {
        // Every frame chosen, their spectra averaged: the frame table's OK starts the loop.
        std::optional<DialogRunner::ScopedScript> average;
        if (std::string(state.shown) == "CLoadProgressDlg")
            average.emplace("CWaveHeaderDlg", [](QDialog& d) {
                auto& table = static_cast<CWaveHeaderDlg&>(d);
                table.OnSelectAll();
                table.item<QCheckBox>(CWaveHeaderDlg::IDC_AVG_SPECTRA)->setChecked(true);
                return DialogRunner::pressOk(d);
            });
        CKembraApp app;
        ASSERT_TRUE(app.InitInstance({state.opened.string()}, dir / "kembra.ini"));
        SessionEndSignal signal([&state] { return KembraWindowShown(state.shown); });
        signal.start();
        const int code = QApplication::exec();
        signal.finish();
        EXPECT_TRUE(signal.sent()) << state.what;
        EXPECT_FALSE(signal.hung()) << state.what;
        EXPECT_EQ(code, 0) << state.what;
        // The averaging stops with the session, at the frame it had reached.
        if (average)
            EXPECT_LT(app.MainFrame()->ProcMan().m_nAveragedFrames[0], 100u) << state.what;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != app.MainFrame())
                EXPECT_FALSE(widget->isVisible()) << state.what << ": " << widget->metaObject()->className();
    }
}

// Armed once the operator has chosen the file to filter into.
bool g_signalAtSave = false;

// The session ends at the filtered save's first write, while the UI thread is in the save and
// looks at no event.
void EndSessionAtSave(ReplacingFile::Step step)
{
    if (step == ReplacingFile::Step::written && g_signalAtSave) {
        g_signalAtSave = false;
        ::raise(SIGTERM);
    }
}

// The frame table's All > Filter > Save as over an existing file, and the session ends while
// it writes: the save is dropped at once, the old file keeps its bytes, nothing is asked, and
// the program ends by itself with its profile written.
TEST(KembraSessionEndTest, AFilterSaveOverAnExistingFileIsDroppedAndTheProgramEnds)
{
    TempDir dir;
    OscFixture fx;
    for (std::int16_t k = 0; k < 8; ++k)
        fx.frames.push_back({0, 2000, OscFixture::ramp(4096, k)});
    fx.write(dir / "waves.osc");
    const std::filesystem::path filtered = dir / "waves_filtered.osc";
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    TempDir::WriteAll(filtered, old);
    DialogRunner::ScopedScript filter("CFilterDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    DialogRunner::ScopedScript table("CWaveHeaderDlg", [](QDialog& d) {
        static_cast<CWaveHeaderDlg&>(d).item<QPushButton>(CWaveHeaderDlg::IDC_FILTER)->click();
        return d.result() != 0 ? d.result() : DialogRunner::pressOk(d);
    });
    ReplacingFile::SetStepHook(EndSessionAtSave);
    int asked = 0;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (auto* files = qobject_cast<QFileDialog*>(window)) {
                EXPECT_TRUE(NameInFileDialog(*files, filtered));
            } else if (auto* box = qobject_cast<QMessageBox*>(window)) {
                // "… already exists. Replace it?": Yes; no other box is expected.
                ++asked;
                g_signalAtSave = true;
                box->button(QMessageBox::Yes) != nullptr ? box->button(QMessageBox::Yes)->click() : box->reject();
            }
        }
    });
    int code = -1;
    {
        CKembraApp app;
        ASSERT_TRUE(app.InitInstance({(dir / "waves.osc").string()}, dir / "kembra.ini"));
        SessionEndSignal hang([] { return false; });
        hang.start();
        answer.start();
        code = QApplication::exec();
        answer.stop();
        hang.finish();
        EXPECT_FALSE(hang.hung());
    }
    ReplacingFile::SetStepHook(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(asked, 1) << "the question before replacing, and nothing after";
    EXPECT_EQ(TempDir::ReadAll(filtered), old);
    EXPECT_GT(std::filesystem::file_size(dir / "kembra.ini"), 0u) << "the profile is written";
}

} // namespace
