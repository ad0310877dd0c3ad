/*
 * Feeds the wavelet, Choi-Williams and Wigner maps settings and frames they cannot work with, and
 * expects a refusal message while the map passed in keeps its contents. A table of cases changes
 * one thing at a time from the default settings, and one dispatcher sends each case to its map.
 * The two filters are tried at their limits as well: short frames, null samples and an output
 * buffer that is too small.
 */
#include "wave/analysis/ChoiWilliamsMap.h"
#include "wave/analysis/CwtFilter.h"
#include "wave/analysis/DwtFilter.h"
#include "wave/analysis/WaveletMap.h"
#include "wave/analysis/WignerMap.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

struct RefusalCase {
    const char* name;
    int mapType;
    // Applied to default settings, so a case states only what makes it unusable.
    std::function<void(TfSettings&)> change;
    std::uint32_t n;
    std::uint32_t rate;
    const char* says; // a word the message must hold
};

// gtest prints a parameter through this operator; without it a failure would show the raw bytes of
// the struct.
std::ostream& operator<<(std::ostream& os, const RefusalCase& c) { return os << c.name; }

// Runs the map chosen by type, without a progress object. Any value other than the wavelet and
// Choi-Williams constants ends up at Wigner, so a mistyped type would test the wrong map.
TfMapInfo Calc(int type, const std::int16_t* x, std::uint32_t n, std::uint32_t rate,
               const TfSettings& s, TfMap& map)
{
    switch (type) {
    case TfSettings::MapWavelet:
        return WaveletMap::CalcWaveletMap(x, n, rate, s, map);
    case TfSettings::MapChoiWilliams:
        return ChoiWilliamsMap::CalcChoiWilliamsMap(x, n, rate, s, map);
    default:
        return WignerMap::CalcWignerMap(x, n, rate, s, map);
    }
}

class MapRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Settings that would divide by zero or could not make a grid are refused with a message
// before anything is computed, and the map in place is left as it was.
TEST_P(MapRefusal, IsRefusedWithAMessageAndLeavesTheMap)
{
    const RefusalCase& c = GetParam();
    TfSettings settings;
    c.change(settings);
    // Keeps at least one element, so that data() is not null when n is 0 and the refusal is about
    // the sample count, not the pointer.
    std::vector<std::int16_t> x(c.n ? c.n : 1, 100);
    TfMap map;
    map.Reset(3);
    // A mark in the last row: a computation that reset the map before refusing would wipe it.
    map.Row(2)[5] = 42.0f;
    const TfMapInfo info = Calc(c.mapType, x.data(), c.n, c.rate, settings, map);
    EXPECT_FALSE(info.ok());
    EXPECT_NE(info.refusal.find(c.says), std::string::npos) << info.refusal;
    EXPECT_EQ(map.Rows(), 3u);
    EXPECT_EQ(map.Row(2)[5], 42.0f);
}

// The numbers are chosen to cross a limit. 8192 samples at 100 kHz last 81920 µs, which in steps
// of 1 µs is more columns than the 65536 a map can hold; a step of 1500 kHz lies above half the
// 2000 kHz rate. The names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapRefusal,
    ::testing::Values(
        RefusalCase{"WaveletResolutionZero", 1, [](TfSettings& s) { s.FreqResolution = 0; }, 4096, 2000, "wavelet frequency resolution"},
        RefusalCase{"WaveletNoSamples", 1, [](TfSettings&) {}, 0, 2000, "no samples"},
        RefusalCase{"ChoiWilliamsTimeResolutionZero", 2, [](TfSettings& s) { s.TimeResolution_CW = 0; }, 4096, 2000, "time resolution"},
        RefusalCase{"ChoiWilliamsFrequencyResolutionZero", 2, [](TfSettings& s) { s.FreqResolution_CW = 0; }, 4096, 2000, "frequency resolution"},
        RefusalCase{"ChoiWilliamsResolutionCoarserThanTheRate", 2, [](TfSettings& s) { s.FreqResolution_CW = 1500; }, 4096, 2000, "too coarse"},
        RefusalCase{"ChoiWilliamsTooManyColumns", 2, [](TfSettings& s) { s.TimeResolution_CW = 1; }, 8192, 100, "time steps"},
        RefusalCase{"ChoiWilliamsNoSamples", 2, [](TfSettings&) {}, 0, 2000, "no samples"},
        RefusalCase{"WignerChoiceOutOfRange", 3, [](TfSettings& s) { s.FreqResolution_W = 5; }, 4096, 2000, "Wigner frequency choice"},
        RefusalCase{"WignerFrameTooShort", 3, [](TfSettings&) {}, 40, 2000, "too short"},
        RefusalCase{"WignerNoSamples", 3, [](TfSettings&) {}, 0, 2000, "no samples"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(MapRefusal, NullSamplesAreRefused)
{
    // Default settings and a usable length leave the null pointer as the only reason to refuse.
    const TfSettings settings;
    TfMap map;
    for (int type = 1; type <= 3; ++type)
        EXPECT_FALSE(Calc(type, nullptr, 4096, 2000, settings, map).ok()) << type;
}

TEST(FilterRefusal, ShortFramesAndSmallBuffersAreRefused)
{
    const std::int16_t x[4] = {100, -100, 100, -100};
    std::int16_t out[8] = {5, 5, 5, 5, 5, 5, 5, 5};
    EXPECT_NE(CwtFilter::CalcFilter(x, 2, 10, out, 8), "");
    EXPECT_NE(CwtFilter::CalcFilter(nullptr, 4, 10, out, 8), "");
    EXPECT_NE(CwtFilter::CalcFilter(x, 4, 10, out, 4), ""); // needs 8
    // Checked before the accepted call below, while the marker can still show that the refused
    // calls wrote nothing.
    EXPECT_EQ(out[0], 5);
    // The same four samples pass once the buffer has room for 8, so the refusals above came from
    // the changed argument.
    EXPECT_EQ(CwtFilter::CalcFilter(x, 4, 10, out, 8), "");

    // Frames under 16 samples have no whole block to filter and pass unchanged.
    std::int16_t y[15];
    // A ramp of distinct values, 0 to 1400, shows a shifted sample as well as a changed one.
    for (int i = 0; i < 15; ++i)
        y[i] = static_cast<std::int16_t>(i * 100);
    DwtFilter::FilterDWT(y, 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(y[i], i * 100);
    // Has no result to compare; the test only needs the call to return.
    DwtFilter::FilterDWT(nullptr, 100);
}

} // namespace
