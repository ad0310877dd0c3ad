/*
 * Checks the channel sheet as a whole: its pages and captions, when Apply is enabled, how the
 * selection carries over between pages, and what leaves the sheet on Apply, OK and Cancel. The
 * first four tests open the sheet through the fixture and read its working records. The last two
 * run it as a dialog through QtSettingsUi, with a script acting as the operator, so the fixture's
 * own sheet stays null and the result is read from input.
 */
#include "SheetFixture.h"

#include "common/ui/DialogRunner.h"
#include "kernel/settings/channels/CChanSetupMod.h"
#include "kernel/settings/channels/QtSettingsUi.h"
#include "kernel/settings/channels/UpDownButtons.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

class SheetTest : public SheetFixture {};

TEST_F(SheetTest, FivePagesWithTheThirdBySystemType)
{
    // Types 0 and 1 have the calibrators at index 3, types 2 and 3 the additional settings. Each
    // Open() replaces the sheet of the round before.
    for (std::uint16_t type : {0, 1, 2, 3}) {
        Channels(2, type);
        Open(0);
        EXPECT_EQ(sheet->windowTitle().toStdString(), "Channel settings");
        const std::vector<std::string> captions{"Main settings", "Oscilloscope", "Time definitions",
                                                type > 1 ? "Additional settings" : "Calibrators settings",
                                                "Parametric inputs"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(sheet->PageCaption(i).toStdString(), captions[static_cast<std::size_t>(i)]) << type;
        EXPECT_EQ(sheet->Page(5), nullptr);
        EXPECT_EQ(sheet->item<QPushButton>(CGenChanSetupMod::ID_APPLY_NOW)->text(), "Apply");
    }
}

TEST_F(SheetTest, NewConfigurationNeverEnablesApply)
{
    Channels(2);
    // With this mode the gain can be stepped although the power is off, yet the changed record
    // leaves Apply disabled.
    input.mode = 1;
    input.powerOn = false;
    Open(0);
    auto* main = Page<CChanSetupMod>(0);
    Select(main, {0});
    main->GainSpin()->step(1);
    EXPECT_EQ(sheet->Data().records[0].gain, 41);
    EXPECT_FALSE(sheet->ApplyEnabled());
}

TEST_F(SheetTest, SelectionAndTopRowSurviveAPageSwitch)
{
    // Enough rows that the list has to scroll and row 18 can become the top one.
    Channels(60);
    Open(0, true);
    auto* main = Page<CChanSetupMod>(0);
    Select(main, {20, 21, 40});
    main->List()->ScrollToRow(18);
    const int top = main->List()->TopRow();
    EXPECT_EQ(top, 18);
    for (int page : {2, 1, 4, 3, 0}) {
        ASSERT_TRUE(sheet->SetActivePage(page));
        ChannelPageBase* p = sheet->Page(page);
        EXPECT_EQ(p->SelectedRows(), (std::vector<int>{20, 21, 40})) << page;
        EXPECT_EQ(p->List()->TopRow(), top) << page;
    }
    Grab("selection");
}

TEST_F(SheetTest, ApplyHandsTheRecordsOverAndKeepsTheSheetOpen)
{
    Channels(2);
    std::vector<TAG_CHANNEL_CFG> applied;
    input.apply = [&applied](const std::vector<TAG_CHANNEL_CFG>& records, const std::u16string (&)[4],
                             const AdditionalSettings&) { applied = records; };
    Open(0, true);
    auto* main = Page<CChanSetupMod>(0);
    Select(main, {1});
    main->GainSpin()->step(1);
    ASSERT_TRUE(sheet->ApplyEnabled());
    sheet->ApplyButton()->click();
    // Both records are handed over, though only channel 1 was changed.
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1].gain, 41);
    EXPECT_FALSE(sheet->ApplyEnabled());
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(SheetTest, WithSourceRecordsApplyDoesNothingAndOkWritesRecordsAndUnit)
{
    Channels(2);
    input.fromProfiles = true;
    input.inverseOption = 1;
    int applied = 0;
    QtSettingsUi ui(&prompt);
    DialogRunner::ScopedScript script("CGenChanSetupMod", [&applied](QDialog& dialog) {
        auto& sheet = static_cast<CGenChanSetupMod&>(dialog);
        auto* main = sheet.MainPage();
        SheetFixture::Select(main, {0});
        main->GainSpin()->step(1);
        sheet.OnApplyNow();
        // Counts an Apply that took effect, seen from the button turning disabled; here it must
        // stay enabled.
        applied += sheet.ApplyEnabled() ? 0 : 1;
        main->item<QRadioButton>(CChanSetupMod::IDC_DB)->click();
        return DialogRunner::pressOk(dialog);
    });
    ASSERT_TRUE(ui.RunChannelSheet(input));
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(input.records[0].gain, 41);
    EXPECT_EQ(input.inverseOption, 0);
}

TEST_F(SheetTest, CancelReturnsNothing)
{
    Channels(1);
    QtSettingsUi ui(&prompt);
    DialogRunner::ScopedScript script("CGenChanSetupMod", [](QDialog& dialog) {
        auto& sheet = static_cast<CGenChanSetupMod&>(dialog);
        SheetFixture::Select(sheet.MainPage(), {0});
        sheet.MainPage()->GainSpin()->step(1);
        return DialogRunner::pressCancel(dialog);
    });
    EXPECT_FALSE(ui.RunChannelSheet(input));
    // The script had raised the gain to 41 in the dialog, so 40 shows that the change stayed out
    // of input.
    EXPECT_EQ(input.records[0].gain, 40);
}

} // namespace
