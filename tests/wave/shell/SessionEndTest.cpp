// The desktop session ends the waveform program (SIGTERM sent to it) while a dialog or a box
// is up, or while it averages spectra: the program's loop ends by itself within seconds,
// nothing asked, every window gone.
#include "wave/shell/CKembraApp.h"

#include "wave/shell/CMainFrame.h"
#include "wave/shell/table/CWaveHeaderDlg.h"

#include "common/ui/DialogRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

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

} // namespace
