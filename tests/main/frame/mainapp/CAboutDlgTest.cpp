/*
 * Checks the about box in two ways. The first case builds the dialog directly, compares its title,
 * item texts and layout, and closes it with a mouse click. The second starts a CMainApp over an
 * in-memory profile and a recording frame, then runs the about command and lets a script answer
 * the box that comes up.
 */
#include "main/frame/app/CAboutDlg.h"
#include "main/frame/app/CMainApp.h"

#include "RecordingFrame.h"
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/MemoryProfileStore.h"
#include "platform/StringTable.h"
#include "platform/ScriptedPrompt.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

TEST(CAboutDlg, ShowsTheProgramsTextsAndClosesWithOk)
{
    // An empty DISPLAY counts the same as an unset one. The case is skipped, since the wait for
    // exposure below needs a real window.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the X server";
    CAboutDlg about(sorvikStrings());
    about.initDialog();
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.windowTitle(), "About Orvane Zelto");
    EXPECT_EQ(about.itemText(CAboutDlg::IDC_PRODUCT), "Orvane Zelto");
    EXPECT_EQ(about.itemText(CAboutDlg::IDC_VERSION), "Version 5.04");
    EXPECT_EQ(about.itemText(CAboutDlg::IDC_SYSTEM), "Acoustic Emission System");
    EXPECT_EQ(about.itemText(CAboutDlg::IDC_RIGHTS), sorvikStrings().get(23002));
    EXPECT_EQ(about.itemText(CAboutDlg::IDC_ADDRESS), sorvikStrings().get(23005));
    auto* ok = about.item<QPushButton>(1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");

    const QImage image = about.grab().toImage();
    image.save(RenderPath("mainapp-about.png"));
    // The product's name stands above the version, both inside the box.
    const QWidget* product = about.item(CAboutDlg::IDC_PRODUCT);
    const QWidget* version = about.item(CAboutDlg::IDC_VERSION);
    EXPECT_LT(product->geometry().bottom(), version->geometry().top());
    EXPECT_TRUE(about.rect().contains(ok->geometry()));

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    // 1 is QDialog::Accepted, so the click has to accept the box and not merely hide it.
    EXPECT_EQ(about.result(), 1);
}

TEST(CAboutDlg, TheAboutCommandRunsTheBox)
{
    TempDir dir;
    // The options hold plain pointers to the profile and the prompt, so both are declared before
    // the application and outlive it.
    plat::MemoryProfileStore profile;
    plat::ScriptedPrompt prompt;
    CMainApp::Options options;
    options.commandLine = "/p";
    options.profile = &profile;
    options.prompt = &prompt;
    options.currentFolder = dir.path();
    options.programFolder = dir.path();
    options.makeFrame = [](CMainApp&) { return std::make_unique<RecordingFrame>(); };
    CMainApp app(std::move(options));
    ASSERT_TRUE(app.InitInstance());

    std::string caption;
    // The script has to be registered before the command runs. The caption stays empty unless the
    // script is called, so comparing it also proves that the box appeared.
    DialogRunner::ScopedScript script("CAboutDlg", [&](QDialog& dialog) {
        caption = dialog.windowTitle().toStdString();
        return DialogRunner::pressOk(dialog);
    });
    app.OnAppAbout();
    EXPECT_EQ(caption, "About Orvane Zelto");
}

} // namespace
