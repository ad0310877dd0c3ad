/*
 * Decodes channel status, counter, board state, service and radio plan records and checks both of
 * their outlets: the live values kept by the fake host and the records written to the stream. The
 * switches that suppress writing leave the live values running, which several tests prove by
 * checking both sides. A device id holds the board in its high half and the module in its low
 * half, with zero for the board itself. Records that carry no ticks are stamped with the interval
 * start.
 */
#include "FakeAcqHost.h"
#include "common/TagChanStatusOut.h"
#include "common/TagCountersOut.h"
#include "common/TagRadioPlanOut.h"
#include "kernel/acquisition/CAcqDecoder.h"

#include <gtest/gtest.h>

namespace {

// Decodes one status record with a new decoder and returns what was written. The host must be
// fresh for each call, because a status record left from an earlier one would break the count of
// one. A zeroed record is returned if nothing was written, so a failed expectation does not go on
// to read an empty vector.
TAG_CHAN_STATUS_OUT DecodeStatus(FakeAcqHost& host, std::uint32_t deviceId, const acqenc::ChanStatus& s)
{
    CAcqDecoder decoder(host);
    EXPECT_TRUE(decoder.OnChanStatus(FromPayload(deviceId, acqenc::EncodeChanStatus(s))));
    const auto written = host.WrittenOfKind(CAcqDecoder::KIND_CHAN_STATUS);
    EXPECT_EQ(written.size(), 1u);
    return written.empty() ? TAG_CHAN_STATUS_OUT{} : written[0].as<TAG_CHAN_STATUS_OUT>();
}

// Types 5 and 6 sent to the board itself are renumbered and assigned to its first module. With
// four modules to a board, module 1 of board 3 is channel (3 - 1) × 4 = 8, which is why the host
// needs 12 channels.
TEST(ChanStatus, BoardAddressedTypesFiveAndSixBecomeTenAndElevenOfModuleOne)
{
    for (const auto& [type, expected] : {std::pair<int, int>{5, 10}, {6, 11}}) {
        FakeAcqHost host(12);
        acqenc::ChanStatus s;
        s.type = static_cast<std::uint16_t>(type);
        s.values[0] = 77;
        const auto r = DecodeStatus(host, 0x00030000, s);
        EXPECT_EQ(r.statusType, expected);
        EXPECT_EQ(r.channel, 8) << "module 1 of board 3";
        EXPECT_EQ(r.value[0], 77u);
    }
    // Addressed to a module the type stays.
    FakeAcqHost host(12);
    acqenc::ChanStatus s;
    s.type = 5;
    EXPECT_EQ(DecodeStatus(host, 0x00030002, s).statusType, 5);
    // Other types addressed to the board itself have no channel.
    FakeAcqHost other(12);
    CAcqDecoder decoder(other);
    s.type = 7;
    EXPECT_FALSE(decoder.OnChanStatus(FromPayload(0x00030000, acqenc::EncodeChanStatus(s))));
}

// Type 14 corrects value 0 and type 18 corrects value 2, leaving the other alone. The sum must not
// carry into the high half: 0xFFF0 + 20 is 0x10004, of which 0x0004 is kept beside 0x00AB.
TEST(ChanStatus, GainTypesAddTheBaseGainToTheLowHalf)
{
    FakeAcqHost host;
    acqenc::ChanStatus s;
    s.type = 14;
    s.values[0] = 0x00ABFFF0;
    s.values[2] = 0x5;
    auto r = DecodeStatus(host, 0x00010001, s);
    EXPECT_EQ(r.value[0], 0x00AB0004u) << "the low half wraps, the high half stays";
    EXPECT_EQ(r.value[2], 0x5u);

    FakeAcqHost host18;
    s.type = 18;
    r = DecodeStatus(host18, 0x00010001, s);
    EXPECT_EQ(r.value[0], 0x00ABFFF0u);
    EXPECT_EQ(r.value[2], 0x5u + 20);
}

// The low half of value 0 packs two indexes: 0x000D is binary 1101, so the low bits 01 give 1 and
// the next bits 11 give 3. The table entries are the high half of value 0 and the low half of
// value 1; 0xABCD is ignored. Module 4 of board 1 is channel 3.
TEST(ChanStatus, TypeNineFillsTheModuleTables)
{
    FakeAcqHost host;
    acqenc::ChanStatus s;
    s.type = 9;
    s.values[0] = 0x1234000D; // first index 1, second index 3
    s.values[1] = 0xABCD5678;
    DecodeStatus(host, 0x00010004, s);
    ASSERT_EQ(host.tables.size(), 1u);
    EXPECT_EQ(host.tables[0], std::make_tuple(3u, 1u, std::uint16_t{0x1234}, 3u, std::uint16_t{0x5678}));
}

TEST(ChanStatus, TimeComesFromFractionAndTicks)
{
    FakeAcqHost host;
    acqenc::ChanStatus s;
    s.type = 3;
    s.fraction = 4;
    s.ticks = 10;
    const auto r = DecodeStatus(host, 0x00010001, s);
    EXPECT_EQ(r.sec, 1000u);
    // 10 ticks × 148 µs plus a fraction of 4 µs.
    EXPECT_EQ(r.usec, 1484u);
}

// Suppressed writing is not a decoding failure, so the call still returns true.
TEST(ChanStatus, DontWriteDataWritesNothing)
{
    FakeAcqHost host;
    host.dontWriteData = true;
    CAcqDecoder decoder(host);
    acqenc::ChanStatus s;
    s.type = 3;
    EXPECT_TRUE(decoder.OnChanStatus(FromPayload(0x00010001, acqenc::EncodeChanStatus(s))));
    EXPECT_TRUE(host.written.empty());
}

// With system type 2 the record from module 3 of board 2 is booked on channel 4, the board's first
// module, instead of channel 6.
TEST(Counters, FeedTheParametricAccumulatorAndTheStream)
{
    FakeAcqHost host(8);
    host.systemType = 2; // sums arrive for the board's first module
    CAcqDecoder decoder(host);
    acqenc::Counters c;
    c.ticks = 1;
    c.samples = 25;
    c.sums[0] = 1;
    c.sums[3] = 400;
    ASSERT_TRUE(decoder.OnCounters(FromPayload(0x00020003, acqenc::EncodeCounters(c))));
    ASSERT_EQ(host.parametric.size(), 1u);
    EXPECT_EQ(std::get<0>(host.parametric[0]), 4u);
    EXPECT_EQ(std::get<1>(host.parametric[0]), 25);
    EXPECT_EQ(std::get<2>(host.parametric[0]), (std::vector<std::uint16_t>{1, 0, 0, 400}));
    const auto written = host.WrittenOfKind(CAcqDecoder::KIND_COUNTERS);
    ASSERT_EQ(written.size(), 1u);
    const auto r = written[0].as<TAG_COUNTERS_OUT>();
    EXPECT_EQ(r.channel, 4);
    EXPECT_EQ(r.sampleCount, 25);
    EXPECT_EQ(r.inputSum[3], 400);
    EXPECT_EQ(r.usec, 148u);

    // This switch stops only the stream: the accumulator receives the second record, while the
    // written count stays at one.
    host.dontWritePar = true;
    decoder.OnCounters(FromPayload(0x00020003, acqenc::EncodeCounters(c)));
    EXPECT_EQ(host.WrittenOfKind(CAcqDecoder::KIND_COUNTERS).size(), 1u);
    EXPECT_EQ(host.parametric.size(), 2u);
}

// Each board owns two neighbouring service slots, 2 × order and 2 × order + 1. The board state
// takes the second, so it does not overwrite the service record in the first.
TEST(ModuleState, BuildsTheBoardStateIntoItsServiceSlotAndTheStream)
{
    FakeAcqHost host;
    host.intervalStart = {1234, 56};
    CAcqDecoder decoder(host);
    const std::uint32_t values[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(decoder.OnModuleState(FromPayload(0x00020000, acqenc::EncodeBoardValues(0xAF11, values))));
    ASSERT_EQ(host.slots.size(), 1u);
    EXPECT_EQ(host.slots[0].first, 3u) << "board order 1: slot 2 × 1 + 1";
    const auto written = host.WrittenOfKind(CAcqDecoder::KIND_MODULE_STATE);
    ASSERT_EQ(written.size(), 1u);
    const auto r = written[0].as<TAG_MODULE_STATE_OUT>();
    EXPECT_EQ(r.sec, 1234u);
    EXPECT_EQ(r.usec, 56u);
    EXPECT_EQ(r.board, 2);
    EXPECT_EQ(r.subKind, MODULE_STATE_BOARD);
    EXPECT_EQ(r.boardName, 0x02);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.value[i], values[i]);
}

TEST(ModuleState, ServiceRecordTakesTheFirstSlotOfItsBoard)
{
    FakeAcqHost host;
    // Order 1 gives this board slots 2 and 3; the service record goes into slot 2.
    host.moduleOrder[1] = 1;
    CAcqDecoder decoder(host);
    const std::uint32_t values[6] = {9, 8, 7, 6, 5, 4};
    ASSERT_TRUE(decoder.OnServiceRecord(FromPayload(0x00010000, acqenc::EncodeBoardValues(0xAF81, values))));
    ASSERT_EQ(host.slots.size(), 1u);
    EXPECT_EQ(host.slots[0].first, 2u);
    EXPECT_EQ(host.slots[0].second.subKind, MODULE_STATE_SERVICE);
    EXPECT_EQ(host.WrittenOfKind(CAcqDecoder::KIND_MODULE_STATE).size(), 1u);
}

// Board 3 has order 2, and a table for two boards ends at order 1. The slot must be skipped for
// both record kinds, but the stream still gets them.
TEST(ModuleState, ABoardBeyondTheServiceTableGetsNoSlot)
{
    FakeAcqHost host(16);
    host.serviceBoards = 2;
    CAcqDecoder decoder(host);
    const std::uint32_t values[6] = {};
    decoder.OnServiceRecord(FromPayload(0x00030000, acqenc::EncodeBoardValues(0xAF81, values)));
    decoder.OnModuleState(FromPayload(0x00030000, acqenc::EncodeBoardValues(0xAF11, values)));
    EXPECT_TRUE(host.slots.empty());
    EXPECT_EQ(host.WrittenOfKind(CAcqDecoder::KIND_MODULE_STATE).size(), 2u) << "still recorded";
}

// Without the switch nothing is written, yet the slot is still filled for live display.
TEST(ModuleState, WrittenOnlyWithTheServiceSwitch)
{
    FakeAcqHost host;
    host.serviceSwitch = false;
    CAcqDecoder decoder(host);
    const std::uint32_t values[6] = {};
    decoder.OnModuleState(FromPayload(0x00010000, acqenc::EncodeBoardValues(0xAF11, values)));
    EXPECT_TRUE(host.written.empty());
    EXPECT_EQ(host.slots.size(), 1u);
}

// A set bit names a dead module, from bit 0 for module 1. The mask's low half is 0x0007, so
// channels 0 to 2 are named; channel 2 is already off and is not reported again.
TEST(ModuleState, DeadModulesOfTheMaskAreTurnedOffOnce)
{
    FakeAcqHost host;
    host.active[2] = false; // module 3 is already off
    CAcqDecoder decoder(host);
    // The mask is the 32-bit value at offset 22: the high word of value 4, the low of value 5.
    const std::uint32_t values[6] = {0, 0, 0, 0x00070000, 0, 0};
    decoder.OnModuleState(FromPayload(0x00010000, acqenc::EncodeBoardValues(0xAF11, values)));
    EXPECT_EQ(host.dead, (std::vector<std::uint32_t>{0, 1}));
}

// Module 3 has no device entry, so the walk ends there, and channel 3 stays on although it is
// mapped and its mask bit is set. The limit of 8 channels keeps the board size from ending the
// walk first.
TEST(ModuleState, TheDeadModuleWalkStopsAtTheFirstUnmappedModule)
{
    FakeAcqHost host(8);
    host.boardChannels = 8; // more than the board's mapped modules
    host.devices = {{0x00010001, 0}, {0x00010002, 1}, {0x00010004, 3}};
    CAcqDecoder decoder(host);
    const std::uint32_t values[6] = {0, 0, 0, 0x000F0000, 0, 0};
    decoder.OnModuleState(FromPayload(0x00010000, acqenc::EncodeBoardValues(0xAF11, values)));
    EXPECT_EQ(host.dead, (std::vector<std::uint32_t>{0, 1}));
}

// The first word packs the group in its top four bits and a value in the lower twelve: 0x3ABC
// gives group 3 and 0x0ABC. The remaining words are written in pairs with the later one in the
// high half, so 1 and 2 become 0x00020001. An empty entry yields neither a value nor a written
// record.
TEST(RadioPlan, EntriesSetTheRadioValuesOfTheirChannels)
{
    FakeAcqHost host;
    host.radioModules[7] = 2; // group 3 → radio module 3 × 2 + 1
    host.intervalStart = {2000, 10};
    CAcqDecoder decoder(host);
    acqenc::RadioEntry first{{0x3ABC, 1, 2, 3, 4}};
    acqenc::RadioEntry second{}; // empty entry
    ASSERT_TRUE(decoder.OnRadioPlan(FromPayload(0x00010001, acqenc::EncodeRadioPlan(first, second))));
    ASSERT_EQ(host.radioValues.size(), 1u);
    EXPECT_EQ(host.radioValues[0].first, 2u);
    EXPECT_EQ(host.radioValues[0].second, (std::vector<std::uint16_t>{0x0ABC, 1, 2, 3, 4}));
    const auto written = host.WrittenOfKind(CAcqDecoder::KIND_RADIO_PLAN);
    ASSERT_EQ(written.size(), 1u);
    const auto r = written[0].as<TAG_RADIO_PLAN_OUT>();
    EXPECT_EQ(r.sec, 2000u);
    EXPECT_EQ(r.channel, 2);
    EXPECT_EQ(r.word1, 0x0ABC);
    EXPECT_EQ(r.value[0], 0x00020001u);
    EXPECT_EQ(r.value[1], 0x00040003u);
}

// The status is stored before the state check, so it is current even though the call returns
// false. Radio values and the stream come after that check and stay empty.
TEST(RadioPlan, StatusIsUpdatedEvenWhenStopped)
{
    FakeAcqHost host;
    host.state = 0;
    host.radioModules[1] = 0;
    CAcqDecoder decoder(host);
    acqenc::RadioEntry first{{0x0005, 9, 9, 9, 9}};
    EXPECT_FALSE(decoder.OnRadioPlan(FromPayload(0x00010001, acqenc::EncodeRadioPlan(first, {}))));
    ASSERT_EQ(host.radioStatus.size(), 1u);
    EXPECT_EQ(host.radioStatus[0][0], 5);
    EXPECT_EQ(host.radioStatus[0][1], 9);
    EXPECT_TRUE(host.radioValues.empty());
    EXPECT_TRUE(host.written.empty());
}

// A false return tells the caller that the record was not handled here. That holds for the board
// acknowledgement, which is left to others, as well as for the unknown code 0xAF99.
TEST(Dispatch, EveryCodeReachesItsDecoderAndTheBoardAckIsLeftOver)
{
    FakeAcqHost host;
    CAcqDecoder decoder(host);
    acqenc::Hit hit;
    hit.amplitude = 50;
    hit.duration = 10;
    EXPECT_TRUE(decoder.Dispatch(FromPayload(0x00010001, acqenc::EncodeHit(hit))));
    EXPECT_EQ(host.stored.size(), 1u);
    EXPECT_FALSE(decoder.Dispatch(FromPayload(0x00010000, acqenc::EncodeBoardAck(2, 4))));
    EXPECT_FALSE(decoder.Dispatch(FromPayload(0x00010001, acqenc::Payload(0xAF99))));
    acqenc::Counters c;
    EXPECT_TRUE(decoder.Dispatch(FromPayload(0x00010001, acqenc::EncodeCounters(c))));
    EXPECT_EQ(host.parametric.size(), 1u);
}

} // namespace
