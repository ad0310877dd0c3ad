/*
 * Checks what a channel object holds or computes with no store or device behind it: record
 * defaults, construction limits, default colours, pre-gain and time correction. The tests build
 * CHardModule directly with a null first argument, and call SetDefaults where they look at record
 * defaults; limits and firmware are there from construction on. Time correction is the one result
 * that depends on other objects, so that test makes a whole board of modules and gives each its
 * firmware before computing anything.
 */
#include "HardwareFixture.h"

#include <bit>

namespace {

// Expected defaults for one kind. Rate and length belong together: in each row below they make
// 1000 samples, as in 5000 kHz * 200 us / 1000 or 2000 kHz * 500 us / 1000, so one must not be
// changed without the other.
struct KindCase {
    std::uint16_t kind;
    std::uint16_t gain;
    float step;
    std::uint32_t rate;
    std::uint32_t lengthUs;
    std::uint32_t adcRange;
    std::uint32_t bufferSize;
};

class RecordDefaultsByKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(RecordDefaultsByKind, KindDependentFields)
{
    const KindCase k = GetParam();
    CHardModule m(nullptr, 3, 2, 1, 0x00020005u, 7, k.kind, 0);
    m.SetDefaults();
    // SetDefaults has to fill both records of the object, not just the current one.
    for (std::uint32_t p = 0; p < 2; ++p) {
        const TAG_CHANNEL_CFG& r = *m.Record(p);
        EXPECT_EQ(r.preGain, k.gain);
        EXPECT_EQ(r.gain, k.gain);
        // Plain equality is right here: the steps are 78125/256 and 15625/256, which a float holds
        // exactly.
        EXPECT_EQ(r.adcStep, k.step);
        for (const TAG_SDO_WAVE& w : r.osc) {
            EXPECT_EQ(w.rateKHz, k.rate);
            EXPECT_EQ(w.maxRateKHz, k.rate);
            EXPECT_EQ(w.durationUs, k.lengthUs);
            EXPECT_EQ(w.adcRange, k.adcRange);
            EXPECT_EQ(w.bufferSize, k.bufferSize);
        }
    }
}

// Kinds 0, 1 and 6 share one set of values and kinds 3 to 5 another, while kind 2 stands alone.
INSTANTIATE_TEST_SUITE_P(Kinds, RecordDefaultsByKind,
                         ::testing::Values(KindCase{0, 34, 305.17578125f, 1000, 1000, 16384, 2000},
                                           KindCase{1, 34, 305.17578125f, 1000, 1000, 16384, 2000},
                                           KindCase{2, 34, 61.03515625f, 5000, 200, 65536, 5000},
                                           KindCase{3, 26, 61.03515625f, 2000, 500, 65536, 4000},
                                           KindCase{4, 26, 61.03515625f, 2000, 500, 65536, 4000},
                                           KindCase{5, 26, 61.03515625f, 2000, 500, 65536, 4000},
                                           KindCase{6, 34, 305.17578125f, 1000, 1000, 16384, 2000}),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             // Googletest needs a distinct name for each case, so two rows may not
                             // use the same kind.
                             return "Kind" + std::to_string(info.param.kind);
                         });

TEST(ChannelDefaults, CommonValuesAndExactBitPatterns)
{
    CHardModule m(nullptr, 12, 1, 0, 0x00030002u, 9, 1, 0);
    m.SetDefaults();
    const TAG_CHANNEL_CFG& r = m.Cur();
    // The patterns are the floats nearest to 46.06 and 0.004. Comparing bits also catches a
    // neighbouring float, which a comparison with a tolerance would let through.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r.thresholdDb), 0x42383D71u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r.calibr.stepFactor), 0x3B83126Fu);
    EXPECT_EQ(r.channel, 12);
    EXPECT_EQ(r.colour, 0xA0FFFFu);
    EXPECT_EQ(r.enabled, 1);
    EXPECT_EQ(r.shown, 1);
    EXPECT_EQ(r.threshold, 33);
    EXPECT_EQ(r.highPass, 30);
    EXPECT_EQ(r.lowPass, 500);
    EXPECT_EQ(r.sceto, 500);
    EXPECT_EQ(r.rtto, 500);
    EXPECT_EQ(r.deadTime, 32);
    EXPECT_EQ(r.maxDuration, 32000);
    EXPECT_EQ(DeviceIdOf(r), 0x00030002u);
    EXPECT_EQ(r.boardName, 9u);
    for (int n = 0; n < 2; ++n) {
        const TAG_SDO_WAVE& w = r.osc[n];
        EXPECT_EQ(w.channel, 12);
        EXPECT_EQ(w.input, n);
        EXPECT_EQ(w.enabled, 0);
        EXPECT_EQ(w.color, r.colour);
        EXPECT_EQ(w.useChannelColor, 1);
        // Channels are spread over eight groups counted from 1: channel 12 gives 4 + 1 = 5.
        EXPECT_EQ(w.group, 12 % 8 + 1);
        EXPECT_EQ(w.samples, 1000u);
        EXPECT_EQ(w.preTrigger, 100);
        EXPECT_EQ(w.thresholdFollows, 1);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(w.thresholdDb), 0x42383D71u);
        EXPECT_EQ(w.thresholdAdc, 33);
    }
    EXPECT_EQ(r.calibr.stepNumerator, 40u);
    EXPECT_EQ(r.calibr.amplitude, 10);
    EXPECT_EQ(r.calibr.code, 63);
    EXPECT_EQ(r.calibr.periodDivisor, 1);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(r.param[p].gain, 1.0f);
        // This is 5 / 4096, exact in a float, so no tolerance is needed.
        EXPECT_EQ(r.param[p].voltsPerAdc, 0.001220703125f);
        EXPECT_EQ(r.param[p].rateCode, 5);
        EXPECT_EQ(r.param[p].k1, p < 3 ? 1.563 : 0.02);
        EXPECT_EQ(r.param[p].k2, p < 3 ? -3200.0 : 0.0);
        EXPECT_EQ(r.param[p].scaleMin, -20000);
        EXPECT_EQ(r.param[p].scaleMax, 20000);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
    // The tail of the record must be zero up to its last byte, so that no leftover memory is
    // carried in it. ASSERT ends the test at the first bad byte instead of reporting each one.
    for (std::size_t i = 1118; i < sizeof r; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(ChannelDefaults, ColourTableRepeatsEveryEightyChannels)
{
    EXPECT_EQ(CHardModule::DefaultColour(0), 0x96C8FFu);
    // The table has 80 entries, so channel 80 wraps round to the colour of channel 0, and 79 is
    // the last with an entry of its own.
    EXPECT_EQ(CHardModule::DefaultColour(80), 0x96C8FFu);
    EXPECT_EQ(CHardModule::DefaultColour(1), 0x00A0FFu);
    EXPECT_EQ(CHardModule::DefaultColour(79), 0xA25270u);
}

TEST(ChannelDefaults, ConstructionLimitsFollowTheirOwnKindColumns)
{
    // Kind 4 takes the third construction column but the kinds 3 to 5 record column.
    CHardModule m(nullptr, 0, 1, 0, 0x00010001u, 1, 4, 0);
    m.SetDefaults();
    const CHardModule::Limits& l = m.GetLimits();
    // The limit is 16384 although the record default for kind 4 is 65536, so neither may be
    // derived from the other. The highest threshold is half the range less one: 16384 / 2 - 1 =
    // 8191, and for kind 2 65536 / 2 - 1 = 32767.
    EXPECT_EQ(l.adcRange, 16384u);
    EXPECT_EQ(l.adcClock, 5000000u);
    EXPECT_EQ(l.thresholdMax, 8191);
    EXPECT_EQ(l.gainMin, 20);
    EXPECT_EQ(l.gainMax, 60);
    EXPECT_EQ(m.Cur().gain, 26);
    EXPECT_EQ(m.Cur().osc[0].rateKHz, 2000u);

    CHardModule kind2(nullptr, 0, 1, 0, 0x00010001u, 1, 2, 0);
    EXPECT_EQ(kind2.GetLimits().gainMin, -14);
    EXPECT_EQ(kind2.GetLimits().gainMax, 26);
    EXPECT_EQ(kind2.GetLimits().thresholdMax, 32767);
    EXPECT_EQ(kind2.GetLimits().calibrator.codeMin, 63);
    EXPECT_EQ(kind2.GetLimits().calibrator.codeMax, 875);
    EXPECT_EQ(kind2.Firmware(), 20020u);
}

TEST(ChannelDefaults, PreGainByKind)
{
    struct Case {
        std::uint16_t kind;
        std::uint16_t preGain;
        std::int32_t expected;
    };
    // Kind 2 reports 40 as 6, which is 34 lower; kinds 3 and 5 report the record's value as it is;
    // kind 1 reports 0 even though its record holds 34.
    for (const Case c : {Case{2, 40, 6}, Case{3, 26, 26}, Case{5, 20, 20}, Case{1, 34, 0}}) {
        CHardModule m(nullptr, 0, 1, 0, 0x00010001u, 1, c.kind, 0);
        m.Cur().preGain = c.preGain;
        EXPECT_EQ(m.GetPreGain(), c.expected) << "kind " << c.kind;
    }
}

TEST(TimeCorrection, FirmwareTable)
{
    auto module = [](std::uint16_t number, std::uint32_t firmware) {
        // The module number goes into the lower half of the device id, which is how modules of one
        // board are told apart and ordered.
        auto m = std::make_shared<CHardModule>(nullptr, number - 1, 1, 0, 0x00010000u | number, 1, 1, 0);
        m->SetFirmware(firmware);
        return m;
    };
    std::vector<std::shared_ptr<CHardModule>> board = {module(1, 20037), module(2, 20037), module(3, 20045),
                                                       module(4, 20041), module(5, 20037), module(6, 12345)};
    // All firmware numbers must be set before this loop, because a module's correction depends on
    // the firmware of the modules numbered below it.
    for (auto& m : board)
        m->ComputeTimeCorrection(board);
    EXPECT_EQ(board[2]->TimeCorrection(), -90);  // two lower 20037 modules
    EXPECT_EQ(board[3]->TimeCorrection(), -10);  // two lower 20037
    EXPECT_EQ(board[4]->TimeCorrection(), 5);    // lower 20045 and 20041: 5 * 2 - 5
    // With no module below it, only the constant part is left: 5 * 0 - 5.
    EXPECT_EQ(board[0]->TimeCorrection(), -5);
    EXPECT_EQ(board[5]->TimeCorrection(), 0);    // other firmware: unchanged
}

} // namespace
