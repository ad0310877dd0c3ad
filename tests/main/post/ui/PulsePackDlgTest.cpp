/*
 * Drives the pulse pack dialog by its controls and checks what it stores, refuses and asks. Most
 * tests go through a fixture that opens the dialog on a given record with a scripted prompt, a
 * beep counter and sixteen known channels; text is typed key by key where the filtering of
 * characters matters and set whole elsewhere. Pressing OK either closes the dialog, after which
 * Params() holds the new record, or returns 0 and leaves it open with a question in the prompt.
 * The last test opens the same dialog through the location options, where the value is a length
 * shown in the operator's unit and kept in millimetres.
 */
#include "ActivateWindow.h"
#include "Render.h"
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/locsetup/CLocOptionsDlg.h"
#include "main/locsetup/model/LocOptionsRules.h"
#include "main/post/filter/CPulsePackDlg.h"
#include "main/post/filter/LocationPackEditor.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/locsetup/LocSetupFakes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The dialog points at the prompt and its beep hook captures the fixture, so the dialog is
// declared last and therefore destroyed first. The fixture must stay where it was made.
struct PackFixture {
    TempDir dir;
    plat::ScriptedPrompt prompt;
    int beeps = 0;
    std::unique_ptr<CPulsePackDlg> dialog;

    explicit PackFixture(TAG_PULSE_PACK record = {})
    {
        dialog = std::make_unique<CPulsePackDlg>(record, sorvikStrings(), &prompt);
        dialog->beep = [this] { ++beeps; };
        // Channels 1 to 16 exist.
        dialog->channelFromText = [](const std::string& text) {
            const unsigned long n = std::strtoul(text.c_str(), nullptr, 10);
            return static_cast<std::uint32_t>(n >= 1 && n <= 16 ? n : 0);
        };
        // The hooks and the action are set before initDialog, so the controls are filled with them
        // already in place.
        dialog->m_nAction = 1;
        dialog->initDialog();
    }
    QLineEdit& Edit(int id) { return *dialog->item<QLineEdit>(id); }
    // Sends single key presses at the cursor, so the edit's own filter sees one character after
    // another. setItemText replaces the whole text instead.
    void Type(int id, const QString& text)
    {
        Edit(id).setFocus();
        QTest::keyClicks(&Edit(id), text);
    }
};

TEST(CPulsePackDlg, AZeroedRecordOpensWithAnyoneAndAllPulses)
{
    PackFixture f;
    EXPECT_TRUE(f.dialog->isItemChecked(CPulsePackDlg::IDC_ANYONE));
    EXPECT_TRUE(f.dialog->isItemChecked(CPulsePackDlg::IDC_ALL_PULSES));
    EXPECT_TRUE(f.dialog->isItemChecked(CPulsePackDlg::IDC_KEEP));
    EXPECT_EQ(f.dialog->itemText(CPulsePackDlg::IDC_DURATION), "0");
    EXPECT_FALSE(f.Edit(CPulsePackDlg::IDC_LIST).isEnabled());
    RenderForLooking(*f.dialog, f.dir, "pulse-pack");
}

TEST(CPulsePackDlg, AListWithATrailingCommaIsStoredWithoutIt)
{
    PackFixture f;
    f.dialog->item<QRadioButton>(CPulsePackDlg::IDC_FROM_LIST)->click();
    ASSERT_TRUE(f.Edit(CPulsePackDlg::IDC_LIST).isEnabled());
    // The trailing comma is accepted while typing, since a further number may follow, and is cut
    // when OK stores the list.
    f.Type(CPulsePackDlg::IDC_LIST, "1,3,5-8,");
    f.dialog->setItemText(CPulsePackDlg::IDC_DURATION, "300");
    f.dialog->setItemText(CPulsePackDlg::IDC_DEAD, "50");
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), plat::IDOK);
    const TAG_PULSE_PACK& pack = f.dialog->Params();
    EXPECT_STREQ(pack.channelList, "1,3,5-8");
    EXPECT_EQ(pack.startChannelMode, 1u);
    EXPECT_EQ(pack.packDuration, 300u);
    EXPECT_EQ(pack.deadTime, 50u);
    EXPECT_EQ(f.beeps, 0);
}

TEST(CPulsePackDlg, ALetterOrALeadingHyphenBeepsAndLeavesTheText)
{
    PackFixture f;
    f.dialog->item<QRadioButton>(CPulsePackDlg::IDC_FROM_LIST)->click();
    f.Type(CPulsePackDlg::IDC_LIST, "1,3");
    // Of the characters typed in this test four are refused, with a beep each: the "x", the second
    // comma of ",,", then the hyphen and the space of "-1 ". The refused ones leave the text and
    // the cursor as they were, so the accepted ones around them still land in the right place.
    f.Type(CPulsePackDlg::IDC_LIST, "x");
    EXPECT_EQ(f.dialog->itemText(CPulsePackDlg::IDC_LIST), "1,3");
    EXPECT_EQ(f.Edit(CPulsePackDlg::IDC_LIST).cursorPosition(), 3);
    EXPECT_EQ(f.beeps, 1);
    f.Type(CPulsePackDlg::IDC_LIST, ",,");
    EXPECT_EQ(f.dialog->itemText(CPulsePackDlg::IDC_LIST), "1,3,");
    EXPECT_EQ(f.beeps, 2);
    f.Edit(CPulsePackDlg::IDC_LIST).clear();
    f.Type(CPulsePackDlg::IDC_LIST, "-1 ");
    EXPECT_EQ(f.dialog->itemText(CPulsePackDlg::IDC_LIST), "1");
    EXPECT_EQ(f.beeps, 4);
}

TEST(CPulsePackDlg, AnEmptyOrUnknownListKeepsTheDialogOpen)
{
    PackFixture f;
    f.dialog->item<QRadioButton>(CPulsePackDlg::IDC_FROM_LIST)->click();
    // The first OK meets an empty list and the second one a list that starts a range at channel 0,
    // which the fixture's lookup does not know. Both return 0, and the two messages tell the cases
    // apart.
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), 0);
    f.Type(CPulsePackDlg::IDC_LIST, "2,0-3");
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), 0);
    const auto asked = f.prompt.questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "No sensors selected!");
    EXPECT_EQ(asked[1].text, "Invalid channel list!");
    // Any list goes when any channel may start a pack.
    f.dialog->item<QRadioButton>(CPulsePackDlg::IDC_ANYONE)->click();
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), plat::IDOK);
    EXPECT_STREQ(f.dialog->Params().channelList, "2,0-3");
}

TEST(CPulsePackDlg, ARefusedNumberKeepsTheDialogOpenWithItsRecord)
{
    TAG_PULSE_PACK record{};
    record.packDuration = 120;
    PackFixture f(record);
    // The text starts with digits, yet it is refused as a whole: the record keeps its 120 and does
    // not become 12.
    f.dialog->setItemText(CPulsePackDlg::IDC_DURATION, "12a");
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), 0);
    ASSERT_EQ(f.prompt.questions().size(), 1u);
    EXPECT_EQ(f.prompt.questions()[0].text, "Please enter a positive integer.");
    EXPECT_EQ(f.dialog->Params().packDuration, 120u);
}

TEST(CPulsePackDlg, LocationModeOffersToRaiseALengthBelowTheSmallest)
{
    // The length 300 lies below the smallest, 500. Yes stores 500, No stores the 300 as typed, and
    // Cancel keeps the dialog open, so its 0 is not compared.
    for (const auto& [answer, stored, closes] : {std::tuple{plat::IDYES, 500u, true}, std::tuple{plat::IDNO, 300u, true},
                                               std::tuple{plat::IDCANCEL, 0u, false}}) {
        PackFixture f;
        // The fixture has already initialised its dialog in filter mode. A fresh one is made so
        // that the mode and the smallest length are set before its controls are filled.
        f.dialog = std::make_unique<CPulsePackDlg>(TAG_PULSE_PACK{}, sorvikStrings(), &f.prompt);
        f.dialog->m_bFilterMode = false;
        f.dialog->m_nMinLength = 500;
        f.dialog->initDialog();
        EXPECT_FALSE(f.Edit(CPulsePackDlg::IDC_DEAD).isVisibleTo(f.dialog.get()));
        EXPECT_EQ(f.dialog->itemText(CPulsePackDlg::IDC_DURATION_LABEL), "Distinctive object size, [mm]");
        f.dialog->setItemText(CPulsePackDlg::IDC_DURATION, "300");
        f.prompt.queueAnswer(answer);
        EXPECT_EQ(DialogRunner::pressOk(*f.dialog) == plat::IDOK, closes);
        if (closes) {
            EXPECT_EQ(f.dialog->Params().packDuration, stored);
        }
        EXPECT_EQ(f.prompt.questions().back().caption, "Input Error");
    }
}

TEST(CPulsePackDlg, TheLocationOptionsParametersButtonEditsTheirPackAsALengthInCalibrationMode)
{
    // The location options as the program opens them, with this dialog as their pack editor.
    LocSetupFakes fakes;
    LocationPackEditor editor(sorvikStrings(), fakes.prompt, nullptr, [] { return 1; }); // centimetres
    LocSetupEnvironment env{fakes.kernel, fakes.host, sorvikStrings(), fakes.prompt, &fakes.attenTable, &editor};
    CLocOptionsDlg options(env);
    options.Options().Offer(LocOptionsOpener::Calibration);
    options.Options().calibrationVariant = 1;
    options.Options().packFilteringOn = 1;
    // The largest distance, 3000 mm, is what the entered length is measured against. The pack's
    // 2500 mm show as 250.0 in centimetres; 320 becomes 3200 mm and passes, 100 becomes 1000 mm
    // and raises the question.
    options.Options().packDistance = 3000;
    options.Options().pack.objectSizeMm = 2500;
    options.Options().pack.processing = 1;
    ASSERT_TRUE(ActivateForTest(options));
    // One script serves both openings of the dialog, and this count tells it which one it is
    // answering.
    int shown = 0;
    std::string answer = "320";
    DialogRunner::ScopedScript script("CPulsePackDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CPulsePackDlg&>(d);
        ++shown;
        EXPECT_EQ(dialog.itemText(CPulsePackDlg::IDC_DURATION_LABEL), "Maximum distance between channels, [sm]");
        EXPECT_FALSE(dialog.item(CPulsePackDlg::IDC_ANYONE)->isEnabled());
        EXPECT_TRUE(dialog.item(CPulsePackDlg::IDC_AMPLITUDE)->isEnabled()) << "the variant offers the amplitude";
        if (shown == 1) {
            EXPECT_EQ(dialog.itemText(CPulsePackDlg::IDC_DURATION), "250.0");
            dialog.setItemText(CPulsePackDlg::IDC_DURATION, "320");
            return DialogRunner::pressOk(d);
        }
        // Below the largest distance: not raised, and the dialog stays until cancelled.
        EXPECT_EQ(dialog.itemText(CPulsePackDlg::IDC_DURATION), "320.0");
        dialog.setItemText(CPulsePackDlg::IDC_DURATION, "100");
        fakes.prompt.queueAnswer(plat::IDCANCEL);
        EXPECT_NE(DialogRunner::pressOk(d), plat::IDOK);
        return DialogRunner::pressCancel(d);
    });
    // The click returns when the dialog has been closed by the script, so the options can be
    // checked straight after it.
    QTest::mouseClick(options.item<QPushButton>(LocOptionsRules::IDC_PACK_PARAMETERS), Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(options.Options().pack.objectSizeMm, 3200u);
    EXPECT_EQ(options.Options().pack.processing, 1u) << "the location's switch is kept";
    EXPECT_TRUE(fakes.prompt.questions().empty()) << "3200 mm is not below 3000 mm";

    QTest::mouseClick(options.item<QPushButton>(LocOptionsRules::IDC_PACK_PARAMETERS), Qt::LeftButton);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(options.Options().pack.objectSizeMm, 3200u) << "cancelled: the options keep their pack";
    ASSERT_EQ(fakes.prompt.questions().size(), 1u);
}

} // namespace
