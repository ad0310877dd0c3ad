/*
 * Runs the hardware model against a recording device and a host that logs events, so each test
 * compares exact call lists, event lists and stored records. The profile tests load two channels
 * from configuration blocks, then copy, switch or replace profiles and look at every channel's
 * record array. Further tests feed hand-built bytes to the export block migration and to the
 * channel status decoder. The last group drives board acknowledgements slot by slot and checks
 * when the completion callback runs.
 */
#include "HardwareFixture.h"

#include "kernel/hardware/BoardAck.h"
#include "kernel/hardware/ExportBlock.h"

namespace {

using Calls = std::vector<std::string>;

class ProfilesTest : public HardwareTest {
protected:
    // Two kind-1 channels; profile "B" differs from "A" in channel 0's SCETO and gain and in
    // channel 1's threshold.
    void SetUp() override
    {
        PutBlock(CFG_BLOCK_PROFILES, ProfilesBytes({u"A", u"B"}, 0));
        std::vector<TAG_CHANNEL_CFG> records;
        for (std::uint16_t c = 0; c < 2; ++c) {
            const TAG_CHANNEL_CFG a = MakeRecord(1, 1, static_cast<std::uint16_t>(c + 1), 1, c);
            TAG_CHANNEL_CFG b = a;
            if (c == 0) {
                b.sceto = 900;
                b.gain = 40;
            } else {
                b.threshold = 60;
            }
            // The module block is ordered by channel first, then by profile: channel 0 A, channel
            // 0 B, channel 1 A, channel 1 B. Pushing all A records before the B records would hand
            // channel 0's second profile the data of channel 1.
            records.push_back(a);
            records.push_back(b);
        }
        PutBlock(CFG_BLOCK_MODULES, Concat(records));
        hard->InitHardware();
        // Initialisation may leave calls and events behind; both logs are emptied so that the
        // exact lists below hold only what the test itself causes.
        device.clear();
        host.events.clear();
    }
};

TEST_F(ProfilesTest, CopyUnderANewNameKeepsTheCurrentProfile)
{
    // The edit goes into the current record in place and must come before the copy, because 71 in
    // record 2 shows that the copy takes live settings and not the loaded ones.
    hard->GetModule(1)->Cur().threshold = 71;
    // Holding the old object across the copy lets the test see that a reader with an earlier
    // pointer still finds two records.
    const auto before = hard->GetModule(1);
    EXPECT_EQ(hard->OR_CopyProfile(u"C", 1, 0), u"");
    EXPECT_EQ(hard->H_GetProfileNums(), 3u);
    EXPECT_EQ(hard->CurrentProfile(), 0u);
    std::vector<std::u16string> names;
    EXPECT_EQ(hard->H_GetProfileNames(names), 0);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"B", u"C"}));
    for (std::uint32_t c = 0; c < 2; ++c) {
        const auto m = hard->GetModule(c);
        ASSERT_EQ(m->RecordCount(), 3u);
        EXPECT_EQ(std::memcmp(m->Record(2), m->Record(0), sizeof(TAG_CHANNEL_CFG)), 0) << c;
    }
    EXPECT_EQ(hard->GetModule(1)->Record(2)->threshold, 71);
    // The published object kept its records; the table holds a copy with the grown array.
    EXPECT_EQ(before->RecordCount(), 2u);
    EXPECT_EQ(device.calls(), Calls{});

    // Saved and loaded again, the new profile is there.
    hard->SaveConfigBlocks();
    // A second model on the same store sees only what was saved, so its three profiles must have
    // come from the blocks written above.
    COrvaneHard again(host, store, device, log);
    again.InitHardware();
    EXPECT_EQ(again.H_GetProfileNums(), 3u);
    EXPECT_EQ(again.GetModule(1)->RecordCount(), 3u);
}

TEST_F(ProfilesTest, CopyUnderAnExistingName)
{
    // An existing name adds no profile, and with the last argument 0 the current one stays as
    // well, so the returned name is empty.
    EXPECT_EQ(hard->OR_CopyProfile(u"B", 1, 0), u"");
    EXPECT_EQ(hard->CurrentProfile(), 0u);
    EXPECT_EQ(hard->H_GetProfileNums(), 2u);
    // With the last argument 1 the existing profile becomes current and the name of the one left
    // is returned. The threshold of 60 below is B's own, so A's settings were not copied over it.
    EXPECT_EQ(hard->OR_CopyProfile(u"B", 0, 1), u"A");
    EXPECT_EQ(hard->CurrentProfile(), 1u);
    EXPECT_EQ(hard->GetModule(1)->Cur().threshold, 60);
    EXPECT_EQ(hard->OR_CopyProfile(u"", 1, 1), u"");
    // The name is unknown and the second argument is 0, so nothing is created or selected; with 1
    // there, as in the other tests, a new name adds a profile.
    EXPECT_EQ(hard->OR_CopyProfile(u"Z", 0, 1), u"");
    EXPECT_EQ(hard->H_GetProfileNums(), 2u);
}

TEST_F(ProfilesTest, CopyAndMakeCurrent)
{
    EXPECT_EQ(hard->OR_CopyProfile(u"New", 1, 1), u"A");
    EXPECT_EQ(hard->CurrentProfile(), 2u);
    EXPECT_EQ(hard->GetModule(0)->CurrentIndex(), 2u);
    // 500 is A's value and B holds 900, so the new profile was filled from the profile that was
    // current at the call.
    EXPECT_EQ(hard->GetModule(0)->Cur().sceto, 500);
}

TEST_F(ProfilesTest, SwitchWhileRunningSendsOnlyChangedSections)
{
    hard->SetRunning(true, false);
    hard->H_SetCurProfile(1);
    const std::string d0 = "0x00010001", d1 = "0x00010002";
    // One changed field resends its whole section. Channel 0 differs in SCETO (time section, 4
    // calls) and in gain (main section, 6 calls), channel 1 only in threshold (6 calls), which
    // makes 16 calls in this order.
    EXPECT_EQ(device.calls(),
              (Calls{"SetMaxDur(" + d0 + ",32000,0)", "SetSCETO(" + d0 + ",900,0)", "SetRTTO(" + d0 + ",500,0)",
                     "SetDead(" + d0 + ",32,0)", "SetOThresh(" + d0 + ",1,33)", "SetOThresh(" + d0 + ",2,33)",
                     "SetHPF(" + d0 + ",0)", "SetLPF(" + d0 + ",0)", "SetGain(" + d0 + ",40)",
                     "SetThresh(" + d0 + ",33)", "SetOThresh(" + d1 + ",1,60)", "SetOThresh(" + d1 + ",2,60)",
                     "SetHPF(" + d1 + ",0)", "SetLPF(" + d1 + ",0)", "SetGain(" + d1 + ",34)",
                     "SetThresh(" + d1 + ",60)"}));
    // The record keeps the old gain until the module confirms the new one.
    EXPECT_EQ(hard->GetModule(0)->Cur().gain, 34);
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"Reset(0)", "Reset(1)", "ColorChannel", "ShowChannel"}));
    EXPECT_EQ(hard->CurrentProfile(), 1u);

    // Back again: profile B's record of channel 0 now holds the old gain, so only its time
    // section and channel 1's main section differ.
    device.clear();
    hard->H_SetCurProfile(0);
    // Channel 0 goes from SCETO 900 back to 500 with gain 34 on both sides, giving 4 calls;
    // channel 1 goes from threshold 60 back to 33, giving 6.
    EXPECT_EQ(device.calls().size(), 4u + 6u);
}

TEST_F(ProfilesTest, SwitchWhileStoppedSendsNothingAndOutOfRangeIsIgnored)
{
    host.startPrepared = true;
    hard->H_SetCurProfile(1);
    EXPECT_EQ(device.calls(), Calls{});
    EXPECT_EQ(hard->GetModule(1)->Cur().threshold, 60);
    EXPECT_EQ(host.events, (std::vector<std::string>{"ColorChannel", "RestartOSC", "ShowChannel"}));
    host.events.clear();
    // With two profiles the valid indexes are 0 and 1, so 2 is ignored. The next call selects the
    // profile that is already current, which must not raise events either.
    hard->H_SetCurProfile(2);
    hard->H_SetCurProfile(1);
    EXPECT_EQ(host.events, std::vector<std::string>{});
    EXPECT_EQ(hard->CurrentProfile(), 1u);
}

TEST_F(ProfilesTest, ProfilesDialogResult)
{
    std::vector<TAG_CHANNEL_CFG> records;
    for (std::uint32_t c = 0; c < 2; ++c)
        for (int p = 0; p < 3; ++p) {
            TAG_CHANNEL_CFG r = hard->GetModule(c)->First();
            r.threshold = 200 + p;
            records.push_back(r);
        }
    hard->ApplyProfileSettings({u"X", u"Y", u"Z"}, 2, records);
    std::vector<std::u16string> names;
    // The return value is the index of the current profile, here the 2 passed to the call above.
    EXPECT_EQ(hard->H_GetProfileNames(names), 2);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"X", u"Y", u"Z"}));
    EXPECT_EQ(hard->GetModule(1)->RecordCount(), 3u);
    EXPECT_EQ(hard->GetModule(1)->Cur().threshold, 202);
    // A buffer too short for every channel's records is refused.
    records.pop_back();
    // Three profiles on two channels need 6 records and 5 are left. The names and the current
    // index must stay as they were, so the refusal comes before any part is applied.
    hard->ApplyProfileSettings({u"P", u"Q", u"R"}, 0, records);
    EXPECT_EQ(hard->H_GetProfileNames(names), 2);
    EXPECT_EQ(names[0], u"X");
}

// ---------------------------------------------------------------------------------------------

std::vector<std::uint8_t> StoredExport(std::uint32_t version, int sections)
{
    // An 8-byte head, total length then version, is followed by 256 bytes for each section. Each
    // section's first word is 100 plus its number, so a kept section can be told from one filled
    // with defaults.
    std::vector<std::uint8_t> bytes(8 + 256 * sections, 0);
    const std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(bytes.data(), &length, 4);
    std::memcpy(bytes.data() + 4, &version, 4);
    for (int s = 0; s < sections; ++s) {
        const std::uint32_t word = 100 + s;
        std::memcpy(bytes.data() + 8 + 256 * s, &word, 4);
    }
    return bytes;
}

TEST(ExportBlockMigration, MissingBlock)
{
    const auto b = ExportBlock::Load(nullptr);
    // Word 0 is the block length: 8 + 7 * 256 = 1800.
    EXPECT_EQ(ExportBlock::Word(b, 0), 1800u);
    EXPECT_EQ(ExportBlock::Version(b), 7u);
    const std::uint32_t words[7] = {1, 0, 0, 0, 0, 1, 1};
    for (int s = 0; s < 7; ++s) {
        EXPECT_EQ(ExportBlock::SectionWord(b, s), words[s]) << s;
        for (int c = 0; c < 63; ++c)
            ASSERT_EQ(ExportBlock::Entry(b, s, c), ExportBlock::kDefaultEntry);
    }
}

TEST(ExportBlockMigration, FourSectionsOfVersionFour)
{
    const auto stored = StoredExport(4, 4);
    ASSERT_EQ(stored.size(), 1032u);
    const auto b = ExportBlock::Load(&stored);
    EXPECT_EQ(ExportBlock::Version(b), 7u);
    EXPECT_EQ(ExportBlock::SectionWord(b, 3), 103u);
    // Only sections 0 to 3 were stored; 4 to 6 are added with the same words that a missing block
    // gets, 0, 1 and 1.
    EXPECT_EQ(ExportBlock::SectionWord(b, 4), 0u);
    EXPECT_EQ(ExportBlock::SectionWord(b, 5), 1u);
    EXPECT_EQ(ExportBlock::SectionWord(b, 6), 1u);
}

TEST(ExportBlockMigration, SixSectionsOfVersionFiveEndAtVersionEight)
{
    const auto stored = StoredExport(5, 6);
    const auto b = ExportBlock::Load(&stored);
    EXPECT_EQ(ExportBlock::Version(b), 8u);
    // Sections 4 and 5 were stored as 104 and 105 but come back as the defaults 0 and 1, unlike
    // section 3 of the version 4 block, which keeps its 103.
    EXPECT_EQ(ExportBlock::SectionWord(b, 4), 0u);
    EXPECT_EQ(ExportBlock::SectionWord(b, 5), 1u);
    EXPECT_EQ(ExportBlock::SectionWord(b, 6), 1u);
}

TEST(ExportBlockMigration, PresentLayoutIsKeptAndShortBlockIsMissing)
{
    auto stored = StoredExport(7, 7);
    const auto b = ExportBlock::Load(&stored);
    EXPECT_EQ(ExportBlock::Version(b), 7u);
    EXPECT_EQ(ExportBlock::SectionWord(b, 6), 106u);
    // Four bytes cannot hold the 8-byte head, so the block counts as missing and section 0 gets
    // its default word 1.
    const std::vector<std::uint8_t> tiny(4, 0xFF);
    const auto t = ExportBlock::Load(&tiny);
    EXPECT_EQ(ExportBlock::Version(t), 7u);
    EXPECT_EQ(ExportBlock::SectionWord(t, 0), 1u);
}

// ---------------------------------------------------------------------------------------------

class ChannelStatusTest : public HardwareTest {
protected:
    void SetUp() override
    {
        PutBlock(CFG_BLOCK_MODULES, Concat({MakeRecord(1, 1, 1, 1)}));
        hard->InitHardware();
    }

    int Apply(std::uint16_t code, std::uint16_t w1, std::uint16_t w2, std::uint16_t w3, std::uint16_t w4,
              std::uint16_t channel = 0)
    {
        std::uint8_t record[20] = {};
        const std::uint16_t words[6] = {channel, code, w1, w2, w3, w4};
        // The six words fill bytes 8 to 19: channel at 8, code at 10, then w1 to w4. The first 8
        // bytes stay zero.
        std::memcpy(record + 8, words, sizeof words);
        return hard->ApplyChannelStatus(record, sizeof record, &output);
    }

    TAG_CHANNEL_CFG& R() { return hard->GetModule(0)->Cur(); }
    std::uint32_t output = 0;
};

TEST_F(ChannelStatusTest, StatusCodes)
{
    // Codes 3 and 14 return 1 and put w1 into the output; the other codes tried here return 0.
    EXPECT_EQ(Apply(3, 44, 3000, 600, 40), 1);
    EXPECT_EQ(output, 44u);
    EXPECT_EQ(R().threshold, 44);
    EXPECT_EQ(R().maxDuration, 3000);
    EXPECT_EQ(R().sceto, 600);
    EXPECT_EQ(R().deadTime, 40);
    EXPECT_EQ(Apply(4, 0, 0, 0, 0), 0);
    EXPECT_EQ(R().enabled, 0);

    R().osc[0].maxRateKHz = 0;
    R().osc[0].preTriggerOff = 1;
    EXPECT_EQ(Apply(5, 70, 0, 1000, 250), 0);
    EXPECT_EQ(R().osc[0].enabled, 1);
    EXPECT_EQ(R().osc[0].rateKHz, 1000u);      // w2 = 0: the maximum rate, no division
    // Both expected sample counts are 11 times w3: 1000 gives 11000 here, and 500 gives 5500 for
    // code 6.
    EXPECT_EQ(R().osc[0].samples, 11000u);
    EXPECT_EQ(R().osc[0].preTrigger, 100);  // pre-trigger off keeps it
    R().osc[1].preTriggerOff = 1;
    EXPECT_EQ(Apply(6, 70, 4, 500, 250), 0);
    EXPECT_EQ(R().osc[1].rateKHz, 250u);
    EXPECT_EQ(R().osc[1].samples, 5500u);
    // Code 6 takes w4 even though the pre-trigger is off, whereas code 5 above left the old 100 in
    // place.
    EXPECT_EQ(R().osc[1].preTrigger, 250);

    // Here w1 packs two filter codes, 2 + (1 << 2) = 6, and w2 and w3 are zero. In the next record
    // w1 is 0 and the two filter values stand in w2 and w3 themselves.
    EXPECT_EQ(Apply(9, 2 | (1 << 2), 0, 0, 0), 0);
    EXPECT_EQ(R().highPass, 50);
    EXPECT_EQ(R().lowPass, 350);
    EXPECT_EQ(Apply(9, 0, 150, 100, 0), 0);
    EXPECT_EQ(R().highPass, 150);
    EXPECT_EQ(R().lowPass, 100);

    EXPECT_EQ(Apply(10, 2, 0, 7, 3), 0);
    EXPECT_EQ(R().param[2].enabled, 1);
    EXPECT_EQ(R().param[2].rateCode, 5);
    EXPECT_EQ(R().param[2].rateWord2, 7);
    EXPECT_EQ(R().param[2].gain, 3.0f);
    EXPECT_EQ(Apply(10, 4, 1, 1, 1), 0);    // no fifth input
    // w1 is 0 here and input 2 is still switched off, so the code is not limited to the input
    // numbered in w1.
    EXPECT_EQ(Apply(11, 0, 0, 0, 0), 0);
    EXPECT_EQ(R().param[2].enabled, 0);

    EXPECT_EQ(Apply(14, 40, 0, 0, 0), 1);
    EXPECT_EQ(output, 40u);
    EXPECT_EQ(R().gain, 40);
    EXPECT_EQ(Apply(24, 0, 0, 0, 0), 0);
    EXPECT_EQ(R().osc[0].enabled, 0);
    EXPECT_EQ(Apply(25, 0, 0, 0, 0), 0);
    EXPECT_EQ(R().osc[1].enabled, 0);
}

TEST_F(ChannelStatusTest, BadRecordsChangeNothing)
{
    // This must be a copy, since R() returns a reference to the live record and comparing that
    // with itself would always succeed.
    const TAG_CHANNEL_CFG before = R();
    EXPECT_EQ(Apply(3, 44, 1, 1, 1, 5), 0);   // no such channel
    std::uint8_t shortRecord[12] = {};
    EXPECT_EQ(hard->ApplyChannelStatus(shortRecord, sizeof shortRecord, &output), 0);
    std::uint8_t record[20] = {};
    // Byte 10 is the low byte of the code word, so this is a full-length code 3 record for channel
    // 0. Only the null output makes it refused; applied, it would set the threshold to 0.
    record[10] = 3;
    EXPECT_EQ(hard->ApplyChannelStatus(record, sizeof record, nullptr), 0);
    EXPECT_EQ(std::memcmp(&before, &R(), sizeof before), 0);
}

// ---------------------------------------------------------------------------------------------

TEST(BoardAcknowledge, CompletesWhenEverySlotAnswered)
{
    RecordingDeviceApi device;
    BoardAck ack(device);
    int done = 0;
    ack.Expect(0x00020000, [&] { ++done; });
    ack.OnBoardAck(0x00030000, 0, 3);   // another device: ignored
    EXPECT_TRUE(device.calls().empty());
    // Slot 0's answer brings the module count and triggers one register write per module.
    // Completion then needs slots 1 to 3 too, in whatever order they arrive.
    ack.OnBoardAck(0x00020000, 0, 3);
    ASSERT_EQ(device.calls().size(), 3u);
    EXPECT_EQ(device.calls()[0], "SetRegs(0x0002FFFF,0,16,[1,0,0,9,1,0,0,0,0,0,0,0,0,0,0,0])");
    ack.OnBoardAck(0x00020000, 3, 3);
    ack.OnBoardAck(0x00020000, 1, 3);
    EXPECT_EQ(done, 0);
    ack.OnBoardAck(0x00020000, 2, 3);
    EXPECT_EQ(done, 1);
}

TEST(BoardAcknowledge, ThirtyOneModulesAndMoreStillWaitForEverySlot)
{
    RecordingDeviceApi device;
    BoardAck ack(device);
    int done = 0;
    ack.Expect(0x00010000, [&] { ++done; });
    // Slots 0 to 40 make 41 answers to keep track of, more than one 32-bit mask has bits for.
    ack.OnBoardAck(0x00010000, 0, 40);
    EXPECT_EQ(device.calls().size(), 40u);
    for (std::uint32_t slot = 1; slot < 40; ++slot)
        ack.OnBoardAck(0x00010000, slot, 40);
    EXPECT_EQ(done, 0);
    ack.OnBoardAck(0x00010000, 40, 40);
    EXPECT_EQ(done, 1);
}

TEST(BoardAcknowledge, ControlBlockOfAModule)
{
    RecordingDeviceApi device;
    BoardAck ack(device);
    ack.WriteBoardControl(0x00050003, 0x12345);
    // The write goes to the board address, low half FFFF, and the module number 3 moves into the
    // third word. Of 0x12345 only the low 16 bits appear: 0x2345 = 9029.
    EXPECT_EQ(device.calls(), Calls{"SetRegs(0x0005FFFF,0,16,[1,0,3,15,9029,0,0,0,0,0,0,0,0,0,0,0])"});
}

} // namespace
