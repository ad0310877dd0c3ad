#pragma once

#include "TempDir.h"
#include "main/frame/app/CMainApp.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/MainFrameRun.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

// A test of the operator's program run with its real main window under the X server: its
// profile and configuration in the test's own folder, questions answered No.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server";
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.path().string()));
    }
    // The configuration the program starts with, with the blocks given in place.
    void WriteConfiguration(const std::map<std::uint32_t, std::vector<std::uint8_t>>& blocks = {})
    {
        main_frame_run::WriteConfiguration(home / "sorvik.cfg", blocks);
    }
    CMainApp::Options Options()
    {
        CMainApp::Options options;
        options.commandLine = "/p";
        options.currentFolder = home.path();
        return options;
    }
    // How many boxes the program showed with `part` in their text.
    std::size_t Boxes(const std::string& part) const
    {
        std::size_t n = 0;
        for (const auto& question : prompt.questions())
            n += question.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    TempDir home;
    plat::ScriptedPrompt prompt{plat::IDNO};
};

// A test of one dialog on its own under the X server, its questions answered by a script.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server";
    }
    // The dialog as the operator meets it: shown, typed into and clicked.
    static void Show(QDialog& d)
    {
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    }

    TempDir dir;
    plat::ScriptedPrompt prompt;
};
