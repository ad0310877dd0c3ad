// Spectra per second for 16,384-sample frames: what a user waits for when stepping through
// frames or computing the frame table's spectral columns. Beside them, a bare FFTW real
// transform of the same length (the frame padded to 32,768 points) is the floor a spectrum
// can approach: the ratio of the two times (BM_SpectrumAgainstBareFftw's "ratio", of the
// median calls) is what the spectrum adds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include "bench/Median.h"
#include "wave/analysis/Spectrum.h"

namespace {

std::vector<std::int16_t> Frame(unsigned n)
{
    std::mt19937 gen(1);
    std::normal_distribution<double> noise(0.0, 2000.0);
    std::vector<std::int16_t> s(n);
    for (unsigned t = 0; t < n; ++t)
        s[t] = static_cast<std::int16_t>(std::lround(noise(gen) * std::exp(-double(t) / 3000.0)));
    return s;
}

void Run(benchmark::State& state, int window, bool stats)
{
    const unsigned n = 16384;
    const std::vector<std::int16_t> samples = Frame(n);
    std::vector<std::int32_t> out(65536);
    WorkPair work;
    SpectralStats result;
    TAG_SPECTRAL_INTERVALS intervals{};
    intervals.count = 7;
    for (int q = 0; q < 7; ++q) {
        intervals.begin[q] = 50000u * q;
        intervals.end[q] = 50000u * (q + 1) - 1;
    }
    Spectrum::Input in;
    in.samples = samples.data();
    in.n = n;
    in.length = n;
    in.window = window;
    in.mkvPerUnit = 0.5;
    in.rateKHz = 2000;
    const float df = static_cast<float>(Spectrum::GetFreqStep(n, 2000));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Spectrum::Calc(in, out.data(), work, stats ? &result : nullptr, &intervals, df));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["spectra/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The transform alone: a measured plan of the spectrum's length on a frame loaded once.
void BM_BareFftwR2c32768(benchmark::State& state)
{
    const unsigned n = 16384;
    const int size = 1 << Spectrum::Order(n);
    const std::vector<std::int16_t> samples = Frame(n);
    float* in = fftwf_alloc_real(static_cast<std::size_t>(size));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<std::size_t>(size / 2 + 1));
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d(size, in, out, FFTW_MEASURE);
    for (int i = 0; i < size; ++i)
        in[i] = i < static_cast<int>(n) ? samples[static_cast<std::size_t>(i)] : 0.0f;
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
    state.SetItemsProcessed(state.iterations());
}

// Both in one loop, call by call and in turn first, so that a shared machine's load and the
// caches weigh on both alike. They transform the same frame with the same algorithm: the
// bare plan is made after the spectrum's, with the same flags on arrays of the same
// alignment, so FFTW's wisdom of that plan decides it. The ratio of the median calls is the
// figure; the ratios of the totals and of the fastest calls are beside it.
void BM_SpectrumAgainstBareFftw(benchmark::State& state)
{
    const unsigned n = 16384;
    const int size = 1 << Spectrum::Order(n);
    const std::vector<std::int16_t> samples = Frame(n);
    std::vector<std::int32_t> out(65536);
    WorkPair work;
    Spectrum::Input in;
    in.samples = samples.data();
    in.n = n;
    in.length = n;
    in.mkvPerUnit = 0.5;
    in.rateKHz = 2000;
    const float df = static_cast<float>(Spectrum::GetFreqStep(n, 2000));
    Spectrum::Calc(in, out.data(), work, nullptr, nullptr, df); // plans the spectrum's length

    float* bareIn = fftwf_alloc_real(static_cast<std::size_t>(size));
    fftwf_complex* bareOut = fftwf_alloc_complex(static_cast<std::size_t>(size / 2 + 1));
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d(size, bareIn, bareOut, FFTW_MEASURE);
    for (int i = 0; i < size; ++i)
        bareIn[i] = i < static_cast<int>(n) ? samples[static_cast<std::size_t>(i)] : 0.0f;

    using Clock = std::chrono::steady_clock;
    const auto timeBare = [&] {
        const auto t0 = Clock::now();
        fftwf_execute(plan);
        benchmark::DoNotOptimize(bareOut);
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    };
    const auto timeSpectrum = [&] {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(Spectrum::Calc(in, out.data(), work, nullptr, nullptr, df));
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    };
    std::vector<double> bare, spectrum;
    bool bareFirst = true;
    for (auto _ : state) {
        if (bareFirst) {
            bare.push_back(timeBare());
            spectrum.push_back(timeSpectrum());
        } else {
            spectrum.push_back(timeSpectrum());
            bare.push_back(timeBare());
        }
        bareFirst = !bareFirst;
    }
    fftwf_destroy_plan(plan);
    fftwf_free(bareOut);
    fftwf_free(bareIn);
    const double bareMedian = Median(bare), spectrumMedian = Median(spectrum);
    const auto total = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    state.counters["bare_us"] = bareMedian;
    state.counters["spectrum_us"] = spectrumMedian;
    state.counters["ratio"] = spectrumMedian / bareMedian;
    state.counters["total_ratio"] = total(spectrum) / total(bare);
    state.counters["fastest_ratio"] = *std::min_element(spectrum.begin(), spectrum.end()) /
                                      *std::min_element(bare.begin(), bare.end());
}

void BM_Spectrum16384(benchmark::State& state) { Run(state, Spectrum::WindowRectangular, false); }
void BM_Spectrum16384Hann(benchmark::State& state) { Run(state, Spectrum::WindowHann, false); }
void BM_Spectrum16384WithStats(benchmark::State& state) { Run(state, Spectrum::WindowRectangular, true); }

} // namespace

BENCHMARK(BM_BareFftwR2c32768);
BENCHMARK(BM_SpectrumAgainstBareFftw);
BENCHMARK(BM_Spectrum16384);
BENCHMARK(BM_Spectrum16384Hann);
BENCHMARK(BM_Spectrum16384WithStats);
