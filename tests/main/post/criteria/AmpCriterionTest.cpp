/*
 * Drives the amplitude criterion dialog alone and then inside the running program. In the dialog
 * tests a record goes in through SetSettings, a script types and clicks, and after OK GetSettings
 * gives the record back, which one test passes on to ClassStatistics. The frame test follows the
 * same record from a configuration block through the restored desktop and the menu command to the
 * saved block.
 */
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameCriteria.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/alarms/CHotKeyList.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/model/ClassStatistics.h"
#include "main/post/criteria/CAmpCriterionDlg.h"
#include "main/post/criteria/engine/AmpCriterionRecord.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/MainFrameRun.h"
#include "tests/main/post/ProgramTest.h"
#include "tests/main/post/ui/Render.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Fills with 0xAB before copying, so a size beyond the record leaves a recognisable tail, and a
// smaller one cuts the record short.
std::vector<std::uint8_t> BytesOf(const TAG_AMP_CRITERION& c, std::size_t size)
{
    std::vector<std::uint8_t> bytes(size, 0xAB);
    std::memcpy(bytes.data(), &c, std::min(size, sizeof c));
    return bytes;
}

class AmpCriterionDlgTest : public DialogTest {
protected:
    // Clears the field first because typed keys are added to what it holds. Typing sends real key
    // events, so whatever the field does with input applies here too.
    static void SetEdit(CAmpCriterionDlg& d, int id, const char* text)
    {
        auto* edit = d.item<QLineEdit>(id);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(AmpCriterionDlgTest, TheDefaultsShowTheLocationAmplitudeLimitsWithTheListsAndA1Off)
{
    CAmpCriterionDlg dialog(sorvikStrings(), &prompt);
    // The record is handed over before the dialog is initialised, the same order the tests that
    // use DialogRunner::run keep.
    dialog.SetSettings(AmpCriterionRecord::Defaults());
    ASSERT_TRUE(dialog.initDialog());
    // Qt reports a child as visible only while its window is shown. Without this call the checks
    // that A1 is hidden would pass for any variant.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Amplitude criterion setup");
    EXPECT_FALSE(dialog.item(CAmpCriterionDlg::IDC_AUTOMATIC)->isEnabled());
    EXPECT_FALSE(dialog.item(CAmpCriterionDlg::IDC_MANUAL)->isEnabled());
    // The choice stays on manual although both buttons are disabled, so the operator sees it but
    // cannot change it.
    EXPECT_TRUE(dialog.isItemChecked(CAmpCriterionDlg::IDC_MANUAL));
    EXPECT_TRUE(dialog.isItemChecked(CAmpCriterionDlg::IDC_LOCATION_AMPLITUDE));
    EXPECT_FALSE(dialog.item(CAmpCriterionDlg::IDC_MATERIAL)->isEnabled());
    EXPECT_FALSE(dialog.item(CAmpCriterionDlg::IDC_OBJECT)->isEnabled());
    for (int id : {CAmpCriterionDlg::IDC_A2, CAmpCriterionDlg::IDC_N1, CAmpCriterionDlg::IDC_N2})
        EXPECT_TRUE(dialog.item(id)->isEnabled()) << id;
    EXPECT_FALSE(dialog.item(CAmpCriterionDlg::IDC_A1)->isVisible());
    EXPECT_FALSE(dialog.item(CAmpCriterionDlg::IDC_A1_LABEL)->isVisible());
    EXPECT_EQ(dialog.itemText(CAmpCriterionDlg::IDC_A2_LABEL), "A critical [dB]:");
    EXPECT_EQ(dialog.itemText(CAmpCriterionDlg::IDC_N1_LABEL), "N lower critical:");
    EXPECT_EQ(dialog.itemText(CAmpCriterionDlg::IDC_N2_LABEL), "N upper critical:");
    EXPECT_EQ(dialog.itemText(CAmpCriterionDlg::IDC_A2), "90");
    RenderForLooking(dialog, dir, "amp-criterion-location-amplitude");

    // The other variant: A1 comes up, enabled, and the labels name the two amplitudes.
    QTest::mouseClick(dialog.item<QRadioButton>(CAmpCriterionDlg::IDC_EN), Qt::LeftButton);
    // The click alone has to switch the fields and labels, with no OK in between.
    EXPECT_TRUE(dialog.item(CAmpCriterionDlg::IDC_A1)->isVisible());
    EXPECT_TRUE(dialog.item(CAmpCriterionDlg::IDC_A1)->isEnabled());
    EXPECT_EQ(dialog.itemText(CAmpCriterionDlg::IDC_A2_LABEL), "A2 [dB]:");
    EXPECT_EQ(dialog.itemText(CAmpCriterionDlg::IDC_N1_LABEL), "N1:");
    EXPECT_EQ(dialog.itemText(CAmpCriterionDlg::IDC_N2_LABEL), "N2:");
    RenderForLooking(dialog, dir, "amp-criterion-en");
}

TEST_F(AmpCriterionDlgTest, ALimitOutOfRangeKeepsTheDialogOpenAndOkWritesTheRecord)
{
    struct Case {
        int id;
        const char* text;
    };
    // Each case puts one refused value into an otherwise default dialog. A new dialog per case
    // keeps the previous bad text from causing the next refusal.
    for (const Case& c : {Case{CAmpCriterionDlg::IDC_A2, "256"}, Case{CAmpCriterionDlg::IDC_N1, "0"},
                          Case{CAmpCriterionDlg::IDC_N2, "1001"}}) {
        CAmpCriterionDlg dialog(sorvikStrings(), &prompt);
        dialog.SetSettings(AmpCriterionRecord::Defaults());
        // The prompt belongs to the fixture and its count grows over the loop, so each case
        // compares with the count taken just before.
        const std::size_t asked = prompt.count();
        int result = -1;
        // The script has to exist before the run below, which it drives, and it ends with its
        // scope, so the cases do not mix.
        DialogRunner::ScopedScript script("CAmpCriterionDlg", [&](QDialog& d) {
            Show(d);
            SetEdit(dialog, c.id, c.text);
            // Shows that the field accepted the text, so the refusal that follows comes from
            // pressing OK and not from the field swallowing keys.
            EXPECT_EQ(dialog.itemText(c.id), c.text);
            result = DialogRunner::pressOk(d);
            EXPECT_EQ(result, 0) << c.text << " keeps it open";
            // The refused OK left the dialog open, so something else has to close it, and the run
            // then ends with IDCANCEL.
            return DialogRunner::pressCancel(d);
        });
        EXPECT_EQ(DialogRunner::run(dialog), plat::IDCANCEL);
        EXPECT_EQ(prompt.count(), asked + 1) << "the range message";
    }

    CAmpCriterionDlg dialog(sorvikStrings(), &prompt);
    TAG_AMP_CRITERION record = AmpCriterionRecord::Defaults();
    // A mark in a part of the record that the script does not touch. It must come back unchanged,
    // which shows that GetSettings keeps what the dialog does not edit.
    record.rest[0] = 5;
    dialog.SetSettings(record);
    DialogRunner::ScopedScript script("CAmpCriterionDlg", [&](QDialog& d) {
        Show(d);
        dialog.checkItem(CAmpCriterionDlg::IDC_SHOW_RESULTS, true);
        // A1 is hidden until this variant is chosen, so the click has to come before the typing.
        QTest::mouseClick(dialog.item<QRadioButton>(CAmpCriterionDlg::IDC_EN), Qt::LeftButton);
        SetEdit(dialog, CAmpCriterionDlg::IDC_A1, "110");
        SetEdit(dialog, CAmpCriterionDlg::IDC_N2, "12");
        return DialogRunner::pressOk(d);
    });
    ASSERT_EQ(DialogRunner::run(dialog), plat::IDOK);
    dialog.GetSettings(record);
    EXPECT_EQ(record.shown, 1);
    EXPECT_EQ(record.variant, 1);
    EXPECT_EQ(record.a1, 110u);
    EXPECT_EQ(record.n2, 12u);
    EXPECT_EQ(record.words3[0], -1) << "the lists have no entries";
    EXPECT_EQ(record.rest[0], 5) << "the reserved bytes stay";
}

// The classes a location map gives, with the record the dialog wrote.
TEST_F(AmpCriterionDlgTest, TheMapsClassesFollowTheRecordTheDialogWrote)
{
    // The amplitude is classified the given number of times, and the class is compared once after
    // the last of them.
    struct Step {
        std::uint32_t amplitude;
        int times;
        std::int32_t expected;
    };
    struct Case {
        int variant;
        std::vector<Step> steps;
    };
    // Steps build on each other within a case. In variant 0 the default limits are 90 dB and a
    // lower count of 3: 80, 85 and 70 give class 1, the fourth hit, 60, gives 2, the first 95
    // gives 3, and only the eleventh 95 gives 4. In variant 1 ten hits of 95 stay in class 1 and
    // the eleventh gives 2, then three of 105 change nothing and the fourth gives 3.
    const Case cases[] = {
        {0, {{80, 1, 1}, {85, 1, 1}, {70, 1, 1}, {60, 1, 2}, {95, 1, 3}, {95, 9, 3}, {95, 1, 4}}},
        {1, {{95, 10, 1}, {95, 1, 2}, {105, 3, 2}, {105, 1, 3}}},
    };
    for (const Case& c : cases) {
        CAmpCriterionDlg dialog(sorvikStrings(), &prompt);
        TAG_AMP_CRITERION record = AmpCriterionRecord::Defaults();
        dialog.SetSettings(record);
        DialogRunner::ScopedScript script("CAmpCriterionDlg", [&](QDialog& d) {
            Show(d);
            const int id = c.variant == 0 ? CAmpCriterionDlg::IDC_LOCATION_AMPLITUDE : CAmpCriterionDlg::IDC_EN;
            QTest::mouseClick(dialog.item<QRadioButton>(id), Qt::LeftButton);
            return DialogRunner::pressOk(d);
        });
        ASSERT_EQ(DialogRunner::run(dialog), plat::IDOK);
        dialog.GetSettings(record);
        ClassStatistics classes;
        classes.Reset(record);
        // After Reset and before the first hit the class is 0, which none of the steps expects.
        EXPECT_EQ(classes.CurrentClass(), 0);
        for (const Step& step : c.steps) {
            for (int i = 0; i < step.times; ++i)
                classes.Classify(step.amplitude);
            EXPECT_EQ(classes.CurrentClass(), step.expected) << "variant " << c.variant << " after " << step.amplitude;
        }
    }
}

// Adds nothing to ProgramTest but a suite name of its own for the test that runs the whole
// program.
class FrameAmpCriterionTest : public ProgramTest {
};

TEST_F(FrameAmpCriterionTest, TheMenuCommandEditsTheCriterionTheMapsReadAndTheDesktopSavesIt)
{
    TAG_AMP_CRITERION stored = AmpCriterionRecord::Defaults();
    // Differs from the default of 90, so finding 80 later proves that the stored block was read.
    stored.a2 = 80;
    const TAG_HOTKEY key{0x74, 0, main_cmd::WindowsManager};
    const auto* keyBytes = reinterpret_cast<const std::uint8_t*>(&key);
    // The block is stored with 80 bytes, more than the 76 the program writes itself, so the test
    // also covers reading a longer block.
    WriteConfiguration({{AmpCriterionRecord::CFG_BLOCK_AMP_CRITERION, BytesOf(stored, 80)},
                        {CHotKeyList::CFG_BLOCK_HOTKEYS, {keyBytes, keyBytes + sizeof key}}});
    // Set by the script and checked after the command. If the dialog never opened, the
    // expectations inside the script would not run and could not fail.
    bool shown = false;
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        ASSERT_NE(host.Criteria(), nullptr);
        EXPECT_EQ(host.Criteria()->AmpCriterion().HeldSize(), 80u) << "read when the desktop was restored";
        EXPECT_EQ(frame.Services().AmpCriterion().a2, 80u);

        DialogRunner::ScopedScript script("CAmpCriterionDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CAmpCriterionDlg&>(d);
            shown = true;
            EXPECT_EQ(dialog.itemText(CAmpCriterionDlg::IDC_A2), "80");
            // Read whole: the title beside the title bar's icon and buttons, and both choices
            // of the parameters' selection with their names.
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            const QString title = dialog.windowTitle();
            EXPECT_GE(dialog.width(), QFontMetrics(dialog.font()).horizontalAdvance(title) + 160);
            EXPECT_EQ(dialog.itemText(CAmpCriterionDlg::IDC_AUTOMATIC), "Automatic");
            EXPECT_EQ(dialog.itemText(CAmpCriterionDlg::IDC_MANUAL), "Manual");
            RenderForLooking(dialog, home, "amp-criterion-of-the-frame");
            dialog.checkItem(CAmpCriterionDlg::IDC_SHOW_RESULTS, true);
            auto* edit = dialog.item<QLineEdit>(CAmpCriterionDlg::IDC_N1);
            edit->clear();
            QTest::keyClicks(edit, "7");
            return DialogRunner::pressOk(d);
        });
        // The script has finished when this returns, so the flag and the new record can be checked
        // straight away.
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::AmpCriterion);
        ASSERT_TRUE(shown);
        // Only the result flag and N1 were edited in the dialog. A2 must still be the stored 80
        // and not fall back to the default.
        const TAG_AMP_CRITERION answered = frame.Services().AmpCriterion();
        EXPECT_EQ(answered.shown, 1);
        EXPECT_EQ(answered.n1, 7u);
        EXPECT_EQ(answered.a2, 80u);

        // Saved with the desktop, beside the blocks of the alarms' owner.
        app.Kernel().RemoveBlock(AmpCriterionRecord::CFG_BLOCK_AMP_CRITERION);
        // Both blocks are taken out of the kernel before saving, so the ones found afterwards can
        // only have been written by SaveState.
        app.Kernel().RemoveBlock(CHotKeyList::CFG_BLOCK_HOTKEYS);
        ASSERT_TRUE(frame.SaveState());
        std::uint32_t length = 0;
        const std::uint8_t* block = app.Kernel().GetBlockPtr_T(AmpCriterionRecord::CFG_BLOCK_AMP_CRITERION, &length);
        ASSERT_NE(block, nullptr);
        // The saved block has the length the program writes, not the 80 bytes it was read with.
        ASSERT_EQ(length, 76u);
        TAG_AMP_CRITERION saved;
        std::memcpy(&saved, block, sizeof saved);
        EXPECT_EQ(saved.n1, 7u);
        EXPECT_NE(app.Kernel().GetBlockPtr_T(CHotKeyList::CFG_BLOCK_HOTKEYS, &length), nullptr);
        EXPECT_EQ(length, sizeof key) << "the hot keys are saved too";

        // A configuration without the block: the defaults when the desktop is restored.
        app.Kernel().RemoveBlock(AmpCriterionRecord::CFG_BLOCK_AMP_CRITERION);
        // The frame still holds the edited 7 and the stored 80 at this point. Restoring without a
        // block has to replace them with the defaults 3 and 90 and not leave them standing.
        frame.RestoreState();
        EXPECT_EQ(frame.Services().AmpCriterion().n1, 3u);
        EXPECT_EQ(frame.Services().AmpCriterion().a2, 90u);
    }), 0);
}

} // namespace
