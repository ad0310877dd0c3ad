// The desktop session ends the waveform program (SIGTERM sent to it) while a dialog or a box
// is up: the program's loop ends by itself within seconds, nothing asked, every window gone.
#include "wave/shell/CKembraApp.h"

#include "wave/shell/CMainFrame.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <functional>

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
    const State states[] = {
        {"the file's header dialog", dir / "cmd.osc", "CWaveHeaderDlg"},
        {"the box of a file that is not there", dir / "missing.osc", "QMessageBox"},
    };
    for (const State& state : states) {
        CKembraApp app;
        ASSERT_TRUE(app.InitInstance({state.opened.string()}, dir / "kembra.ini"));
        SessionEndSignal signal([&state] { return KembraWindowShown(state.shown); });
        signal.start();
        const int code = QApplication::exec();
        signal.finish();
        EXPECT_TRUE(signal.sent()) << state.what;
        EXPECT_FALSE(signal.hung()) << state.what;
        EXPECT_EQ(code, 0) << state.what;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != app.MainFrame())
                EXPECT_FALSE(widget->isVisible()) << state.what << ": " << widget->metaObject()->className();
    }
}

} // namespace
