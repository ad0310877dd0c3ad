// The stored spectrum bins against the transform they come from: every bin must be exactly
// the double-precision amplitude of its (re, im) pair, scaled and rounded half away from
// zero, whatever shortcut the rounding takes, over amplitudes from fractions of a unit to
// tens of millions. And frames of different stretches, one after the other on one thread,
// must each give the spectrum they give alone.
#include "wave/analysis/PaddedFrame.h"
#include "wave/analysis/Spectrum.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::int16_t> Noise(unsigned n, unsigned seed, double sigma)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    std::vector<std::int16_t> s(n);
    for (unsigned t = 0; t < n; ++t)
        s[t] = static_cast<std::int16_t>(std::lround(std::clamp(noise(gen), -32768.0, 32767.0)));
    return s;
}

struct RoundingCase {
    unsigned n;
    double sigma;
    double mkvPerUnit;
    int window;
};

void PrintTo(const RoundingCase& c, std::ostream* os)
{
    *os << c.n << " samples, sigma " << c.sigma << ", scale " << c.mkvPerUnit << ", window " << c.window;
}

class SpectrumRounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(SpectrumRounding, EveryBinIsTheRoundedDoubleAmplitudeOfItsTransformBin)
{
    const RoundingCase c = GetParam();
    const std::vector<std::int16_t> s = Noise(c.n, c.n, c.sigma);
    Spectrum::Input in;
    in.samples = s.data();
    in.n = c.n;
    in.length = c.n;
    in.window = c.window;
    in.mkvPerUnit = c.mkvPerUnit;
    in.rateKHz = 2000;
    const unsigned size = 1u << Spectrum::Order(c.n);
    WorkPair work;
    std::vector<std::int32_t> out(size / 2 + 1, -9);
    const double max = Spectrum::Calc(in, out.data(), work);

    const double factor = 2.0 / size * c.mkvPerUnit * Spectrum::PhysicalScale / 2000.0;
    const float* bin = work.im.data();
    std::int32_t wantMax = 0;
    for (unsigned j = 0; j < size / 2; ++j) {
        const double re = bin[2 * j], im = bin[2 * j + 1];
        const std::int32_t want = RoundToInt(std::sqrt(re * re + im * im) * factor);
        ASSERT_EQ(out[j], want) << "bin " << j;
        wantMax = std::max(wantMax, want);
    }
    EXPECT_EQ(max, wantMax);
    EXPECT_EQ(out[size / 2], -9);
}

// Scales from amplitudes below one unit to beyond the 2^21 where single precision no longer
// tells integers apart, and a silent frame whose bins are all zero.
INSTANTIATE_TEST_SUITE_P(Scales, SpectrumRounding,
                         ::testing::Values(RoundingCase{16384, 2000.0, 0.001, Spectrum::WindowRectangular},
                                           RoundingCase{16384, 2000.0, 0.5, Spectrum::WindowRectangular},
                                           RoundingCase{16384, 2000.0, 0.5, Spectrum::WindowHann},
                                           RoundingCase{9000, 8000.0, 7.0, Spectrum::WindowRectangular},
                                           RoundingCase{65536, 3000.0, 60.0, Spectrum::WindowHann},
                                           RoundingCase{4000, 12000.0, 2000.0, Spectrum::WindowRectangular},
                                           RoundingCase{20000, 0.0, 1.0, Spectrum::WindowRectangular},
                                           RoundingCase{1, 5000.0, 1.0, Spectrum::WindowRectangular}));

Spectrum::Input Stretch(const std::vector<std::int16_t>& s, long long start, long long length, int window)
{
    Spectrum::Input in;
    in.samples = s.data();
    in.n = static_cast<unsigned>(s.size());
    in.start = start;
    in.length = length;
    in.window = window;
    in.rateKHz = 2000;
    return in;
}

TEST(Spectrum, FramesOneAfterAnotherGiveTheSpectraTheyGiveAlone)
{
    const std::vector<std::int16_t> longFrame = Noise(65536, 1, 3000.0);
    const std::vector<std::int16_t> shortFrame = Noise(5000, 2, 3000.0);
    // A short stretch in the middle, the whole long frame, stretches overlapping it on
    // either side, an empty one, and the first again.
    const std::vector<Spectrum::Input> inputs = {
        Stretch(shortFrame, 1000, 2000, Spectrum::WindowHann),
        Stretch(longFrame, 0, 65536, Spectrum::WindowRectangular),
        Stretch(shortFrame, -500, 3000, Spectrum::WindowRectangular),
        Stretch(longFrame, 60000, 9000, Spectrum::WindowHann),
        Stretch(shortFrame, 4000, 0, Spectrum::WindowRectangular),
        Stretch(shortFrame, 1000, 2000, Spectrum::WindowHann),
    };
    std::vector<std::vector<std::int32_t>> inTurn, alone;
    WorkPair work;
    for (const Spectrum::Input& in : inputs) {
        inTurn.emplace_back(65536, 0);
        Spectrum::Calc(in, inTurn.back().data(), work);
    }
    // Alone: each on a fresh thread, whose padded array starts out zero.
    for (const Spectrum::Input& in : inputs) {
        alone.emplace_back(65536, 0);
        std::thread([&] {
            WorkPair own;
            Spectrum::Calc(in, alone.back().data(), own);
        }).join();
    }
    for (std::size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(inTurn[i], alone[i]) << "frame " << i;
    EXPECT_EQ(inTurn.front(), inTurn.back());
}

TEST(PaddedFrame, EveryEntryOutsideTheLoadedStretchIsZero)
{
    const std::vector<std::int16_t> s = Noise(PaddedFrame::Capacity, 3, 1000.0);
    const std::vector<float> weights(PaddedFrame::Capacity, 0.25f);
    struct Load {
        std::size_t begin, end;
        bool weighted;
    };
    PaddedFrame frame;
    for (const Load& load : {Load{0, PaddedFrame::Capacity, false}, Load{100, 200, true}, Load{150, 60000, false},
                             Load{7, 7, false}, Load{70000, 131000, true}, Load{0, 3, false}}) {
        const float* x = frame.Load(s.data(), load.begin, load.end, load.weighted ? weights.data() : nullptr);
        ASSERT_NE(x, nullptr);
        for (std::size_t i = 0; i < PaddedFrame::Capacity; ++i) {
            const bool inside = i >= load.begin && i < load.end;
            const float want = inside ? static_cast<float>(s[i]) * (load.weighted ? 0.25f : 1.0f) : 0.0f;
            ASSERT_EQ(x[i], want) << "entry " << i << " after loading " << load.begin << " .. " << load.end;
        }
    }
}

} // namespace
