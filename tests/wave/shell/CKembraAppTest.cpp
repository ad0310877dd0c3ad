#include "wave/shell/CKembraApp.h"

#include "common/ui/DialogRunner.h"
#include "platform/qt/QtProfileStore.h"
#include "wave/analysis/CProcMan.h"
#include "wave/shell/CMainFrame.h"

#include <gtest/gtest.h>

#include "OscFixture.h"
#include "TempDir.h"

namespace {

TEST(CKembraAppTest, FileOnTheCommandLineOpensIntoOscOne)
{
    TempDir dir;
    // The file's header dialog is confirmed as the operator would.
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    {
        plat::QtProfileStore profile(dir / "kembra.ini");
        profile.setInt("Settings", "MaxSpectrum", 400);
    }
    OscFixture fx;
    fx.frames = {{0, 2000, OscFixture::ramp(500, 0)}};
    fx.write(dir / "cmd.osc");
    {
        CKembraApp app;
        ASSERT_TRUE(app.InitInstance({(dir / "cmd.osc").string()}, dir / "kembra.ini"));
        ASSERT_NE(app.MainFrame(), nullptr);
        EXPECT_EQ(app.Settings().tf.MaxSpectrum, 400u);
        EXPECT_EQ(app.Settings().recognition[1].Fmax, 400);
        EXPECT_EQ(app.MainFrame()->ProcMan().m_nState[0], CProcMan::StateFrame);
        EXPECT_TRUE(app.MainFrame()->windowTitle().endsWith("cmd.osc"));
        app.MainFrame()->close();
    }
    plat::QtProfileStore after(dir / "kembra.ini");
    EXPECT_EQ(after.getInt("Settings", "Fmax1", 0), 400) << "the profile is written when the frame goes";
}

} // namespace
