/*
 * Drives the loading, saving, swapping and restoring of the hardware model's configuration through
 * the block store. A test writes blocks, calls InitHardware, OpenConfig or OpenConfigData, and
 * then checks the model's channels, profiles and settings, or the blocks that SaveConfigBlocks
 * writes back. Bad or absent blocks must lead to defaults or a refusal, not to a half-loaded
 * model. The store outlives each load, so a test that changes it between two calls decides what
 * the second call sees. The last tests read counts and device data from the image without loading
 * the model.
 */
#include "HardwareFixture.h"

#include "common/CfgText.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST_F(HardwareTest, NoBlocksGiveOneGeneralProfileAndNoChannels)
{
    // Before InitHardware there is no profile list, and the call reports that with -1 instead of
    // an empty success.
    EXPECT_EQ(hard->H_GetProfileNames(*std::make_unique<std::vector<std::u16string>>()), -1);
    ASSERT_EQ(hard->InitHardware(), 1);
    std::vector<std::u16string> names;
    EXPECT_EQ(hard->H_GetProfileNames(names), 0);
    EXPECT_EQ(names, std::vector<std::u16string>{u"General"});
    EXPECT_EQ(hard->H_GetProfileNums(), 1u);
    EXPECT_EQ(hard->GetMaxChannel(), 0u);
    EXPECT_EQ(hard->GetSystemType(), 0);
    EXPECT_EQ(log.Opened(), std::vector<std::uint32_t>{35});
    // Block 21 and block 22 defaults.
    EXPECT_EQ(hard->H_GetDin(), 1000u);
    EXPECT_EQ(hard->H_GetPageSize(), 1000u);
    EXPECT_EQ(hard->System().separator, '/');
    EXPECT_EQ(hard->System().separator2, '-');
    EXPECT_EQ(hard->H_GetTotalColor(), 255u);
    EXPECT_EQ(hard->H_IsAutoSaveCfg(), 1);
    EXPECT_EQ(hard->H_GetParName(3), u"Temperature of module, grad.");
    std::uint32_t p[5] = {};
    hard->H_GetAThParams(&p[0], &p[1], &p[2], &p[3], &p[4]);
    // Five separate output pointers are filled; gathering them in one vector checks their order as
    // well as their values.
    EXPECT_EQ(std::vector<std::uint32_t>(p, p + 5), (std::vector<std::uint32_t>{12, 12, 16, 1, 6}));
}

TEST_F(HardwareTest, ThreeChannelsTimesTwoProfiles)
{
    PutBlock(CFG_BLOCK_PROFILES, ProfilesBytes({u"A", u"B"}, 1));
    PutModules(3, 2);
    hard->InitHardware();
    ASSERT_EQ(hard->GetMaxChannel(), 3u);
    for (std::uint32_t c = 0; c < 3; ++c) {
        const auto m = hard->GetModule(c);
        ASSERT_EQ(m->RecordCount(), 2u);
        EXPECT_EQ(m->CurrentIndex(), 1u);
        // Profile 1 is current, so channel 2 shows 100 + 2 + 10 = 112, while its record for
        // profile 0 still holds 12. A loader that mixed up channel and profile order would give
        // other numbers.
        EXPECT_EQ(m->Cur().threshold, static_cast<std::int32_t>(100 + c + 10));
        EXPECT_EQ(m->Record(0)->threshold, static_cast<std::int32_t>(c + 10));
        EXPECT_EQ(m->Cur().channel, static_cast<std::int32_t>(c));
    }
    const auto t = hard->Topology();
    EXPECT_EQ(t->boardNames, std::vector<std::uint32_t>{1});
    EXPECT_EQ(t->boardChannels, std::vector<std::uint32_t>{3});
    EXPECT_EQ(hard->GetSystemType(), 1);
}

TEST_F(HardwareTest, GeneralTimeoutsOfZeroLoadAsThousand)
{
    SystemSettings s{};
    // A value that is neither zero nor the default of 1000, to show that the replacement of zeros
    // leaves other loaded fields alone.
    s.din = 500;
    s.infoTimeout = 0;
    s.general1094 = 0;
    store.UpdateConfigBlock(CFG_BLOCK_SYSTEM, &s, sizeof s);
    hard->InitHardware();
    EXPECT_EQ(hard->H_GetDin(), 500u);
    EXPECT_EQ(hard->System().infoTimeout, 1000);
    EXPECT_EQ(hard->System().general1094, 1000);
}

TEST_F(HardwareTest, WrongLengthSystemBlockFallsBackToDefaults)
{
    // Filled with 0x55 so that a field taken from this block would differ visibly from the
    // defaults checked below.
    Bytes wrong(3000, 0x55);
    PutBlock(CFG_BLOCK_SYSTEM, wrong);
    hard->InitHardware();
    EXPECT_EQ(hard->H_GetDin(), 1000u);
    EXPECT_EQ(hard->H_GetTotalColor(), 255u);
}

// Describes block 251 as raw header words and a total size, so that a case can make them
// contradict each other, together with the shape of block 1 beside it.
struct CorruptCase {
    const char* name;
    std::uint32_t lengthWord;
    std::uint32_t count;
    std::uint32_t current;
    std::size_t bytes;
    std::size_t block1Channels;   // whole channel records in block 1
    std::size_t block1Extra;      // stray bytes after them
};

class CorruptBlocks : public HardwareTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptBlocks, AreRefusedAndDefaultsKept)
{
    const CorruptCase c = GetParam();
    // The three header words fill 12 bytes, so no case may give a smaller size; ShorterThanOneName
    // has exactly 12. The names after the header stay zero.
    Bytes profiles(c.bytes, 0);
    std::memcpy(profiles.data(), &c.lengthWord, 4);
    std::memcpy(profiles.data() + 4, &c.count, 4);
    std::memcpy(profiles.data() + 8, &c.current, 4);
    PutBlock(CFG_BLOCK_PROFILES, profiles);
    std::vector<TAG_CHANNEL_CFG> records;
    for (std::size_t i = 0; i < c.block1Channels; ++i)
        records.push_back(MakeRecord(1, 1, static_cast<std::uint16_t>(i + 1), 1));
    Bytes block1 = Concat(records);
    // Stray bytes after the last record make the block's length no multiple of the record size.
    block1.resize(block1.size() + c.block1Extra, 0xAB);
    PutBlock(CFG_BLOCK_MODULES, block1);

    ASSERT_EQ(hard->InitHardware(), 1);
    EXPECT_EQ(hard->GetMaxChannel(), 0u);
    EXPECT_GE(hard->H_GetProfileNums(), 1u);
    // Holds in every case: the current index must stay below the count, or later lookups by
    // profile would run out of range.
    EXPECT_LT(hard->CurrentProfile(), hard->ProfileCount());
    EXPECT_FALSE(log.Lines().empty());
    // A later rebuild never cuts the block with the refused count either.
    hard->RebuildChannels(0);
    EXPECT_EQ(hard->GetMaxChannel(), 0u);
}

// A name takes 256 bytes after the 12-byte header, so 268 bytes hold one name and 524 hold two.
// MoreProfilesThanNames claims two profiles in 268 bytes; CurrentOutOfRange has room for two, but
// index 2 is one past the last. In the final case the profiles are valid and the 100 stray bytes
// in block 1 are the reason for refusal.
INSTANTIATE_TEST_SUITE_P(Table, CorruptBlocks,
                         ::testing::Values(CorruptCase{"ProfileCountZero", 268, 0, 0, 268, 2, 0},
                                           CorruptCase{"MoreProfilesThanNames", 268, 2, 0, 268, 2, 0},
                                           CorruptCase{"CurrentOutOfRange", 524, 2, 2, 524, 2, 0},
                                           CorruptCase{"ShorterThanOneName", 12, 1, 0, 12, 1, 0},
                                           CorruptCase{"Block1NotWholeRecords", 268, 1, 0, 268, 2, 100}),
                         [](const ::testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

TEST_F(HardwareTest, LoadSaveLoadSaveIsByteIdentical)
{
    // A hand-made configuration: two boards, profiles, a report path, names.
    PutBlock(CFG_BLOCK_PROFILES, ProfilesBytes({u"First", u"Second"}, 1));
    std::vector<TAG_CHANNEL_CFG> records;
    for (std::uint16_t c = 0; c < 3; ++c)
        for (int p = 0; p < 2; ++p) {
            // Channels 0 and 1 are modules 1 and 2 of board 1, with board name 0; channel 2 is
            // module 1 of board 2, named 7. The indexes 40 to 42 are wrong on purpose, so that
            // loading has to renumber them from 0.
            TAG_CHANNEL_CFG r = MakeRecord(3, c < 2 ? 1 : 2, static_cast<std::uint16_t>(c < 2 ? c + 1 : 1),
                                           c < 2 ? 0 : 7, 40 + c);
            r.boardFlags = 3;         // loading clears the flags
            r.threshold = 40 + p;
            records.push_back(r);
        }
    PutBlock(CFG_BLOCK_MODULES, Concat(records));
    SystemSettings s{};
    s.din = 900;
    s.reportOn = 1;
    WriteCfgText(u"/tmp/some/report.txt", s.reportPath, 256);
    store.UpdateConfigBlock(CFG_BLOCK_SYSTEM, &s, sizeof s);
    AdditionalSettings a{};
    a.athParams[0] = 99;
    store.UpdateConfigBlock(CFG_BLOCK_SYSTEM_EXT, &a, sizeof a);

    hard->InitHardware();
    // The first save writes the normalised form, which may differ from the hand-made input. The
    // comparison therefore starts from this result and not from the blocks put in above.
    hard->SaveConfigBlocks();
    const Bytes b1 = Block(1), b21 = Block(21), b22 = Block(22), b251 = Block(251), b38 = Block(38);
    // Three channels times two profiles, at 1168 bytes a record.
    ASSERT_EQ(b1.size(), 3u * 2 * 1168);
    ASSERT_EQ(b251.size(), 12u + 2 * 256);
    ASSERT_EQ(b38.size(), 1800u);

    FakeHost host2;
    RecordingDeviceApi device2;
    FakeLog log2;
    // A second model with its own host, device and log, but the same store, so that its state can
    // come from the saved blocks alone.
    COrvaneHard second(host2, store, device2, log2);
    second.InitHardware();
    // Cleared after the second load and just before its save, so that the flag checked below
    // speaks for that save alone.
    store.clearModified();
    second.SaveConfigBlocks();
    EXPECT_EQ(Block(1), b1);
    EXPECT_EQ(Block(21), b21);
    EXPECT_EQ(Block(22), b22);
    EXPECT_EQ(Block(251), b251);
    EXPECT_EQ(Block(38), b38);
    // Stored by update: nothing changed, so the image is not marked modified.
    EXPECT_FALSE(store.isModified());
    EXPECT_EQ(store.deadEntries(), 0u);

    // The loaded records were normalised: index, board name from the address, flags cleared.
    TAG_CHANNEL_CFG r0;
    std::memcpy(&r0, b1.data(), sizeof r0);
    EXPECT_EQ(r0.channel, 0);
    EXPECT_EQ(r0.boardName, 1u);
    EXPECT_EQ(r0.boardFlags, 0);
}

TEST_F(HardwareTest, ChangedSettingMarksImageModifiedWithoutDeadBytes)
{
    PutModules(2, 1);
    hard->InitHardware();
    hard->SaveConfigBlocks();
    // The first save may itself have changed the image, so the flag is cleared before the one edit
    // under test.
    store.clearModified();
    hard->GetModule(1)->Cur().threshold = 500;
    hard->SaveConfigBlocks();
    EXPECT_TRUE(store.isModified());
    EXPECT_EQ(store.deadEntries(), 0u);
    TAG_CHANNEL_CFG r;
    // With one profile per channel, the record of channel 1 starts one record length, 1168 bytes,
    // into the block.
    std::memcpy(&r, Block(1).data() + 1168, sizeof r);
    EXPECT_EQ(r.threshold, 500);
}

TEST_F(HardwareTest, ViewDataFileConfigurationThenRestoreLiveOne)
{
    PutBlock(CFG_BLOCK_PROFILES, ProfilesBytes({u"A", u"B"}, 1));
    PutModules(3, 2);
    SystemSettings live{};
    live.din = 1000;
    live.reportOn = 1;
    WriteCfgText(u"/var/live/report.txt", live.reportPath, 256);
    store.UpdateConfigBlock(CFG_BLOCK_SYSTEM, &live, sizeof live);
    hard->InitHardware();
    const auto before = hard->Topology();

    // The data file's image: one channel, one profile, its own report settings.
    store.RemoveBlock(CFG_BLOCK_PROFILES);
    PutModules(1, 1, 2, 5);
    SystemSettings file{};
    file.din = 2000;
    file.reportOn = 0;
    WriteCfgText(u"/somewhere/else.txt", file.reportPath, 256);
    store.UpdateConfigBlock(CFG_BLOCK_SYSTEM, &file, sizeof file);

    ASSERT_EQ(hard->OpenConfigData(0, 1), 1);
    EXPECT_EQ(hard->GetMaxChannel(), 1u);
    EXPECT_EQ(hard->ProfileCount(), 1u);
    EXPECT_EQ(hard->H_GetDin(), 2000u);
    // A received file never chooses where the report goes.
    EXPECT_EQ(hard->System().reportOn, 1u);
    EXPECT_EQ(ReadCfgText(hard->System().reportPath, 256), u"/var/live/report.txt");

    // The store still holds the data file's blocks at this point, so the live model has to come
    // back from what the model itself kept, not from a reload.
    hard->RestoreChannels();
    const auto after = hard->Topology();
    EXPECT_EQ(after->channels, before->channels);
    EXPECT_EQ(after->boardChannels, before->boardChannels);
    EXPECT_EQ(after->boardNames, before->boardNames);
    EXPECT_EQ(hard->ProfileCount(), 2u);
    EXPECT_EQ(hard->CurrentProfile(), 1u);
}

TEST_F(HardwareTest, DataFileWithoutChannelsIsRefused)
{
    PutModules(2, 1);
    hard->InitHardware();
    store.RemoveBlock(CFG_BLOCK_MODULES);
    // An image without channel records is refused here with 0, while OpenConfig accepts the same
    // image as an empty model.
    EXPECT_EQ(hard->OpenConfigData(0, 0), 0);
    // Restoring after a refused open must still give the two live channels.
    hard->RestoreChannels();
    EXPECT_EQ(hard->GetMaxChannel(), 2u);
}

TEST_F(HardwareTest, OpenConfigReplacesModelAndResetsFilterBanks)
{
    PutModules(2, 1);
    hard->InitHardware();
    store.RemoveBlock(CFG_BLOCK_MODULES);
    PutModules(4, 1, 1, 3);
    // Drops the calls recorded so far, so that the count below covers OpenConfig alone.
    device.clear();
    EXPECT_EQ(hard->OpenConfig(), 1);
    EXPECT_EQ(hard->GetMaxChannel(), 4u);
    // One reset for each of the four new channels, the first for board 1, module 1, with bank 0.
    EXPECT_EQ(device.calls().size(), 4u);
    EXPECT_EQ(device.calls()[0], "SetFilterBank(0x00010001,0)");
    EXPECT_EQ(log.Opened().back(), 36u);
    store.RemoveBlock(CFG_BLOCK_MODULES);
    // Returns success although no channels are left: the new image replaces the model even when it
    // is empty.
    EXPECT_EQ(hard->OpenConfig(), 1);
    EXPECT_EQ(hard->GetMaxChannel(), 0u);
}

TEST_F(HardwareTest, ImageChannelCountAndDeviceInfoAreBounded)
{
    // Boards 1 and 3 are used and address 2 is left out, so the highest address differs from the
    // number of boards. The last record has board name 0, to show that the name is then taken from
    // the address.
    std::vector<TAG_CHANNEL_CFG> records = {MakeRecord(3, 1, 1, 10), MakeRecord(3, 1, 2, 10),
                                            MakeRecord(3, 3, 1, 0)};
    records[2].radioNumber = 4;
    records[1].param[2].enabled = 1;
    PutBlock(CFG_BLOCK_MODULES, Concat(records));
    std::uint32_t channels = 0, maxAddress = 0, page = 0;
    double din = 0;
    // Works on the stored image directly, with no InitHardware before it.
    ASSERT_EQ(hard->GetImageChannelCount(&channels, &maxAddress, &din, &page, 1), 1);
    EXPECT_EQ(channels, 3u);
    EXPECT_EQ(maxAddress, 3u);
    EXPECT_EQ(din, 1000.0);

    COrvaneHard::ImageDeviceInfo info;
    ASSERT_EQ(hard->GetImageDeviceInfo(info, true, 1), 1);
    // These lists are indexed by address minus one, and the unused address 2 holds 0 in each.
    // Ordinals count the used boards, so address 3 gets ordinal 2.
    EXPECT_EQ(info.boardChannels, (std::vector<std::uint32_t>{2, 0, 1}));
    EXPECT_EQ(info.boardNames, (std::vector<std::uint32_t>{10, 0, 3}));
    EXPECT_EQ(info.boardOrdinals, (std::vector<std::uint32_t>{1, 0, 2}));
    EXPECT_EQ(info.radioNumbers[2], 4);
    // Four entries for each of three channels. Entry 4 * 1 + 2 belongs to channel 1, parameter 2,
    // the one enabled above; entry 0 shows the plain 1.0.
    EXPECT_EQ(info.k1.size(), 12u);
    EXPECT_EQ(info.k1[4 * 1 + 2], 1.563);
    EXPECT_EQ(info.k1[0], 1.0);
    EXPECT_EQ(info.separator, "/");

    // Addresses count from 1, and an address of 0 has no place in lists indexed by address minus
    // one, so the whole read is refused.
    records[1].boardAddress = 0;
    PutBlock(CFG_BLOCK_MODULES, Concat(records));
    EXPECT_EQ(hard->GetImageDeviceInfo(info, true, 1), 0);
    Bytes partial = Concat(records);
    // One byte short of three whole records is enough for the count to fail instead of rounding
    // down to two.
    partial.resize(partial.size() - 1);
    PutBlock(CFG_BLOCK_MODULES, partial);
    EXPECT_EQ(hard->GetImageChannelCount(&channels, &maxAddress, &din, &page, 1), 0);
}

TEST_F(HardwareTest, ServiceBlockIsSizedBeforeItIsCopied)
{
    // Two units of 960 bytes, so the host must be sized for 2 * 24 = 48 before the copy; FakeHost
    // fails the test if the data arrives first.
    Bytes service(960 * 2, 0x5A);
    PutBlock(CFG_BLOCK_SERVICE, service);
    hard->InitHardware();
    EXPECT_EQ(host.maxServ, 48u);
    EXPECT_EQ(host.service, service);

    FakeHost small;
    PutBlock(CFG_BLOCK_SERVICE, Bytes(100, 0x77));
    COrvaneHard other(small, store, device, log);
    other.InitHardware();   // 100 bytes hold no whole board: nothing is copied past the settings
    EXPECT_EQ(small.events.front(), "InitServ(0,0)");
}

} // namespace
