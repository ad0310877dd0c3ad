// The kernel's side of its settings dialogs: the configuration wizard, the general settings
// and their consequences, the channel sheet opened by the kernel and by the profiles dialog.
#include "KernelInterfaceFixture.h"

#include "common/CfgText.h"
#include "platform/Utf.h"

#include <cstring>

namespace {

// The kernel fixture plus a ready answer for the profiles dialog. Tests script a dialog through
// ui, call the kernel's entry point for it, then check the model, the log of dialogs and the
// return value.
class SettingsTest : public KernelInterfaceTest {
protected:
    // The profiles dialog that follows the wizard, confirmed as it opens.
    void ConfirmProfiles()
    {
        // Needed before a wizard test that expects new channels: without a script the profiles
        // dialog answers Cancel, and that undoes the wizard's result.
        ui.profiles = [](ISettingsUi::ProfilesSheet&) { return true; };
    }
};

// --- configuration wizard -------------------------------------------------------------------

TEST_F(SettingsTest, WizardNumbersNewBoardsAfterTheOldOnesAndOpensTheProfiles)
{
    // Before: one board at address 5 named 9.
    Hard().SetBoardTables({5}, {9}, {4}, {3}, {0}, {0});
    // Two boards of 8 channels replace one of 4, so the test covers an existing board being
    // resized as well as a new one being added.
    ui.wizard = [](ISettingsUi::Wizard& w) {
        w.systemTypeIndex = 2;
        w.channelsPerBoard = {8, 8};
        return true;
    };
    ConfirmProfiles();
    kernel->H_CreateConfig();

    const auto t = Hard().Topology();
    // The old board keeps address 5 and name 9. The new second board gets 2 for both, its place in
    // the list, not one more than the highest number in use.
    EXPECT_EQ(t->boardAddresses, (std::vector<std::uint16_t>{5, 2}));
    EXPECT_EQ(t->boardNames, (std::vector<std::uint32_t>{9, 2}));
    EXPECT_EQ(t->boardChannels, (std::vector<std::uint32_t>{8, 8}));
    ASSERT_EQ(kernel->H_GetMaxChannel(), 16u);
    for (std::uint32_t i = 0; i < 16; ++i) {
        const TAG_CHANNEL_CFG& r = Hard().GetModule(i)->Cur();
        EXPECT_EQ(r.boardKind, 3u);
        EXPECT_EQ(r.boardFlags, 7u);
        // Module numbers restart on each board: channel 7 is module 8 of the first board, channel
        // 8 is module 1 of the second.
        EXPECT_EQ(r.moduleNumber, i % 8 + 1);
        EXPECT_EQ(r.boardAddress, i < 8 ? 5u : 2u);
        EXPECT_EQ(r.boardName, i < 8 ? 9u : 2u);
    }
    // The wizard's index counts from 0 and the system type from 1, so index 2 gives type 3.
    EXPECT_EQ(kernel->GetSystemType(), 3u);
    EXPECT_EQ(kernel->H_GetSingleNumber(), 1);        // type index above 0: continuous numbers
    EXPECT_EQ(kernel->GetMaxServ(), 2u * 24);         // service settings for two boards
    EXPECT_EQ(kernel->H_IsShowedServ(0), 1);          // ... reset to their defaults
    // The profiles dialog after the wizard opens in mode 1; opened by H_ConfigureProfiles it gets
    // mode 0.
    EXPECT_EQ(ui.shown, (std::vector<std::string>{"wizard", "profiles 1"}));
}

TEST_F(SettingsTest, WizardOfTheModuleSystemNumbersByBoardAndModule)
{
    ui.wizard = [](ISettingsUi::Wizard& w) {
        w.systemTypeIndex = 0;
        // The 0 in the middle leaves a board without channels, to show what is and is not numbered
        // around it.
        w.channelsPerBoard = {2, 0, 1};
        return true;
    };
    ConfirmProfiles();
    kernel->H_CreateConfig();
    EXPECT_EQ(kernel->H_GetSingleNumber(), 0);
    EXPECT_EQ(kernel->H_GetMaxChannel(), 3u);
    EXPECT_EQ(Hard().GetModule(0)->Cur().boardFlags, 0u);
    EXPECT_EQ(kernel->GetMaxServ(), 2u * 24); // the empty board has no service values
    // Channel 2 is the first module of the third board. The empty board keeps its number, so the
    // text starts with 3 and not 2, even though service values exist for just two boards.
    EXPECT_EQ(kernel->H_GetChanString(2, 0, 1, -1), "3/01");
}

TEST_F(SettingsTest, CancelledWizardLeavesTheModel)
{
    MakeBoards({1}, {1}, {3}, 1);
    ui.wizard = [](ISettingsUi::Wizard& w) {
        // The sheet is changed before Cancel, so the test would notice if the kernel took the
        // edits without looking at the answer.
        w.channelsPerBoard = {8};
        return false;
    };
    kernel->H_CreateConfig();
    EXPECT_EQ(kernel->H_GetMaxChannel(), 3u);
    // A cancelled wizard ends the sequence: the profiles dialog is not opened.
    EXPECT_EQ(ui.shown, (std::vector<std::string>{"wizard"}));
}

// The new description is confirmed in the profiles dialog that follows the wizard; its Cancel
// leaves the channels, their settings, the numbering and the service settings as they were.
TEST_F(SettingsTest, CancelledProfilesAfterTheWizardLeaveTheModel)
{
    MakeBoards({1}, {1}, {3}, 1);
    // Gives the model service values, so that the comparison at the end is not between two zeros.
    kernel->InitServ(1, 1);
    const std::uint32_t serviceBefore = kernel->GetMaxServ();
    ASSERT_NE(serviceBefore, 0u);
    const int numberingBefore = kernel->H_GetSingleNumber();
    const auto channelsBefore = Hard().Topology()->channels;
    // Marks a channel's settings by hand. Getting back three channels is not enough; they must
    // still carry what was set in them.
    Hard().GetModule(0)->Cur().osc[0].enabled = 1;
    ui.wizard = [](ISettingsUi::Wizard& w) {
        w.systemTypeIndex = 2;
        w.channelsPerBoard = {8, 8};
        return true;
    };
    std::uint32_t proposed = 0;
    ui.profiles = [&](ISettingsUi::ProfilesSheet&) {
        // Read while the dialog is open: the wizard's 2 * 8 = 16 channels are already in the
        // model. Cancel must therefore restore the earlier state and cannot simply skip applying
        // the new one.
        proposed = kernel->H_GetMaxChannel();
        return false;
    };
    kernel->H_CreateConfig();
    EXPECT_EQ(proposed, 16u) << "the profiles dialog sees the wizard's channels";
    EXPECT_EQ(ui.shown, (std::vector<std::string>{"wizard", "profiles 1"}));
    ASSERT_EQ(kernel->H_GetMaxChannel(), 3u);
    EXPECT_TRUE(Hard().Topology()->channels == channelsBefore);
    EXPECT_EQ(Hard().GetModule(0)->Cur().osc[0].enabled, 1) << "the first channel's oscilloscope stays on";
    EXPECT_EQ(kernel->H_GetSingleNumber(), numberingBefore);
    EXPECT_EQ(kernel->GetMaxServ(), serviceBefore);
}

// --- general settings -----------------------------------------------------------------------

struct GeneralCase {
    // One edit to an otherwise untouched sheet, and the mask H_GeneralSettings must return for it.
    const char* name;
    std::function<void(ISettingsUi::GeneralSheet&)> edit;
    std::uint32_t bits;
};

// Tables need WithParamInterface, so these cases have a class of their own; each runs on a freshly
// made kernel.
class GeneralBitsTest : public KernelInterfaceTest, public ::testing::WithParamInterface<GeneralCase> {};

TEST_P(GeneralBitsTest, ChangeOfOneSettingGivesItsBits)
{
    // GetParam is static, so the lambda reaches the current case without capturing anything.
    ui.general = [](ISettingsUi::GeneralSheet& sheet) {
        GetParam().edit(sheet);
        return true;
    };
    EXPECT_EQ(kernel->H_GeneralSettings(), GetParam().bits);
}

void SetExportEntry(ISettingsUi::GeneralSheet& s, int section)
{
    const std::uint32_t entry = 0x00280001;
    // Writes one entry at offset 8 + 256 * section + 4, for example 1292 for section 5. memcpy
    // avoids writing the value through a pointer that may be misaligned.
    std::memcpy(s.exportBlock.data() + 8 + 256 * section + 4, &entry, 4);
}

// The line thickness returns 0x119, that is 0x100 with the bits 0x1, 0x8 and 0x10, which other
// rows return singly. Numbering and the first separator share 0x4. Export changes count by
// section: 5 gives 0x200, 6 gives 0x400 and 0 gives nothing. The second separator and the page
// size give no bit either, so a result of 0 does not prove that nothing was edited.
INSTANTIATE_TEST_SUITE_P(
    Table, GeneralBitsTest,
    ::testing::Values(
        GeneralCase{"LineThickness", [](auto& s) { s.lineThickness += 1; }, 0x119},
        GeneralCase{"TotalColour", [](auto& s) { s.totalColour = 0xFF00; }, 0x1},
        GeneralCase{"Din", [](auto& s) { s.din = 10; }, 0x2},
        GeneralCase{"Numbering", [](auto& s) { s.numbering = 1; }, 0x4},
        GeneralCase{"Separator", [](auto& s) { s.separator = u"-"; }, 0x4},
        GeneralCase{"General1056", [](auto& s) { s.general1056 = 0; }, 0x8},
        GeneralCase{"OscAutoScale", [](auto& s) { s.oscAutoScale = 1; }, 0x10},
        GeneralCase{"OnlineSpectrum", [](auto& s) { s.onlineSpectrum = 0; }, 0x20},
        GeneralCase{"RmsOff", [](auto& s) { s.rmsOff = 1; }, 0x40},
        GeneralCase{"LengthUnit", [](auto& s) { s.lengthUnit = 3; }, 0x80},
        GeneralCase{"ExportView", [](auto& s) { SetExportEntry(s, 5); }, 0x200},
        GeneralCase{"ExportSync", [](auto& s) { SetExportEntry(s, 6); }, 0x400},
        GeneralCase{"ExportColumns", [](auto& s) { SetExportEntry(s, 0); }, 0x0},
        GeneralCase{"SecondSeparator", [](auto& s) { s.separator2 = u"+"; }, 0x0},
        GeneralCase{"PageSize", [](auto& s) { s.pageSize = 20; }, 0x0},
        GeneralCase{"Nothing", [](auto&) {}, 0x0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, GeneralSettingsAreWrittenBackAfterOk)
{
    ui.general = [](ISettingsUi::GeneralSheet& s) {
        // Expectations inside the script check how the sheet was filled from the model, before the
        // edits below.
        EXPECT_EQ(s.caption, "General settings");
        EXPECT_EQ(s.separator, u"/");
        EXPECT_EQ(s.parametricOn, 1u);
        s.separator = u"-:";
        s.separator2 = u"";
        // The sheet holds the opposite of the stored value: parametricOn 0 is written back as
        // paramOff 1.
        s.parametricOn = 0;
        s.din = 2000;
        s.infoTimeout = 250;
        s.general1104 = 9;
        return true;
    };
    kernel->H_GeneralSettings();
    const SystemSettings& system = Hard().System();
    EXPECT_EQ(system.separator, u'-');   // the first character of the text
    // An empty text is stored as 0, meaning no separator character.
    EXPECT_EQ(system.separator2, 0u);
    EXPECT_EQ(system.paramOff, 1u);
    EXPECT_EQ(kernel->H_GetDin(), 2000u);
    EXPECT_EQ(system.infoTimeout, 250u);
    EXPECT_EQ(system.general1104, 9u);
}

TEST_F(SettingsTest, CancelledGeneralSettingsChangeNothing)
{
    // A copy of the whole settings block, compared byte by byte afterwards, so a change to any
    // field would show.
    const SystemSettings before = Hard().System();
    ui.general = [](ISettingsUi::GeneralSheet& s) {
        s.din = 5;
        s.lineThickness = 8;
        // The device table is not part of the settings block and needs its own check after Cancel.
        s.netDevices.assign(88, 1);
        return false;
    };
    EXPECT_EQ(kernel->H_GeneralSettings(), 0u);
    EXPECT_EQ(std::memcmp(&before, &Hard().System(), sizeof before), 0);
    EXPECT_TRUE(Hard().NetDevices().empty());
}

TEST_F(SettingsTest, ChangingOnlyTheReportPathReopensTheReport)
{
    const std::u16string first = plat::toUtf16((dir / "first.txt").string());
    // Switches the report on with the first path directly in the model, so the sheet opens with
    // both and the path is the one difference.
    Hard().System().reportOn = 1;
    WriteCfgText(first.c_str(), Hard().System().reportPath, 256);
    const std::string second = (dir / "second.txt").string();
    ui.general = [&second](ISettingsUi::GeneralSheet& s) {
        s.reportPath = plat::toUtf16(second);
        return true;
    };
    // The path has no bit in the mask, so 0 is returned even though the report moves to the other
    // file.
    EXPECT_EQ(kernel->H_GeneralSettings(), 0u);
    // The file is read while the kernel is still alive, so its text must have been written by now
    // and not at shutdown.
    const auto bytes = TempDir::ReadAll(second);
    const std::string report(bytes.begin(), bytes.end());
    EXPECT_NE(report.find("Start new report session."), std::string::npos);
    EXPECT_NE(report.find("Changing report settings.\r\n"), std::string::npos);
    EXPECT_EQ(plat::toUtf8(ReadCfgText(Hard().System().reportPath, 256)), second);
}

TEST_F(SettingsTest, ReportPathIsCutToTheField)
{
    ui.general = [](ISettingsUi::GeneralSheet& s) {
        s.reportPath = std::u16string(400, u'r');
        return true;
    };
    kernel->H_GeneralSettings();
    // Of 400 characters 255 remain, one less than the 256 places of the field.
    EXPECT_EQ(ReadCfgText(Hard().System().reportPath, 256).size(), 255u);
}

TEST_F(SettingsTest, ChangedNetworkTableIsReplacedBetweenDisconnectAndConnect)
{
    RecordingGateway gateway(Hard());
    Hard().SetGatewayLink(&gateway);
    // One device takes 88 elements of the table, so this is a table with a single device.
    Hard().NetDevices().assign(88, 0);
    ui.general = [](ISettingsUi::GeneralSheet& s) {
        EXPECT_EQ(s.netDevices.size(), 88u);
        // Makes 181 elements. The last 5 do not fill a device and must be cut off, leaving 176,
        // which is two whole devices.
        s.netDevices.resize(2 * 88 + 5, 0); // a second device and a broken tail
        s.netDevices[88] = 127;
        return true;
    };
    kernel->H_GeneralSettings();
    // The sizes prove the order: disconnecting still saw the old table of 88, connecting already
    // saw the new one of 176.
    EXPECT_EQ(gateway.calls, (std::vector<std::string>{"Disconnect 88", "Connect 176"}));
    EXPECT_EQ(Hard().NetDevices().size(), 176u);
    EXPECT_EQ(Hard().NetDevices()[88], 127u);
}

TEST_F(SettingsTest, UnchangedNetworkTableKeepsTheConnections)
{
    RecordingGateway gateway(Hard());
    Hard().SetGatewayLink(&gateway);
    Hard().NetDevices().assign(88, 3);
    ui.general = [](ISettingsUi::GeneralSheet& s) {
        // Another setting does change, so the test shows that OK alone is no reason to reconnect;
        // the table itself must differ.
        s.din = 2;
        return true;
    };
    kernel->H_GeneralSettings();
    EXPECT_TRUE(gateway.calls.empty());
}

// --- channel settings sheet -----------------------------------------------------------------

TEST_F(SettingsTest, ChannelSheetFromTheKernelAppliesAndReports)
{
    MakeBoards({1}, {1}, {2}, 1);
    ui.channels = [](ISettingsUi::ChannelSheet& s) {
        EXPECT_EQ(s.caption, "Channel settings");
        EXPECT_FALSE(s.fromProfiles);
        EXPECT_EQ(s.mode, 0);
        // The sheet shows the inverse of the model's option: 1 appears as 0, and the 1 set below
        // is stored as 0.
        EXPECT_EQ(s.inverseOption, 0); // the option is 1 at first
        EXPECT_EQ(s.records.size(), 2u);
        EXPECT_EQ(s.names[0], u"Parameter #1");
        s.records[1].threshold = 99;
        s.names[0] = u"Pressure";
        s.inverseOption = 1;
        return true;
    };
    kernel->H_ConfigureOSC();
    EXPECT_EQ(ui.shown, (std::vector<std::string>{"channels 1"}));
    EXPECT_EQ(kernel->H_GetChannelThresh(1), 99u);
    std::string name;
    kernel->H_GetParName(&name, 0);
    EXPECT_EQ(name, "Pressure");
    EXPECT_TRUE(ConsoleHas("System parameters settings changed."));
    EXPECT_EQ(Hard().ChannelSheetOption(), 0);

    // The pages each open the sheet on their own page.
    ui.channels = nullptr;
    // The script is empty from here on, so these four dialogs are cancelled, yet each is still
    // logged with its page.
    kernel->H_SetupChannels();
    kernel->H_ConfigureTimers();
    kernel->H_ConfigureCalibr();
    kernel->H_Parameterssettings();
    EXPECT_EQ(ui.shown, (std::vector<std::string>{"channels 1", "channels 0", "channels 2", "channels 3",
                                                  "channels 4"}));
}

TEST_F(SettingsTest, ChannelSheetFromTheProfilesCopiesBackAndSendsNothing)
{
    MakeBoards({1}, {1}, {2}, 1);
    // Copies of the channels' records, as the profiles dialog would hold them; passing them makes
    // the sheet edit these instead of the model.
    std::vector<TAG_CHANNEL_CFG> records = {Hard().GetModule(0)->Cur(), Hard().GetModule(1)->Cur()};
    const std::int32_t threshold = records[1].threshold;
    ui.channels = [](ISettingsUi::ChannelSheet& s) {
        EXPECT_TRUE(s.fromProfiles);
        EXPECT_EQ(s.mode, 7);
        s.records[1].threshold = 99;
        return true;
    };
    // Forgets the driver calls made so far, so the empty list below speaks for the dialog alone.
    device.clear();
    EXPECT_EQ(Hard().OnChannelSettings(0, 7, &records), 1);
    EXPECT_EQ(records[1].threshold, 99);
    // OK changed the caller's copy to 99, while the model's channel keeps the threshold it had.
    EXPECT_EQ(kernel->H_GetChannelThresh(1), static_cast<std::uint32_t>(threshold));
    EXPECT_TRUE(device.calls().empty());
    EXPECT_FALSE(ConsoleHas("System parameters settings changed."));
}

TEST_F(SettingsTest, ChannelSheetNeverWritesBeyondTheCallersRecords)
{
    MakeBoards({1}, {1}, {3}, 1);
    // One record for a model of three channels, so the caller's vector is shorter than what the
    // sheet returns.
    std::vector<TAG_CHANNEL_CFG> records = {Hard().GetModule(0)->Cur()};
    ui.channels = [](ISettingsUi::ChannelSheet& s) {
        s.records.resize(3, s.records[0]);
        for (auto& r : s.records)
            r.gain = 55;
        return true;
    };
    EXPECT_EQ(Hard().OnChannelSettings(0, 1, &records), 1);
    // The sheet came back with three records, but copying stops at the caller's one and does not
    // enlarge the vector.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].gain, 55);
}

TEST_F(SettingsTest, CancelledChannelSheetReturnsZeroAndKeepsTheOption)
{
    MakeBoards({1}, {1}, {1}, 1);
    ui.channels = [](ISettingsUi::ChannelSheet& s) {
        s.records[0].threshold = 99;
        s.inverseOption = 1;
        return false;
    };
    std::vector<TAG_CHANNEL_CFG> records = {Hard().GetModule(0)->Cur()};
    // Both ways of opening the sheet are cancelled: null edits the model's own channels, a pointer
    // edits the caller's records.
    EXPECT_EQ(Hard().OnChannelSettings(0, 0, nullptr), 0);
    EXPECT_EQ(Hard().OnChannelSettings(0, 0, &records), 0);
    EXPECT_NE(records[0].threshold, 99);
    EXPECT_NE(kernel->H_GetChannelThresh(0), 99u);
    // On OK the sheet's inverseOption of 1 would have stored 0; after Cancel the option is still
    // 1.
    EXPECT_EQ(Hard().ChannelSheetOption(), 1);
}

// --- service and profiles dialogs -----------------------------------------------------------

TEST_F(SettingsTest, ServiceDialogRunsAndAnswersOne)
{
    // The service dialog reports no answer of its own, so there is no Cancel to tell apart and the
    // result is 1.
    EXPECT_EQ(kernel->H_ServSettings(), 1u);
    EXPECT_EQ(ui.shown, (std::vector<std::string>{"service"}));
}

TEST_F(SettingsTest, ProfilesDialogGetsEveryChannelsRecordsAndItsResultIsApplied)
{
    MakeBoards({1}, {1}, {2}, 1);
    ui.profiles = [](ISettingsUi::ProfilesSheet& s) {
        EXPECT_EQ(s.mode, 0);
        EXPECT_EQ(s.names, (std::vector<std::u16string>{u"General"}));
        EXPECT_EQ(s.records.size(), 2u);
        // A second profile whose channel 1 has another threshold, made current.
        s.names.push_back(u"Loud");
        // Records are grouped by channel, with that channel's profiles side by side: channel 0
        // General, channel 0 Loud, channel 1 General, channel 1 Loud. Grouping them by profile
        // would give channels the wrong settings.
        std::vector<TAG_CHANNEL_CFG> records;
        for (std::size_t c = 0; c < 2; ++c) {
            records.push_back(s.records[c]);
            records.push_back(s.records[c]);
            records.back().threshold = 500 + static_cast<std::int32_t>(c);
        }
        s.records = records;
        // An index counted from 0, so this picks Loud.
        s.chosen = 1;
        return true;
    };
    kernel->H_ConfigureProfiles();
    EXPECT_EQ(kernel->H_GetProfileNums(), 2);
    std::vector<std::string> names;
    EXPECT_EQ(kernel->H_GetProfileNames(&names), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"General", "Loud"}));
    // The Loud record of channel 1 was given 500 + 1, so 501 shows that both the chosen profile
    // and the record order were respected.
    EXPECT_EQ(kernel->H_GetChannelThresh(1), 501u);
}

} // namespace

namespace {

TEST_F(SettingsTest, ChannelSheetCarriesWhatThePagesReadAndAppliesWithoutReporting)
{
    MakeBoards({1}, {1}, {2}, 1);
    Hard().System().din = 1000;
    // One filter bank, to be found again in the sheet's filterBanks.
    Hard().SetFilterTable({{1, 2, 30, 300, 1, 2000, 11}});
    ui.channels = [this](ISettingsUi::ChannelSheet& s) {
        EXPECT_EQ(s.limits.size(), 2u);
        EXPECT_EQ(s.limits[1].thresholdMax, Hard().GetModule(1)->GetLimits().thresholdMax);
        EXPECT_EQ(s.channelNames, (std::vector<std::string>{Hard().GetChanString(0, 0, 1, -1),
                                                            Hard().GetChanString(1, 0, 1, -1)}));
        EXPECT_EQ(s.filterBanks.size(), 1u);
        EXPECT_EQ(s.systemType, Hard().GetSystemType());
        // The value of din set above, handed to the sheet as a floating-point number.
        EXPECT_EQ(s.baseValue, 1000.0);
        EXPECT_FALSE(s.powerOn);
        EXPECT_FALSE(s.dataFileShown);
        EXPECT_FALSE(s.waveFileShown);
        EXPECT_TRUE(s.apply);
        s.records[0].threshold = 77;
        // Apply works while the sheet is still open: the next line already finds 77 in the model.
        // The console message is left to OK, so it must not appear yet.
        s.apply(s.records, s.names, s.additional);
        EXPECT_EQ(kernel->H_GetChannelThresh(0), 77u);
        EXPECT_FALSE(ConsoleHas("System parameters settings changed."));
        return false;
    };
    // Null records mean the sheet works on the model itself, which is the case where it is given
    // an apply function.
    EXPECT_EQ(Hard().OnChannelSettings(0, 0, nullptr), 0);
    // Cancel after Apply keeps what Apply sent.
    EXPECT_EQ(kernel->H_GetChannelThresh(0), 77u);

    std::vector<TAG_CHANNEL_CFG> records = {Hard().GetModule(0)->Cur(), Hard().GetModule(1)->Cur()};
    ui.channels = [](ISettingsUi::ChannelSheet& s) {
        // With the caller's records there is nothing to send while the sheet is open, so apply is
        // left empty; a page must test it before calling.
        EXPECT_FALSE(s.apply);
        return false;
    };
    EXPECT_EQ(Hard().OnChannelSettings(0, 1, &records), 0);
}

} // namespace
