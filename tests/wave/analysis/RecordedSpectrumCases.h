/*
 * Generates a noisy burst for each table entry, runs Spectrum::Calc on it with three frequency
 * intervals and reduces the result to a digest that can be written as text and read back.
 * ComputeSpectrumDigest chains the steps: samples, input, intervals, calculation, digest. The
 * sample and input builders also serve the reference test, so both tests see the same frames.
 * WriteSpectrumDigest and ReadSpectrumDigests must agree on every key and on the order of values
 * in each line.
 */
#pragma once

// The table of frames whose spectra were recorded in data/recorded-spectra.txt, and the
// digest each recorded spectrum is reduced to: up to 65,536 bins per spectrum are too many
// to keep whole for every case, so the file holds the largest stored value, the interval
// measures, the sums of up to 512 blocks of bins and several hundred bins picked by a fixed
// sequence. The recorder (record/) and the test read and write the same format here.

#include "RecordedFile.h"
#include "wave/analysis/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <istream>
#include <map>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace recorded {

struct SpectrumCase {
    const char* name;
    unsigned n;
    unsigned rate; // kHz, 0 for the default rate
    int window;
    bool log;
    long long start;
    long long length; // 0 for the whole frame
    double mkvPerUnit;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SpectrumCase.
inline void PrintTo(const SpectrumCase& c, std::ostream* os)
{
    *os << c.name;
}

// Several lengths sit at or next to 16384 and 65536, where a power-of-two transform length can
// step. Stretches may leave the frame: start -300 with length 9000 covers samples 0 to 8699, and
// 35000 with 9000 is cut at 40000. Start 500 with length -5 covers no sample.
inline std::vector<SpectrumCase> SpectrumCases()
{
    constexpr int R = Spectrum::WindowRectangular, H = Spectrum::WindowHann;
    return {
        {"one-sample", 1, 2000, R, false, 0, 0, 1.0},
        {"short-hann", 100, 1000, H, false, 0, 0, 0.5},
        {"short-log", 1000, 2000, R, true, 0, 0, 0.25},
        {"stretch-hann-log-default-rate", 5000, 0, H, true, 1000, 2048, 1.0},
        {"below-power-of-two", 16383, 5000, R, false, 0, 0, 0.1},
        {"power-of-two-hann", 16384, 2000, H, false, 0, 0, 0.5},
        {"power-of-two", 16384, 2000, R, false, 0, 0, 0.5},
        {"stretch-before-frame-log", 16385, 10000, R, true, -300, 9000, 2.0},
        {"stretch-beyond-frame-hann-log", 40000, 2000, H, true, 35000, 9000, 0.05},
        {"longest-but-one", 65535, 1000, R, false, 0, 0, 0.3},
        {"longest-hann", 65536, 0, H, false, 0, 0, 1.0},
        {"longest-stretch-log", 65536, 5000, R, true, 20000, 30000, 0.7},
        {"stretch-in-middle-hann", 30000, 2000, H, false, 12000, 4000, 1.0},
        {"negative-stretch", 2000, 2000, R, false, 500, -5, 1.0},
        // Amplitudes beyond 2^21 units, and a negative scale from a damaged file.
        {"huge-amplitudes", 8000, 1000, R, false, 0, 0, 300.0},
        {"negative-scale-hann", 3000, 2000, H, false, 0, 0, -0.5},
    };
}

// A decaying burst in noise, different per case.
inline std::vector<std::int16_t> SpectrumSamples(const SpectrumCase& c)
{
    // The seed depends on length and rate alone, so the two power-of-two cases share seed 18384
    // and the same samples, and differ only in their window.
    std::mt19937 gen(c.n + c.rate);
    std::normal_distribution<double> noise(0.0, 300.0);
    std::vector<std::int16_t> s(std::max(c.n, 1u));
    for (unsigned t = 0; t < c.n; ++t) {
        // The tone has 0.07 cycles per sample whatever the rate is, which makes 140 kHz at 2000
        // kHz. Adding 1.0 to the decay length keeps the divisor well above zero for very short
        // frames.
        const double burst = 9000.0 * std::exp(-static_cast<double>(t) / (c.n / 3.0 + 1.0)) *
                             std::sin(2.0 * std::numbers::pi * 0.07 * t);
        s[t] = static_cast<std::int16_t>(std::lround(std::clamp(burst + noise(gen), -32768.0, 32767.0)));
    }
    return s;
}

// The result points into s, so s must outlive it.
inline Spectrum::Input SpectrumInput(const SpectrumCase& c, const std::vector<std::int16_t>& s)
{
    Spectrum::Input in;
    in.samples = s.data();
    in.n = c.n;
    in.start = c.start;
    // Only 0 means the whole frame; a negative length is passed on unchanged.
    in.length = c.length ? c.length : c.n;
    in.window = c.window;
    in.logScale = c.log;
    in.mkvPerUnit = c.mkvPerUnit;
    in.rateKHz = c.rate;
    return in;
}

// Three overlapping intervals over the lower half of the spectrum.
inline TAG_SPECTRAL_INTERVALS SpectrumIntervals(const SpectrumCase& c)
{
    const unsigned rate = c.rate ? c.rate : Spectrum::DefaultRateKHz;
    TAG_SPECTRAL_INTERVALS intervals{};
    intervals.count = 3;
    // Converts kHz to Hz before dividing. At 2000 kHz an eighth is 250000 Hz, and the intervals
    // become 0 to 375000, 250000 to 625000 and 500000 to 875000, each sharing 125000 Hz with its
    // neighbour.
    const std::uint32_t eighth = rate * 1000 / 8;
    for (unsigned q = 0; q < 3; ++q) {
        intervals.begin[q] = eighth * q;
        intervals.end[q] = eighth * (q + 1) + eighth / 2;
    }
    return intervals;
}

inline float SpectrumBinToFreq(const SpectrumCase& c)
{
    return static_cast<float>(Spectrum::GetFreqStep(c.n, c.rate ? c.rate : Spectrum::DefaultRateKHz));
}

struct Bin {
    std::uint32_t index;
    std::int32_t value;
};

struct SpectrumDigest {
    std::uint32_t bins = 0;
    double max = 0.0;
    SpectralStats stats;
    std::uint32_t blockWidth = 1;
    // Sums are 64-bit because a block can hold 128 bins of 32-bit values, more than 32 bits can
    // carry.
    std::vector<std::int64_t> blockSums;
    std::vector<Bin> picked;
};

constexpr std::uint32_t kSpectrumBlocks = 512;
constexpr std::uint32_t kPickedBins = 600;

inline SpectrumDigest DigestSpectrum(const std::vector<std::int32_t>& out, std::uint32_t bins, double max,
                                     const SpectralStats& stats)
{
    SpectrumDigest d;
    d.bins = bins;
    d.max = max;
    d.stats = stats;
    // Rounds up to keep at most kSpectrumBlocks blocks: 65536 bins give a width of 128 and 512
    // blocks, while 512 bins or fewer get one block each.
    d.blockWidth = std::max<std::uint32_t>(1, (bins + kSpectrumBlocks - 1) / kSpectrumBlocks);
    d.blockSums.assign((bins + d.blockWidth - 1) / d.blockWidth, 0);
    for (std::uint32_t j = 0; j < bins; ++j)
        d.blockSums[j / d.blockWidth] += out[j];
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    // The test on bins avoids a modulo by zero, since a transform of one point has 1 / 2 = 0 bins.
    // With fewer than 600 bins some are necessarily picked more than once.
    for (std::uint32_t k = 0; k < kPickedBins && bins; ++k) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const auto j = static_cast<std::uint32_t>((state >> 29) % bins);
        d.picked.push_back({j, out[j]});
    }
    return d;
}

// Computes one case's spectrum (with its interval measures) and digests it.
inline SpectrumDigest ComputeSpectrumDigest(const SpectrumCase& c, WorkPair& work)
{
    const std::vector<std::int16_t> s = SpectrumSamples(c);
    const Spectrum::Input in = SpectrumInput(c, s);
    const TAG_SPECTRAL_INTERVALS intervals = SpectrumIntervals(c);
    // Sized for the longest spectrum; DigestSpectrum reads just the first bins entries, half the
    // transform length.
    std::vector<std::int32_t> out(65536);
    SpectralStats stats;
    const double max = Spectrum::Calc(in, out.data(), work, &stats, &intervals, SpectrumBinToFreq(c));
    return DigestSpectrum(out, (1u << Spectrum::Order(c.n)) / 2, max, stats);
}

inline void WriteSpectrumDigest(std::ostream& os, const char* name, const SpectrumDigest& d)
{
    // Seventeen significant digits bring a double back exactly. The later switch to nine stays set
    // on the stream, so each case has to set the precision again before its first value.
    os << std::setprecision(17);
    os << "case " << name << '\n' << "spectrum " << d.bins << ' ' << d.max << ' ' << d.stats.specEnergy << '\n';
    WriteList(os, "peakFreq", d.stats.intPeakFreq, 7);
    WriteList(os, "peak", d.stats.intPeak, 7);
    WriteList(os, "mean", d.stats.intMean, 7);
    WriteList(os, "energy", d.stats.intEnergy, 7);
    os << std::setprecision(9);
    WriteList(os, "entropy", d.stats.intEntropy, 7);
    os << "blocks " << d.blockWidth << ' ';
    WriteList(os, "", d.blockSums.data(), d.blockSums.size());
    os << "picked " << d.picked.size();
    for (const Bin& b : d.picked)
        os << ' ' << b.index << ' ' << b.value;
    os << '\n';
}

inline std::map<std::string, SpectrumDigest> ReadSpectrumDigests(std::istream& file)
{
    std::map<std::string, SpectrumDigest> digests;
    ReadRecordedLines(file, [&digests](const std::string& name, const std::string& key, std::istream& in) {
        // The first line of a case creates its digest and later lines fill in the same one, so
        // keys may come in any order. A key that is absent leaves its fields at their defaults.
        SpectrumDigest& d = digests[name];
        std::size_t count = 0;
        if (key == "spectrum") {
            in >> d.bins >> d.max >> d.stats.specEnergy;
        } else if (key == "peakFreq") {
            ReadList(in, d.stats.intPeakFreq, 7);
        } else if (key == "peak") {
            ReadList(in, d.stats.intPeak, 7);
        } else if (key == "mean") {
            ReadList(in, d.stats.intMean, 7);
        } else if (key == "energy") {
            ReadList(in, d.stats.intEnergy, 7);
        } else if (key == "entropy") {
            ReadList(in, d.stats.intEntropy, 7);
        } else if (key == "blocks") {
            in >> d.blockWidth;
            ReadList(in, d.blockSums);
        } else if (key == "picked") {
            in >> count;
            // The cap bounds the allocation when the count in the file is damaged; the test then
            // fails on the differing number of picked bins.
            d.picked.resize(std::min<std::size_t>(count, 65536));
            for (Bin& b : d.picked)
                in >> b.index >> b.value;
        }
    });
    return digests;
}

} // namespace recorded
