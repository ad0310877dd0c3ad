#include "wave/shell/SpectralIntervalChain.h"

#include <gtest/gtest.h>

namespace {

using C = SpectralIntervalChain;

std::vector<std::pair<std::uint32_t, std::uint32_t>> Edges(const TAG_SPECTRAL_INTERVALS& si)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    for (int i = 0; i < 7; ++i)
        edges.emplace_back(si.begin[i], si.end[i]);
    return edges;
}

TEST(SpectralIntervalChainTest, OctaveAndEqualChainsFromTheInitialFrequency)
{
    TAG_SPECTRAL_INTERVALS si{};
    si.kind = C::Unceasing;
    si.widthKind = C::Octave;
    C::CalcIntervals(si, 1000);
    EXPECT_EQ(Edges(si), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                             {1000, 2000}, {2000, 4000}, {4000, 8000}, {8000, 16000},
                             {16000, 32000}, {32000, 64000}, {64000, 128000}}));
    si.widthKind = C::Equal;
    si.width = 10000;
    C::CalcIntervals(si, 1000);
    EXPECT_EQ(Edges(si), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                             {1000, 11000}, {11000, 21000}, {21000, 31000}, {31000, 41000},
                             {41000, 51000}, {51000, 61000}, {61000, 71000}}));
    // An eighth octave rounds every edge while the chain runs on unrounded.
    si.widthKind = C::EighthOctave;
    C::CalcIntervals(si, 1000);
    EXPECT_EQ(si.end[0], 1091u);
    EXPECT_EQ(si.begin[1], 1091u);
    EXPECT_EQ(si.end[6], 1834u);
    // Free intervals keep their begins; free widths change nothing.
    si.kind = C::FreeIntervals;
    si.widthKind = C::Octave;
    si.begin[3] = 5000;
    C::CalcIntervals(si, 1000);
    EXPECT_EQ(si.end[3], 10000u);
    si.widthKind = C::Free;
    si.end[3] = 7;
    C::CalcIntervals(si, 1000);
    EXPECT_EQ(si.end[3], 7u);
}

TEST(SpectralIntervalChainTest, TypedPageSizesAndFrequencies)
{
    EXPECT_EQ(C::PageSizeFromText("5"), 10u);
    EXPECT_EQ(C::PageSizeFromText("-250"), 250u);
    EXPECT_EQ(C::PageSizeFromText("100.9"), 100u);
    EXPECT_EQ(C::PageSizeFromText("99999999999"), 2147483648u);
    EXPECT_EQ(C::HzFromText("12.5"), 12500u);
    EXPECT_EQ(C::HzFromText("-0.0014"), 1u);
    EXPECT_EQ(C::HzFromText("x"), 0u);
}

} // namespace
