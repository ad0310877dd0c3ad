#include "common/NoValue.h"
#include "main/post/windows/IPostKernel.h"
#include "main/post/windows/PostValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Conversions answered from the hit itself: amplitude ADC units over ten as dB, microvolts
// ten times the ADC units, the threshold 50.
class FakeKernel : public IPostKernel {
public:
    std::uint32_t Channels() const override { return 1; }
    const TAG_EV_DATA_OUT* CycleHits(std::uint32_t, std::uint32_t* count) const override
    {
        *count = 0;
        return nullptr;
    }
    double Convert(int key, const TAG_EV_DATA_OUT& hit) const override
    {
        switch (key) {
        case 4: return hit.amplitude * 10.0;
        case 5: return hit.amplitude / 10.0;
        case 81: return 50;
        default: return 0;
        }
    }
    int SchemeType() const override { return scheme; }
    int scheme = 0;
};

constexpr std::uint32_t kNotLocated = 0xC46535FEu;

TAG_EV_DATA_OUT Located(float x, float y, float z)
{
    TAG_EV_DATA_OUT hit{};
    hit.sec = 1002;
    hit.usec = 500000;
    hit.amplitude = 600;
    hit.duration = 400;
    hit.riseTime = 100;
    hit.counts = 20;
    hit.flags = static_cast<std::uint16_t>(55 << 4);
    hit.x = x;
    hit.y = y;
    hit.z = z;
    return hit;
}

TEST(PostValuesTest, EachKeyGivesItsValueOfAHit)
{
    FakeKernel kernel;
    const TAG_EV_DATA_OUT hit = Located(120, -30, 7);
    struct Case {
        int key;
        int scheme;
        unsigned flags;
        double want;
    };
    const Case cases[] = {
        {1, 0, 0, 2.5},     // 2.5 s after the start at 1000 s
        {2, 0, 0, 4},       // channel index 3 counted from 1
        {5, 0, 0, 60},      {4, 0, 0, 6000}, {8, 0, 0, 300}, {13, 0, 0, 400}, {14, 0, 0, 100}, {15, 0, 0, 20},
        {16, 0, 0, 50},     // counts per duration in kHz
        {62, 0, 0, 4},      // duration over rise time
        {20, 0, 0, 120},    {21, 0, 0, -30}, {22, 0, 0, 7},
        {20, 6, 0, 0},      // a zonal scheme plots every event at X 0 ...
        {63, 6, 0, 120},    // ... and its zone as the pack number
        {63, 0, 0, 0},
        {23, 0, 0, 0},      // the located amplitude only when the batch has it
        {23, 0, 4, 55},
        {81, 0, 0, std::log(600.0 / 50) / 20},
        {999, 0, 0, 0},
    };
    for (const Case& c : cases) {
        kernel.scheme = c.scheme;
        const auto v = post_values::Value(kernel, hit, c.key, 3, c.flags, 1000);
        ASSERT_TRUE(v.has_value()) << c.key;
        EXPECT_NEAR(*v, c.want, 1e-9) << "key " << c.key << " scheme " << c.scheme;
    }
}

TEST(PostValuesTest, AnUnlocatedHitPlotsZeroForTheLocationKeys)
{
    FakeKernel kernel;
    for (const std::uint32_t bits : {kNotLocated, NO_VALUE_BITS}) {
        const float none = std::bit_cast<float>(bits);
        const TAG_EV_DATA_OUT hit = Located(none, none, none);
        for (int scheme : {0, 6})
            for (int key : {20, 21, 22, 23, 63}) {
                kernel.scheme = scheme;
                EXPECT_EQ(post_values::Value(kernel, hit, key, 0, 4, 1000), 0.0) << key;
            }
    }
}

TEST(PostValuesTest, ZeroDivisorsGiveZeroAndUnbuiltSourcesNoPoint)
{
    FakeKernel kernel;
    TAG_EV_DATA_OUT hit{};
    for (int key : {8, 16, 62, 81})
        EXPECT_EQ(post_values::Value(kernel, hit, key, 0, 0, 0), 0.0) << key;
    // The noise level and the parametric inputs need records a hit does not carry.
    for (int key : {29, 1001, 1004})
        EXPECT_FALSE(post_values::Value(kernel, hit, key, 0, 0, 0).has_value()) << key;
}

TEST(PostValuesTest, TheAxesScaleTimeAndDecibelsAndOfferLogarithmsWhereTheyMeanSomething)
{
    EXPECT_EQ(post_values::Digits(1), 3);
    EXPECT_EQ(post_values::Digits(5), 1);
    EXPECT_FALSE(post_values::Digits(13).has_value());
    EXPECT_TRUE(post_values::Scaled(5));
    EXPECT_FALSE(post_values::Scaled(13));
    EXPECT_TRUE(post_values::LogAllowed(13));
    EXPECT_FALSE(post_values::LogAllowed(1));
}

} // namespace
