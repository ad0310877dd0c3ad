#pragma once

// Signals and read-outs shared by the time-frequency map and filter tests.

#include "wave/analysis/TfMap.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace tftest {

// a·cos(2π f t) sampled at rate, both in kHz.
inline std::vector<std::int16_t> Tone(std::uint32_t n, double amplitude, double freqKHz,
                                      double rateKHz)
{
    std::vector<std::int16_t> x(n);
    for (std::uint32_t i = 0; i < n; ++i)
        x[i] = static_cast<std::int16_t>(
            std::lround(amplitude * std::cos(2.0 * std::numbers::pi * freqKHz * i / rateKHz)));
    return x;
}

// Linear chirp from f0 to f1 kHz over the n samples; its instantaneous frequency at sample
// t is f0 + (f1 − f0)·t/n.
inline std::vector<std::int16_t> Chirp(std::uint32_t n, double amplitude, double f0, double f1,
                                       double rateKHz)
{
    std::vector<std::int16_t> x(n);
    const double rate = (f1 - f0) / n; // kHz per sample
    for (std::uint32_t i = 0; i < n; ++i) {
        const double cycles = (f0 * i + 0.5 * rate * i * static_cast<double>(i)) / rateKHz;
        x[i] = static_cast<std::int16_t>(
            std::lround(amplitude * std::cos(2.0 * std::numbers::pi * cycles)));
    }
    return x;
}

inline double ChirpFrequency(std::uint32_t n, double f0, double f1, std::uint32_t t)
{
    return f0 + (f1 - f0) * t / n;
}

inline std::vector<double> Gaussian(std::uint32_t n, double sigma, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> dist(0.0, sigma);
    std::vector<double> v(n);
    for (double& x : v)
        x = dist(gen);
    return v;
}

// Row holding the largest value of a column.
inline std::size_t PeakRow(const TfMap& map, std::size_t column)
{
    std::size_t best = 0;
    for (std::size_t r = 1; r < map.Rows(); ++r)
        if (map.Row(r)[column] > map.Row(best)[column])
            best = r;
    return best;
}

inline double Rms(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / a.size());
}

} // namespace tftest
