/*
 * Pins the memory layout of the acquisition and alarm records. Each test fills a zeroed record,
 * copies its raw bytes and checks them at fixed offsets, so a field that is moved or resized, or
 * changed padding, makes it fail. The expected bytes assume a little-endian machine.
 */
#include "common/NoValue.h"
#include "common/TagAlarm.h"
#include "common/TagEvAvgOut.h"
#include "common/TagEvDataOut.h"
#include "common/TagModuleStateOut.h"
#include "common/TagPreFilterData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

template <class T> std::vector<unsigned char> Bytes(const T& record)
{
    std::vector<unsigned char> out(sizeof record);
    std::memcpy(out.data(), &record, sizeof record);
    return out;
}

// Bytes are promoted to int before the shift; the top one is made unsigned first, as a value from
// 0x80 up shifted by 24 would not fit an int.
std::uint32_t Le32(const std::vector<unsigned char>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

TEST(AcqRecordLayout, HitRecordBytes)
{
    TAG_EV_DATA_OUT hit{};
    hit.sec = 0x01020304;
    hit.channel = 7;
    hit.duration = 0x11223344;
    hit.energy[0] = 0xAAAA;
    hit.energy[2] = 0xCCCC;
    hit.flags = HIT_FLAG_A | HIT_FLAG_WAVEFORM | HIT_FLAG_D;
    hit.x = NO_VALUE;
    hit.gain = -6;
    const auto b = Bytes(hit);
    EXPECT_EQ(Le32(b, 0), 0x01020304u);
    EXPECT_EQ(b[8], 7);
    EXPECT_EQ(Le32(b, 12), 0x11223344u);
    EXPECT_EQ(b[24], 0xAA);
    EXPECT_EQ(b[28], 0xCC);
    EXPECT_EQ(b[30], 0x07);
    EXPECT_EQ(Le32(b, 36), NO_VALUE_BITS);
    // -6 in two's complement.
    EXPECT_EQ(Le32(b, 48), 0xFFFFFFFAu);
    // The three energy words join with the lowest first: 0xAAAA, then 0, then 0xCCCC shifted by
    // 32.
    EXPECT_EQ(HitEnergy(hit), 0xCCCC0000AAAAull);
}

TEST(AcqRecordLayout, AveragedAndBoardRecordBytes)
{
    TAG_EV_AVG_OUT avg{};
    avg.energy = 1.0;
    avg.status = 0x1234;
    avg.gain = 0x0056;
    const auto a = Bytes(avg);
    EXPECT_EQ(a[31], 0x3F); // 1.0 as a little-endian double
    EXPECT_EQ(a[30], 0xF0);
    EXPECT_EQ(a[50], 0x34);
    EXPECT_EQ(a[52], 0x56);

    TAG_MODULE_STATE_OUT state{};
    state.board = 3;
    state.subKind = MODULE_STATE_SERVICE;
    state.boardName = 0x42;
    state.value[5] = 9;
    const auto m = Bytes(state);
    EXPECT_EQ(m[8], 3);
    // This 9 is MODULE_STATE_SERVICE; the 9 put into value[5] is checked at offset 32.
    EXPECT_EQ(m[10], 9);
    EXPECT_EQ(m[11], 0x42);
    EXPECT_EQ(Le32(m, 32), 9u);
}

TEST(AcqRecordLayout, AlarmAndPreFilterBytes)
{
    TAG_ALARM alarm{};
    alarm.cond[1].key = 27;
    alarm.cond[1].low[0] = 10;
    alarm.cond[1].enabled = 1;
    alarm.cond[1].bounds[0] = COND_LOW_BOUND;
    alarm.link[2] = 1;
    alarm.sendMarker = alarm.enabled = alarm.playSound = 1;
    alarm.picture = 4;
    const auto b = Bytes(alarm);
    EXPECT_EQ(Le32(b, 504), 27u);
    // 10.0 is 0x4024000000000000, and its top byte lies last, at 512 + 7 = 519.
    EXPECT_EQ(b[504 + 15], 0x40); // 10.0: high byte of the double at 512
    EXPECT_EQ(b[504 + 156], 1);
    EXPECT_EQ(b[504 + 157], 1);
    EXPECT_EQ(Le32(b, 992), 1u);
    EXPECT_EQ(b[1004], 1);
    EXPECT_EQ(b[1005], 1);
    EXPECT_EQ(b[1006], 1);
    EXPECT_EQ(b[1007], 4);

    TAGPreFilterData pre{};
    pre.dropFromFile = 1;
    pre.passMode = 1;
    pre.link[1] = 1;
    pre.cond[3].key = 3;
    const auto p = Bytes(pre);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(Le32(p, 8), 1u);
    EXPECT_EQ(Le32(p, 16), 1u);
    // The conditions start at 32 and take 160 bytes each, so cond[3] begins at 512.
    EXPECT_EQ(Le32(p, 32 + 3 * 160), 3u);
}

} // namespace
