#include "HardwareFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using U32s = std::vector<std::uint32_t>;

class TopologyTest : public HardwareTest {
protected:
    // Board position 0: address 1, name 2, two channels; position 1: address 2, name 1,
    // three channels; both kind 3, no filter banks.
    void SetTwoBoards()
    {
        hard->SetBoardTables({1, 2}, {2, 1}, {2, 3}, {3, 3}, {2, 2}, {0, 0});
    }
};

TEST_F(TopologyTest, RebuildOrdersBoardsByNameThenModule)
{
    SetTwoBoards();
    hard->RebuildChannels(5);
    ASSERT_EQ(hard->GetMaxChannel(), 5u);
    const std::vector<std::uint32_t> expected = {0x00020001, 0x00020002, 0x00020003, 0x00010001, 0x00010002};
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(hard->GetModule(i)->DeviceId(), expected[i]) << i;
        EXPECT_EQ(hard->GetModule(i)->Cur().channel, static_cast<std::int32_t>(i));
    }
    // The channel index of (board name 2, module 1) is the channel count of board 1.
    std::uint32_t index = 99;
    EXPECT_EQ(hard->ChannelFromDevice(0x00010001, &index, nullptr, nullptr), 0);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(host.events.back(), "UpdateMaxChan(0)");
    EXPECT_EQ(hard->GetFastAbility(), 1);
}

// The boards the start-up finds keep the configured channel counts of their positions until
// they report their modules; a re-login's zeros and a login's count replace them.
TEST_F(TopologyTest, BoardsFoundKeepTheConfiguredCountsUntilTheyReport)
{
    SetTwoBoards();
    constexpr std::uint32_t unknown = COrvaneHard::kCountNotReported;
    struct Step {
        U32s reported;
        U32s counts;
        std::uint32_t lines;
    } steps[] = {
        {{unknown, unknown}, {2, 3}, 2}, // found at start-up
        {{}, {2, 3}, 2},                 // every connection closed for a reconnection
        {{unknown}, {2, 3}, 2},          // one board found again
        {{0, 0}, {0, 0}, 0},             // a re-login forgets them
        {{4, unknown}, {4, 0}, 1},       // the first board logged in
    };
    for (const Step& step : steps) {
        const std::size_t n = step.reported.size();
        hard->SetBoardTopology(std::vector<std::uint16_t>(n, 1), U32s(n, 1), step.reported,
                               std::vector<std::uint16_t>(n, 3), U32s(n, 0), 0);
        EXPECT_EQ(hard->Topology()->boardChannels, step.counts) << ::testing::PrintToString(step.reported);
        EXPECT_EQ(hard->GetMaxBoard(), step.lines) << ::testing::PrintToString(step.reported);
    }
}

TEST_F(TopologyTest, RebuildTakesSettingsLiveFirstThenBlockThenDefaults)
{
    // Block 1 knows (name 2, kind 3, module 1) and (name 1, kind 3, module 2).
    std::vector<TAG_CHANNEL_CFG> records = {MakeRecord(3, 1, 1, 2), MakeRecord(3, 2, 2, 1),
                                            MakeRecord(4, 2, 3, 1)};
    records[0].threshold = 55;
    records[1].threshold = 66;
    records[2].threshold = 88;   // another kind: not the same module
    PutBlock(CFG_BLOCK_MODULES, Concat(records));
    hard->InitHardware();
    // The live model knows (name 1, kind 3, module 2) with another threshold.
    hard->GetModule(1)->Cur().threshold = 77;

    SetTwoBoards();
    hard->RebuildChannels(5);
    ASSERT_EQ(hard->GetMaxChannel(), 5u);
    EXPECT_EQ(hard->GetModule(0)->Cur().threshold, 33);   // name 1 module 1: defaults
    EXPECT_EQ(hard->GetModule(1)->Cur().threshold, 77);   // live object
    EXPECT_EQ(hard->GetModule(2)->Cur().threshold, 33);   // kind 4 in block 1 does not match
    EXPECT_EQ(hard->GetModule(3)->Cur().threshold, 55);   // from block 1
    EXPECT_EQ(hard->GetModule(3)->DeviceId(), 0x00010001u);
    EXPECT_EQ(hard->GetModule(4)->Cur().threshold, 33);
}

TEST_F(TopologyTest, MappingBothWaysOverEveryChannel)
{
    const U32s counts = {2, 3, 1};
    const U32s names = {5, 1, 3};
    // Channel order: name 1 (position 2, three channels), name 3 (one), name 5 (two).
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{1, 2}, {2, 2}, {3, 2},
                                                                           {1, 3}, {1, 1}, {2, 1}};
    for (std::uint32_t i = 0; i < expected.size(); ++i) {
        std::uint32_t out[2] = {};
        ASSERT_TRUE(hard->DeviceFromChannel(i, out, &counts, &names));
        EXPECT_EQ(out[0], expected[i].first) << i;
        EXPECT_EQ(out[1], expected[i].second) << i;
        std::uint32_t index = 99;
        ASSERT_EQ(hard->ChannelFromDevice((out[1] << 16) | out[0], &index, &counts, &names), 0);
        EXPECT_EQ(index, i);
    }
}

TEST_F(TopologyTest, ChannelFromDeviceRefusals)
{
    const U32s counts = {2, 3};
    const U32s names = {1, 2};
    for (std::uint32_t id : {0x00010000u, 0x00000001u, 0x00030001u, 0x00010003u, 0xFFFF0001u}) {
        std::uint32_t index = 99;
        EXPECT_EQ(hard->ChannelFromDevice(id, &index, &counts, &names), 1) << std::hex << id;
        EXPECT_EQ(index, 0u);
    }
}

TEST_F(TopologyTest, DeviceFromChannelEndsForEveryIndexAndClamps)
{
    const U32s counts = {2, 3};
    const U32s names = {40, 7};   // names far from 1, 2, 3 ...
    std::uint32_t out[2] = {};
    EXPECT_FALSE(hard->DeviceFromChannel(5, out, &counts, &names));
    EXPECT_EQ(out[0], 2u);   // the last channel: module 2 of the board named 40
    EXPECT_EQ(out[1], 1u);
    EXPECT_FALSE(hard->DeviceFromChannel(0xFFFFFFFFu, out, &counts, &names));
    EXPECT_EQ(out[1], 1u);

    // Two boards sharing a name: each channel still has its own place.
    const U32s same = {4, 4};
    for (std::uint32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(hard->DeviceFromChannel(i, out, &counts, &same));
        std::uint32_t index = 99;
        ASSERT_EQ(hard->ChannelFromDevice((out[1] << 16) | out[0], &index, &counts, &same), 0);
        EXPECT_EQ(index, i);
    }
    const U32s none;
    EXPECT_FALSE(hard->DeviceFromChannel(0, out, &none, &none));
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[1], 0u);
}

class ChannelNames : public HardwareTest {
protected:
    void SetUp() override
    {
        std::vector<TAG_CHANNEL_CFG> records;
        for (std::uint16_t m = 1; m <= 5; ++m)
            records.push_back(MakeRecord(1, 1, m, 12, m - 1));
        records[4].radioNumber = 3;
        PutBlock(CFG_BLOCK_MODULES, Concat(records));
        hard->InitHardware();
    }
};

TEST_F(ChannelNames, GetChanStringForms)
{
    EXPECT_EQ(hard->GetChanString(4, 2, 0, -1), "12/05[R03](2)");
    EXPECT_EQ(hard->GetChanString(4, 2, 1, 1), "05[R03](2)");
    EXPECT_EQ(hard->GetChanString(4, 0, 0, 1), "5[R03]");
    EXPECT_EQ(hard->GetChanString(0, 0, 1, 0), "12/01");
    EXPECT_EQ(hard->GetChanString(9, 2, 1, -1), "?(10)");
    hard->System().numbering = 1;
    EXPECT_EQ(hard->GetChanString(1, 0, 1, -1), "02");
    EXPECT_EQ(hard->GetRadioName(4), "[R03]");
    EXPECT_EQ(hard->GetRadioName(3), "");
    EXPECT_EQ(hard->GetRadioName(40), "");
    std::uint32_t index = 0;
    EXPECT_EQ(hard->FindRadioModule(3, &index), 1);
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(hard->IsRadioModuleSystem(), 1);
}

TEST_F(ChannelNames, FilterChannelNames)
{
    const U32s counts = {2, 3};
    const U32s names = {7, 2};
    EXPECT_EQ(hard->GetFilterChanString(0, &counts, &names, u'-'), "2-01");
    EXPECT_EQ(hard->GetFilterChanString(3, &counts, &names, u'/'), "7/01");
    EXPECT_EQ(hard->GetFilterChanString(3, &counts, &names, 0), "04");
    EXPECT_EQ(hard->GetFilterChanString(3, nullptr, &names, u'/'), "");
}

TEST_F(ChannelNames, ParseChannelName)
{
    const U32s counts = {2, 2};
    const U32s names = {1, 3};
    const char16_t slash[] = u"/";
    const char16_t off[] = {0};
    EXPECT_EQ(hard->H_GetChanFromString("3/2", &counts, &names, slash), 4u);
    EXPECT_EQ(hard->H_GetChanFromString("7", &counts, &names, off), 7u);
    EXPECT_EQ(hard->H_GetChanFromString("", &counts, &names, slash), 0u);
    EXPECT_EQ(hard->H_GetChanFromString("9/1", &counts, &names, slash), 9u);   // no board 9
    // Without a separator argument the system numbering decides: board 12, module 3.
    EXPECT_EQ(hard->H_GetChanFromString("12/03", nullptr, nullptr, nullptr), 3u);
}

TEST_F(ChannelNames, BoardQueries)
{
    std::uint16_t address = 0, module = 0, kind = 0;
    std::int32_t radio = 0;
    std::uint32_t name = 0;
    EXPECT_EQ(hard->GetChanBoard(4, &address, &module, &radio, &name, &kind), 5u);
    EXPECT_EQ(address, 1);
    EXPECT_EQ(module, 5);
    EXPECT_EQ(radio, 3);
    EXPECT_EQ(name, 12u);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(hard->GetChanBoard(5, &address, nullptr, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(hard->GetModuleId(1), 12u);
    EXPECT_EQ(hard->GetModuleId(2), 0u);
    EXPECT_EQ(hard->GetModuleOrder(1), 0u);
    EXPECT_EQ(hard->IsBoardEqual(0, 4), 1);
    EXPECT_EQ(hard->IsBoardEqual(0, 9), 0);
    EXPECT_EQ(hard->GetMaxBoard(), 1u);
    auto found = hard->FindModule(0x00010003);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Index(), 2);
    EXPECT_FALSE(hard->FindModule(0x00020003));
}

TEST_F(TopologyTest, ReadersNeverSeeAHalfBuiltTable)
{
    SetTwoBoards();
    hard->RebuildChannels(5);
    std::atomic<bool> stop{false};
    std::atomic<long> seen{0};
    std::atomic<long> passes{0};
    std::thread reader([&] {
        while (!stop) {
            ++passes;
            const auto t = hard->Topology();
            for (std::uint32_t i = 0; i < t->ChannelCount(); ++i) {
                seen += t->channels[i]->Cur().threshold;
                // The threshold arrays are replaced whole when the channel count changes.
                seen += hard->GetThresholdDb(i) >= 0.0 ? 1 : 0;
            }
            std::uint32_t index = 0;
            if (hard->ChannelFromDevice(0x00010002, &index, nullptr, nullptr) == 0)
                if (const auto m = hard->GetModule(index))
                    seen += m->Cur().sceto;
        }
    });
    // The reader is under way before the tables change (an optimised build rebuilds them all
    // before a new thread has started), and reads again after the last change.
    const auto readerPassed = [&](long count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (passes.load() < count && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    };
    readerPassed(1);
    for (int round = 0; round < 200; ++round) {
        hard->SetBoardTables({1, 2}, {2, 1}, {std::uint32_t(round % 4 + 1), 3}, {3, 3}, {2, 2}, {0, 0});
        hard->RebuildChannels(0);
    }
    readerPassed(passes.load() + 2);
    stop = true;
    reader.join();
    EXPECT_GT(seen.load(), 0);
    EXPECT_EQ(hard->GetMaxChannel(), (199u % 4 + 1) + 3u);   // the last round's boards
}

} // namespace
