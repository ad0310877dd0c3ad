#include "wave/shell/table/SpectralIntervalChain.h"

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

// Seven contiguous free intervals of 10 kHz from 10 kHz: 10-20, 20-30, ... 70-80 kHz.
TAG_SPECTRAL_INTERVALS FreeChain(int mode, int kind)
{
    TAG_SPECTRAL_INTERVALS si{};
    si.kind = static_cast<std::uint8_t>(mode);
    si.widthKind = static_cast<std::uint8_t>(kind);
    si.count = 7;
    si.width = 10000;
    for (int i = 0; i < 7; ++i) {
        si.begin[i] = 10000u * static_cast<unsigned>(i + 1);
        si.end[i] = si.begin[i] + 10000;
    }
    return si;
}

TEST(SpectralIntervalChainTest, EditedEdgesMoveTheirNeighbours)
{
    using E = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // Unceasing free widths: an upper edge lowered below its interval drags the intervals
    // below it down; one raised past the next upper edge pushes that edge up.
    auto si = FreeChain(C::Unceasing, C::Free);
    std::uint32_t first = 10000;
    C::EditInterval(si, first, 2, 1, 15000);
    EXPECT_EQ(Edges(si), (E{{10000, 15000}, {15000, 15000}, {15000, 15000}, {15000, 50000}, {50000, 60000},
                            {60000, 70000}, {70000, 80000}}));
    si = FreeChain(C::Unceasing, C::Free);
    C::EditInterval(si, first, 1, 1, 45000);
    EXPECT_EQ(Edges(si), (E{{10000, 20000}, {20000, 45000}, {45000, 45000}, {45000, 50000}, {50000, 60000},
                            {60000, 70000}, {70000, 80000}}));
    // A lower edge raised past its upper edge pushes the chain above it.
    si = FreeChain(C::Unceasing, C::Free);
    C::EditInterval(si, first, 0, 0, 25000);
    EXPECT_EQ(Edges(si)[0], (std::pair<std::uint32_t, std::uint32_t>{25000, 25000}));
    EXPECT_EQ(Edges(si)[1], (std::pair<std::uint32_t, std::uint32_t>{25000, 30000}));
    EXPECT_EQ(first, 25000u);
    // Free mode, equal widths: an upper edge smaller than the width changes nothing; a lower
    // edge takes the width along, and the initial frequency is the smallest begin.
    si = FreeChain(C::FreeIntervals, C::Equal);
    const auto before = Edges(si);
    C::EditInterval(si, first, 3, 1, 9999);
    EXPECT_EQ(Edges(si), before);
    C::EditInterval(si, first, 3, 0, 5000);
    EXPECT_EQ(Edges(si)[3], (std::pair<std::uint32_t, std::uint32_t>{5000, 15000}));
    EXPECT_EQ(first, 5000u);
    // Free mode, octave: the other edge follows the ratio.
    si = FreeChain(C::FreeIntervals, C::Octave);
    C::EditInterval(si, first, 0, 1, 30000);
    EXPECT_EQ(Edges(si)[0], (std::pair<std::uint32_t, std::uint32_t>{15000, 30000}));
}

} // namespace
