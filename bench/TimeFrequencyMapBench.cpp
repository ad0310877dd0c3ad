// Time of each time-frequency map, and of the two filters, for one 16,384-sample frame at
// 2 MHz: what a user waits for after stepping to a frame with a map shown, or per frame of
// a filtered save. Each map reports the memory its cells take and the peak of the heap
// memory one computation of it holds (peakMB: counted by this program's own malloc, which
// FFTW's allocations go through too, from a fresh map after the transforms' plans are
// made), beside the process's peak resident memory (meaningful when one benchmark runs per
// process, --benchmark_filter).
// Beside the Choi-Williams map, its lag sums written as the plain dense formulation (the
// kernel as a full lags × window matrix, applied to the matrix of lag products, one column
// at a time) are timed per column, as a floor the map's own lag sums must stay under.
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "wave/analysis/ChoiWilliamsMap.h"
#include "wave/analysis/CwtFilter.h"
#include "wave/analysis/DwtFilter.h"
#include "wave/analysis/WaveletMap.h"
#include "wave/analysis/WignerMap.h"

// Every heap allocation of the program goes through these, counting the bytes live and the
// most that were live at once; glibc's own allocator does the work.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void* Counted(void* p)
{
    if (p) {
        const long long now = liveBytes += static_cast<long long>(malloc_usable_size(p));
        long long peak = peakBytes.load(std::memory_order_relaxed);
        while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
    }
    return p;
}

void Uncount(void* p)
{
    if (p)
        liveBytes -= static_cast<long long>(malloc_usable_size(p));
}

} // namespace

extern "C" {
void* malloc(std::size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return Counted(__libc_calloc(count, size)); }
void* realloc(void* p, std::size_t size)
{
    Uncount(p);
    void* q = __libc_realloc(p, size);
    // A failed reallocation leaves the old block as it was.
    return Counted(q || size == 0 ? q : p);
}
void free(void* p)
{
    Uncount(p);
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(std::size_t alignment, std::size_t size) { return Counted(__libc_memalign(alignment, size)); }
int posix_memalign(void** p, std::size_t alignment, std::size_t size)
{
    void* q = Counted(__libc_memalign(alignment, size));
    if (!q)
        return ENOMEM;
    *p = q;
    return 0;
}
}

namespace {

constexpr std::uint32_t FrameSamples = 16384;
constexpr std::uint32_t RateKHz = 2000;

// A decaying 150 kHz burst in noise, as an acoustic-emission hit looks.
std::vector<std::int16_t> Frame()
{
    std::mt19937 gen(1);
    std::normal_distribution<double> noise(0.0, 200.0);
    std::vector<std::int16_t> s(FrameSamples);
    for (std::uint32_t t = 0; t < FrameSamples; ++t) {
        const double burst = t < 2000 ? 0.0
                                      : 8000.0 * std::exp(-(t - 2000.0) / 3000.0) *
                                            std::sin(2.0 * 3.14159265 * 150.0 * t / RateKHz);
        s[t] = static_cast<std::int16_t>(std::lround(burst + noise(gen)));
    }
    return s;
}

// Bytes one computation holds at most beyond what was live before it, into a fresh map.
template <class Calc>
double PeakBytesOfOneMap(const std::vector<std::int16_t>& samples, const TfSettings& settings, Calc calc)
{
    TfMap map;
    const long long before = liveBytes.load();
    peakBytes = before;
    calc(samples.data(), FrameSamples, RateKHz, settings, map, nullptr);
    return static_cast<double>(peakBytes.load() - before);
}

template <class Calc>
void RunMap(benchmark::State& state, const TfSettings& settings, Calc calc)
{
    const std::vector<std::int16_t> samples = Frame();
    {
        // The transforms' plans and the threads' work arrays are made once per program.
        TfMap first;
        calc(samples.data(), FrameSamples, RateKHz, settings, first, nullptr);
    }
    const double peak = PeakBytesOfOneMap(samples, settings, calc);
    TfMap map;
    std::int32_t columns = 0;
    for (auto _ : state) {
        const TfMapInfo info = calc(samples.data(), FrameSamples, RateKHz, settings, map, nullptr);
        columns = info.columns;
        benchmark::DoNotOptimize(info.max);
        benchmark::ClobberMemory();
    }
    state.counters["maps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["columns/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * columns,
                                                     benchmark::Counter::kIsRate);
    state.counters["rows"] = static_cast<double>(map.Rows());
    state.counters["mapMB"] = static_cast<double>(map.Cells() * sizeof(float)) / (1 << 20);
    state.counters["peakMB"] = peak / (1 << 20);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_WaveletMap(benchmark::State& state)
{
    TfSettings settings; // 100 lines of 5 kHz up to 500 kHz
    RunMap(state, settings, WaveletMap::CalcWaveletMap);
}

void BM_ChoiWilliamsMap(benchmark::State& state)
{
    TfSettings settings; // 5 kHz, 2 µs, σ 20
    RunMap(state, settings, ChoiWilliamsMap::CalcChoiWilliamsMap);
}

// The dense formulation of one Choi-Williams column's lag sums: K[τ][i] = the kernel's
// weight of lag τ at window position i (zero where the map leaves the term out), P[τ][i] =
// y(i−τ)·y(i+τ) over the whole window, and the row sums of K∘P. Columns of the frame's
// interior, where every window has its centre in the middle.
void BM_ChoiWilliamsDenseLagSums(benchmark::State& state)
{
    const TfSettings settings;
    ChoiWilliamsGrid grid;
    ChoiWilliamsMap::SetChoiWilliamsSteps(FrameSamples, RateKHz, settings, grid);
    const std::vector<std::int16_t> samples = Frame();
    std::vector<double> y(2 * FrameSamples, 0.0);
    for (std::uint32_t i = 1; i <= FrameSamples; ++i)
        y[2 * i - 1] = 0.5 * (samples[i - 1] + (i < FrameSamples ? samples[i] : 0));
    const std::uint32_t size = grid.size, half = size / 2;
    const double k = settings.Sigma * 9.869604;
    const std::int64_t centre = size / 2;
    std::vector<double> kernel(static_cast<std::size_t>(half) * size, 0.0);
    for (std::uint32_t tau = 1; tau < half; ++tau)
        for (std::uint32_t i = tau + 1; i <= size - tau; ++i) {
            const double q = (static_cast<double>(i) - centre) / (2.0 * tau);
            if (-k * q * q > -60.0)
                kernel[static_cast<std::size_t>(tau) * size + i - 1] = std::exp(-k * q * q);
        }
    std::vector<double> products(kernel.size(), 0.0), sums(half);
    std::size_t column = 0;
    const std::size_t firstStart = size, columns = 256;
    for (auto _ : state) {
        const double* window = y.data() + firstStart + 8 * (column++ % columns);
        for (std::uint32_t tau = 1; tau < half; ++tau)
            for (std::uint32_t i = tau + 1; i <= size - tau; ++i)
                products[static_cast<std::size_t>(tau) * size + i - 1] = window[i - tau - 1] * window[i + tau - 1];
        for (std::uint32_t tau = 1; tau < half; ++tau) {
            double sum = 0.0;
            for (std::uint32_t i = 0; i < size; ++i)
                sum += kernel[static_cast<std::size_t>(tau) * size + i] * products[static_cast<std::size_t>(tau) * size + i];
            sums[tau] = sum / (2.0 * tau);
        }
        benchmark::DoNotOptimize(sums.data());
        benchmark::ClobberMemory();
    }
    state.counters["columns/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

void BM_WignerMap(benchmark::State& state)
{
    TfSettings settings;
    settings.FreqResolution_W = static_cast<std::uint32_t>(state.range(0)); // 64 … 1024 rows
    RunMap(state, settings, WignerMap::CalcWignerMap);
}

void BM_FilterDWT(benchmark::State& state)
{
    const std::vector<std::int16_t> frame = Frame();
    std::vector<std::int16_t> samples;
    for (auto _ : state) {
        samples = frame;
        DwtFilter::FilterDWT(samples.data(), FrameSamples);
        benchmark::ClobberMemory();
    }
}

void BM_CalcFilter(benchmark::State& state)
{
    const std::vector<std::int16_t> frame = Frame();
    std::vector<std::int16_t> out(CwtFilter::TransformLength(FrameSamples));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CwtFilter::CalcFilter(frame.data(), FrameSamples, 20, out.data(), out.size()));
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_WaveletMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoiWilliamsMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoiWilliamsDenseLagSums)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WignerMap)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterDWT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcFilter)->Unit(benchmark::kMillisecond);
