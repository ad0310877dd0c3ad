/*
 * Turns a fixed table of cases into synthetic frames, computes one time-frequency map per frame
 * and condenses it into a digest small enough to store and compare. A case passes through Samples,
 * then Compute, then Digest. The signal formulas, the settings, the block layout and the pick
 * sequence all feed the digest, so changing one of them makes stored digests stale.
 */
#pragma once

// The table of frames whose maps were recorded in data/recorded-maps.txt, and the digest
// each recorded map is reduced to: a map of up to 1024 × 65536 cells is too large to keep
// whole, so the file holds its grid, its largest cell, every row's sum, the sums of up to
// 256 blocks of columns and a few hundred cells picked by a fixed sequence.

#include "wave/analysis/ChoiWilliamsMap.h"
#include "wave/analysis/TfMap.h"
#include "wave/analysis/TfMapInfo.h"
#include "wave/analysis/TfSettings.h"
#include "wave/analysis/WaveletMap.h"
#include "wave/analysis/WignerMap.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <random>
#include <vector>

namespace recorded {

enum class Signal { Tone, Chirp, Burst };

// The test looks up the recorded digest by name, so names must be unique and match the recorded
// file. Cases() fills the fields by position, so their order matters too.
struct MapCase {
    const char* name;
    int type; // TfSettings::Map*
    Signal signal;
    std::uint32_t n;
    std::uint32_t rate; // kHz, 0 for the default rate
    TfSettings settings;
};

// Names the case in test output instead of dumping its bytes.
inline void PrintTo(const MapCase& c, std::ostream* os)
{
    *os << c.name;
}

// All six arguments have the same type, so a swapped pair still compiles. With(500, 5, 20, 1, 1,
// 0), for example, sets FreqResolution_CW to 20 and both TimeResolution_CW and Sigma to 1.
inline TfSettings With(std::uint32_t maxSpectrum, std::uint32_t freq, std::uint32_t freqCw,
                       std::uint32_t timeCw, std::uint32_t sigma, std::uint32_t wigner)
{
    TfSettings s;
    s.MaxSpectrum = maxSpectrum;
    s.FreqResolution = freq;
    s.FreqResolution_CW = freqCw;
    s.TimeResolution_CW = timeCw;
    s.Sigma = sigma;
    s.FreqResolution_W = wigner;
    return s;
}

inline std::vector<MapCase> Cases()
{
    using S = TfSettings;
    return {
        {"wavelet-tone", S::MapWavelet, Signal::Tone, 3000, 2000, With(500, 5, 5, 2, 20, 0)},
        {"wavelet-chirp", S::MapWavelet, Signal::Chirp, 20000, 5000, With(1000, 10, 5, 2, 20, 0)},
        {"wavelet-burst-default-rate", S::MapWavelet, Signal::Burst, 16384, 0, With(300, 3, 5, 2, 20, 0)},
        {"wavelet-short", S::MapWavelet, Signal::Burst, 700, 1000, With(500, 5, 5, 2, 20, 0)},
        {"wigner-64", S::MapWigner, Signal::Chirp, 4096, 2000, With(500, 5, 5, 2, 20, 0)},
        {"wigner-256-odd", S::MapWigner, Signal::Burst, 1501, 2000, With(500, 5, 5, 2, 20, 2)},
        {"wigner-512-short", S::MapWigner, Signal::Tone, 700, 1000, With(500, 5, 5, 2, 20, 4)},
        {"wigner-1024", S::MapWigner, Signal::Burst, 2048, 5000, With(500, 5, 5, 2, 20, 4)},
        {"cw-default", S::MapChoiWilliams, Signal::Burst, 4096, 2000, With(500, 5, 5, 2, 20, 0)},
        {"cw-wide-kernel", S::MapChoiWilliams, Signal::Chirp, 2000, 5000, With(500, 5, 20, 1, 1, 0)},
        {"cw-window-beyond-frame", S::MapChoiWilliams, Signal::Tone, 300, 2000, With(500, 5, 5, 2, 20, 0)},
        {"cw-narrow-kernel", S::MapChoiWilliams, Signal::Burst, 5000, 1000, With(500, 5, 2, 3, 100, 0)},
    };
}

inline std::vector<std::int16_t> Samples(const MapCase& c)
{
    // The 5000 kHz stands in for a rate of 0 only while the signal is generated; Compute still
    // passes the 0 on, which leaves the default to the map code.
    const double rate = c.rate ? c.rate : 5000.0;
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0.0, 150.0);
    std::vector<std::int16_t> x(c.n);
    for (std::uint32_t t = 0; t < c.n; ++t) {
        double v = 0.0;
        switch (c.signal) {
        case Signal::Tone:
            v = 3000.0 * std::cos(2.0 * std::numbers::pi * 150.0 * t / rate);
            break;
        case Signal::Chirp: {
            const double f0 = 50.0, f1 = 0.4 * rate;
            // The phase is the integral of a frequency rising linearly from f0 to f1, hence the
            // factor 0.5 on the squared term. With n = 20000 and rate = 5000, f1 is 2000 kHz and t
            // = 10000 gives (500000 + 4875000) / 5000 = 1075 cycles.
            const double cycles = (f0 * t + 0.5 * (f1 - f0) / c.n * t * static_cast<double>(t)) / rate;
            v = 2500.0 * std::cos(2.0 * std::numbers::pi * cycles);
            break;
        }
        case Signal::Burst: {
            // The onset may be fractional: n = 1501 gives 300.2, so the burst starts at sample
            // 301. Noise is drawn once per sample, before and after the onset, so the random
            // sequence does not depend on where the burst begins.
            const double onset = c.n / 5.0;
            v = noise(gen);
            if (t >= onset)
                v += 8000.0 * std::exp(-(t - onset) / (c.n / 4.0)) *
                     std::sin(2.0 * std::numbers::pi * 180.0 * t / rate);
            break;
        }
        }
        x[t] = static_cast<std::int16_t>(std::lround(v));
    }
    return x;
}

// The case's map computed by the kind of map it names.
inline TfMapInfo Compute(const MapCase& c, const std::vector<std::int16_t>& x, TfMap& map)
{
    switch (c.type) {
    case TfSettings::MapWavelet:
        return WaveletMap::CalcWaveletMap(x.data(), c.n, c.rate, c.settings, map);
    case TfSettings::MapWigner:
        return WignerMap::CalcWignerMap(x.data(), c.n, c.rate, c.settings, map);
    default:
        return ChoiWilliamsMap::CalcChoiWilliamsMap(x.data(), c.n, c.rate, c.settings, map);
    }
}

struct Cell {
    std::uint32_t row;
    std::uint32_t column;
    float value;
};

struct MapDigest {
    std::int32_t lines = 0;
    double freqStep = 0.0;
    std::int32_t columns = 0;
    std::int32_t rowOffset = 0;
    float max = 0.0f;
    std::vector<double> rowSums;
    std::uint32_t blockWidth = 1;
    std::vector<double> blockSums;
    std::vector<Cell> cells;
};

constexpr std::uint32_t kBlocks = 256;
constexpr std::uint32_t kPickedCells = 400;

// Column-limited by what every map's rows hold: the columns the computation reports.
inline MapDigest Digest(const TfMap& map, const TfMapInfo& info)
{
    MapDigest d;
    d.lines = info.lines;
    d.freqStep = info.freqStep;
    d.columns = info.columns;
    d.rowOffset = info.rowOffset;
    d.max = info.max;
    const std::uint32_t rows = static_cast<std::uint32_t>(map.Rows());
    const std::uint32_t columns = static_cast<std::uint32_t>(info.columns);
    // Rounds up so that at most kBlocks blocks result: 3000 columns give a width of 3255 / 256 =
    // 12 and 250 blocks. The lower bound of 1 keeps the divisions below valid when there are no
    // columns.
    d.blockWidth = std::max<std::uint32_t>(1, (columns + kBlocks - 1) / kBlocks);
    d.rowSums.assign(rows, 0.0);
    d.blockSums.assign((columns + d.blockWidth - 1) / d.blockWidth, 0.0);
    for (std::uint32_t r = 0; r < rows; ++r) {
        const float* row = map.Row(r);
        for (std::uint32_t c = 0; c < columns; ++c) {
            d.rowSums[r] += row[c];
            d.blockSums[c / d.blockWidth] += row[c];
        }
    }
    // The state wraps modulo 2^64, and its lowest bits repeat quickly in such a sequence, so the
    // shifts drop them. A cell may be picked twice, and the loop is skipped for an empty map,
    // where the modulo would divide by zero.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::uint32_t k = 0; k < kPickedCells && rows && columns; ++k) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const std::uint32_t r = static_cast<std::uint32_t>((state >> 33) % rows);
        const std::uint32_t c = static_cast<std::uint32_t>((state >> 11) % columns);
        d.cells.push_back({r, c, map.Row(r)[c]});
    }
    return d;
}

} // namespace recorded
