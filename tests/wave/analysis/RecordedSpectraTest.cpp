// Spectra of a table of frames (sizes, rates, windows, stretches, scales) against the
// digests recorded in data/recorded-spectra.txt from the spectrum as it was before its
// transform path was tuned: every stored bin must stay within one unit of what it was, and
// the interval measures the same to rounding.
#include "RecordedSpectrumCases.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using recorded::SpectrumCase;
using recorded::SpectrumDigest;

const std::map<std::string, SpectrumDigest>& Recorded()
{
    static const std::map<std::string, SpectrumDigest> digests = [] {
        std::ifstream file(std::string(AE_SOURCE_DIR) + "/tests/wave/analysis/data/recorded-spectra.txt");
        return recorded::ReadSpectrumDigests(file);
    }();
    return digests;
}

class RecordedSpectra : public ::testing::TestWithParam<SpectrumCase> {};

TEST_P(RecordedSpectra, StayWithinOneUnitOfTheRecordedSpectrum)
{
    const SpectrumCase& c = GetParam();
    const auto found = Recorded().find(c.name);
    ASSERT_NE(found, Recorded().end()) << "no recorded spectrum for " << c.name;
    const SpectrumDigest& want = found->second;

    WorkPair work;
    // Whatever a previous computation left in the work arrays must not leak into this one.
    std::fill(work.re.data(), work.re.data() + work.re.size(), 77.0f);
    std::fill(work.im.data(), work.im.data() + work.im.size(), -3.0f);
    const SpectrumDigest got = recorded::ComputeSpectrumDigest(c, work);

    ASSERT_EQ(got.bins, want.bins);
    // The transform is planned by measuring, so another run may sum in another order. Both
    // run in single precision, each within about 1e-7 of the largest bin of the exact
    // transform: beyond ten million units that is more than one unit.
    const double allowed = std::max(1.0, 2e-7 * std::abs(want.max));
    EXPECT_LE(std::abs(got.max - want.max), allowed);
    ASSERT_EQ(got.blockWidth, want.blockWidth);
    ASSERT_EQ(got.blockSums.size(), want.blockSums.size());
    for (std::size_t b = 0; b < want.blockSums.size(); ++b)
        ASSERT_LE(std::abs(got.blockSums[b] - want.blockSums[b]), allowed * want.blockWidth)
            << "block " << b;
    ASSERT_EQ(got.picked.size(), want.picked.size());
    std::size_t differing = 0;
    for (std::size_t k = 0; k < want.picked.size(); ++k) {
        ASSERT_EQ(got.picked[k].index, want.picked[k].index);
        ASSERT_LE(std::abs(got.picked[k].value - want.picked[k].value), allowed) << "bin " << want.picked[k].index;
        differing += got.picked[k].value != want.picked[k].value;
    }
    // A bin may move by one only where its amplitude lies on a rounding boundary.
    if (allowed == 1.0) {
        EXPECT_LE(differing, want.picked.size() / 100);
    }

    // Amplitudes move by single-precision rounding of the whole spectrum's size.
    const double energy = want.stats.specEnergy;
    const double amplitudeTolerance = 1e-5 * std::sqrt(energy) + 1e-9;
    EXPECT_NEAR(got.stats.specEnergy, energy, 1e-5 * energy + 1e-9);
    for (unsigned q = 0; q < 7; ++q) {
        EXPECT_EQ(got.stats.intPeakFreq[q], want.stats.intPeakFreq[q]) << q;
        EXPECT_NEAR(got.stats.intPeak[q], want.stats.intPeak[q], amplitudeTolerance) << "peak " << q;
        EXPECT_NEAR(got.stats.intMean[q], want.stats.intMean[q], amplitudeTolerance) << "mean " << q;
        EXPECT_NEAR(got.stats.intEnergy[q], want.stats.intEnergy[q], 1e-5 * energy + 1e-9) << "energy " << q;
        EXPECT_NEAR(got.stats.intEntropy[q], want.stats.intEntropy[q], 1e-5) << "entropy " << q;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RecordedSpectra, ::testing::ValuesIn(recorded::SpectrumCases()),
                         recorded::CaseName());

} // namespace
