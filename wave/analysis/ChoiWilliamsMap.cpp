#include "wave/analysis/ChoiWilliamsMap.h"

#include "common/Avx2Clones.h"
#include "common/fft/Fft.h"
#include "wave/analysis/FloatBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double PiSquared = 9.869604;
constexpr double HalfPi = 1.5707964;
// Kernel terms whose exponent is at or below this are left out of the lag sums.
constexpr double ExponentFloor = -60.0;
// Kernel weights kept from one column to the next, at most (doubles).
constexpr std::size_t MaxCachedWeights = std::size_t{1} << 22;

double KernelExponent(double k, std::int64_t d, std::uint32_t tau)
{
    const double q = static_cast<double>(d) / (2.0 * tau);
    return -k * q * q;
}

// The kernel exp(−K·(d/2τ)²) of each lag τ, for the distances d from the column centre at
// which it is above e^−60. The weights depend only on τ and d, never on the column, so
// they are computed once per map when they fit in memory and per column otherwise.
class CwKernel {
public:
    CwKernel(double k, std::uint32_t size) : k_(k), size_(size), reach_(size / 2, 0)
    {
        std::size_t total = 0;
        for (std::uint32_t tau = 1; tau < size / 2; ++tau) {
            reach_[tau] = Reach(tau);
            total += static_cast<std::size_t>(reach_[tau]) + 1;
        }
        if (total <= MaxCachedWeights) {
            offset_.assign(size / 2, 0);
            weights_.reserve(total);
            for (std::uint32_t tau = 1; tau < size / 2; ++tau) {
                offset_[tau] = weights_.size();
                for (std::int64_t d = 0; d <= reach_[tau]; ++d)
                    weights_.push_back(std::exp(KernelExponent(k_, d, tau)));
            }
            SplitByParity(size);
        }
    }

    std::int64_t Reach(std::uint32_t tau) const
    {
        const std::int64_t limit = size_;
        if (k_ <= 0.0)
            return limit;
        std::int64_t d = static_cast<std::int64_t>(2.0 * tau * std::sqrt(-ExponentFloor / k_));
        d = std::min(d, limit);
        while (d > 0 && KernelExponent(k_, d, tau) <= ExponentFloor)
            --d;
        while (d < limit && KernelExponent(k_, d + 1, tau) > ExponentFloor)
            ++d;
        return d;
    }

    std::int64_t ReachOf(std::uint32_t tau) const { return reach_[tau]; }
    bool Cached() const { return !offset_.empty(); }

    // Weights of lag τ at the distances of one parity from −D to D in steps of 2 (D the
    // largest distance of that parity within the reach): the positions a map's lag sums
    // read step the distance by 2, across the centre. Null when no distance qualifies.
    const double* ParityRow(std::uint32_t tau, std::uint32_t parity) const
    {
        return parityWeights_.data() + parityOffset_[2 * tau + parity];
    }
    // D of ParityRow, or −1 for none.
    std::int64_t ParityReach(std::uint32_t tau, std::uint32_t parity) const
    {
        const std::int64_t reach = reach_[tau];
        return (reach & 1) == parity ? reach : reach - 1;
    }

    // Weights of lag τ for d = 0..ReachOf(τ); scratch serves when they are not cached.
    const double* Row(std::uint32_t tau, std::vector<double>& scratch) const
    {
        if (!offset_.empty())
            return weights_.data() + offset_[tau];
        scratch.resize(static_cast<std::size_t>(reach_[tau]) + 1);
        for (std::int64_t d = 0; d <= reach_[tau]; ++d)
            scratch[static_cast<std::size_t>(d)] = std::exp(KernelExponent(k_, d, tau));
        return scratch.data();
    }

private:
    void SplitByParity(std::uint32_t size)
    {
        parityOffset_.assign(size, 0);
        parityWeights_.reserve(2 * weights_.size() + size);
        for (std::uint32_t tau = 1; tau < size / 2; ++tau) {
            for (std::uint32_t parity = 0; parity < 2; ++parity) {
                parityOffset_[2 * tau + parity] = parityWeights_.size();
                const std::int64_t reach = ParityReach(tau, parity);
                for (std::int64_t d = -reach; d <= reach; d += 2)
                    parityWeights_.push_back(weights_[offset_[tau] + static_cast<std::size_t>(d < 0 ? -d : d)]);
            }
        }
    }

    double k_;
    std::int64_t size_;
    std::vector<std::int64_t> reach_;
    std::vector<std::size_t> offset_;
    std::vector<double> weights_;
    std::vector<std::size_t> parityOffset_;
    std::vector<double> parityWeights_;
};

// Lag sums of one column: bre[τ] = Σ_i w(i − centre)·p(i−τ)·p(i+τ) / 2τ over window
// positions i = τ+1 .. size−τ, p(i) = window[i−1]. With `oddOnly` the window is known to
// be zero wherever (first + i) is even, so only the other products are formed: they are
// the only ones that are not exactly zero, and the sums come out the same.
void LagSums(const float* window, std::uint32_t size, std::int64_t centre, const CwKernel& kernel,
             bool oddOnly, std::int64_t first, float* bre, std::vector<double>& scratch)
{
    bre[0] = 0.0f;
    for (std::uint32_t tau = 1; tau < size / 2; ++tau) {
        const std::int64_t reach = kernel.ReachOf(tau);
        const double* w = kernel.Row(tau, scratch);
        std::int64_t lo = std::max<std::int64_t>(tau + 1, centre - reach);
        const std::int64_t hi = std::min<std::int64_t>(size - tau, centre + reach);
        std::int64_t step = 1;
        if (oddOnly) {
            step = 2;
            // p(i−τ) sits at sequence index first + i − τ − 1, which must be odd.
            if (((first + lo - tau - 1) & 1) == 0)
                ++lo;
        }
        double sum = 0.0;
        for (std::int64_t i = lo; i <= hi; i += step) {
            const std::int64_t d = i >= centre ? i - centre : centre - i;
            sum += w[d] * static_cast<double>(window[i - tau - 1]) *
                   static_cast<double>(window[i + tau - 1]);
        }
        bre[tau] = static_cast<float>(sum / (2.0 * tau));
    }
}

using Double4 = double __attribute__((vector_size(32)));

// Σ_j w[j]·p[j]·q[j] for j = 0 .. count−1, four at a time in two running sums, so that an
// addition need not wait for the one before: the inner loop of every lag sum.
inline double WeightedProducts(const double* w, const double* p, const double* q, std::int64_t count)
{
    Double4 sums = {0.0, 0.0, 0.0, 0.0}, more = {0.0, 0.0, 0.0, 0.0};
    Double4 a, b, weights;
    std::int64_t j = 0;
    for (; j + 8 <= count; j += 8) {
        std::memcpy(&a, p + j, sizeof a);
        std::memcpy(&b, q + j, sizeof b);
        std::memcpy(&weights, w + j, sizeof weights);
        sums += weights * (a * b);
        std::memcpy(&a, p + j + 4, sizeof a);
        std::memcpy(&b, q + j + 4, sizeof b);
        std::memcpy(&weights, w + j + 4, sizeof weights);
        more += weights * (a * b);
    }
    if (j + 4 <= count) {
        std::memcpy(&a, p + j, sizeof a);
        std::memcpy(&b, q + j, sizeof b);
        std::memcpy(&weights, w + j, sizeof weights);
        sums += weights * (a * b);
        j += 4;
    }
    sums += more;
    double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    for (; j < count; ++j)
        sum += w[j] * (p[j] * q[j]);
    return sum;
}

// Where one column's window lies: place `base` of the half-sample sequence is its
// position 1, and `centre` its centre counted from 1.
struct WindowPlace {
    std::int64_t base;
    std::int64_t centre;
};

// Lag sum τ of LagSums for a window of the half-sample sequence, whose entries at even
// places are zero, computed from the midpoints alone: m[a] is the sequence's entry at
// place 2a+1. Window position i (from 1) is place base+i−1; its product for lag τ is
// nonzero only where place base+i−1−τ is odd, 2a+1, and then equals m[a]·m[a+τ]. Those
// positions step by 2, and so do their distances to the centre: the sum reads one
// parity's weights and consecutive midpoints.
inline float MidpointLagSum(const double* m, WindowPlace place, std::uint32_t size, const CwKernel& kernel,
                            std::uint32_t tau)
{
    const std::int64_t base = place.base, centre = place.centre;
    const std::int64_t reach = kernel.ReachOf(tau);
    std::int64_t lo = std::max<std::int64_t>(tau + 1, centre - reach);
    std::int64_t hi = std::min<std::int64_t>(size - tau, centre + reach);
    // Positions whose place minus τ is odd: base + i − 1 − τ odd.
    if (((base + lo - 1 - tau) & 1) == 0)
        ++lo;
    if (((base + hi - 1 - tau) & 1) == 0)
        --hi;
    if (lo > hi)
        return 0.0f;
    const std::int64_t d = lo - centre;
    const auto parity = static_cast<std::uint32_t>(d & 1);
    const double* w = kernel.ParityRow(tau, parity) + (d + kernel.ParityReach(tau, parity)) / 2;
    const std::int64_t a = (base + lo - 2 - tau) / 2;
    const double sum = WeightedProducts(w, m + a, m + a + tau, (hi - lo) / 2 + 1);
    return static_cast<float>(sum / (2.0 * tau));
}

// The lag sums of several columns, size/2 each one after the other into sums. Lag by lag
// rather than column by column, so that a lag's weights are read from memory once for
// all the columns. Made for two instruction sets, chosen when the program loads.
AE_AVX2_CLONES void MidpointLagSums(const double* m, const WindowPlace* places,
                                                                        std::size_t columns, std::uint32_t size,
                                                                        const CwKernel& kernel, float* sums)
{
    const std::size_t half = size / 2;
    for (std::size_t c = 0; c < columns; ++c)
        sums[c * half] = 0.0f;
    for (std::uint32_t tau = 1; tau < half; ++tau)
        for (std::size_t c = 0; c < columns; ++c)
            sums[c * half + tau] = MidpointLagSum(m, places[c], size, kernel, tau);
}

// Transform over the lags and the column's frequency values (size/4 of them) into out.
void LagSpectrum(FloatBuffer& bre, FloatBuffer& bim, std::uint32_t size, std::uint32_t log2Size,
                 float sigma, float* out)
{
    std::fill(bim.data(), bim.data() + size / 2, 0.0f);
    Fft::Transform(bre.data(), bim.data(), log2Size - 1, Fft::Forward, Fft::ScaleOrtho);
    const double scale = 2.0 * std::sqrt(static_cast<double>(size) * sigma * HalfPi);
    for (std::uint32_t k = 1; k <= size / 4; ++k) {
        const float v = bre[k] >= 0.0f ? bre[k] : 0.0f;
        out[k - 1] = v != 0.0f ? static_cast<float>(v * scale) : 0.0f;
    }
}

} // namespace

std::string ChoiWilliamsMap::SetChoiWilliamsSteps(std::uint32_t n, std::uint32_t rate,
                                                  const TfSettings& settings,
                                                  ChoiWilliamsGrid& grid)
{
    if (std::string why = settings.Refusal(TfSettings::MapChoiWilliams); !why.empty())
        return why;
    if (n == 0)
        return "The frame holds no samples.";
    n = std::min(n, MaxSamples);
    const double r = rate ? rate : 5000;

    ChoiWilliamsGrid g;
    g.length2 = 2 * n;
    const double h = 0.5 / (r * 1000.0); // half the sampling interval, seconds
    g.timeStep = static_cast<float>(settings.TimeResolution_CW * (1.0 / h) * 1e-6);
    // The window spans the smaller of the frame and the time the frequency resolution
    // needs, in half-samples: min(2n, 0.001 / FreqResolution_CW / h).
    const double span = std::min(static_cast<double>(g.length2), 2.0 * r / settings.FreqResolution_CW);
    if (span - 1.0 < 2.0)
        return "The Choi-Williams frequency resolution is too coarse for this sampling rate.";
    g.log2Size = static_cast<std::uint32_t>(std::floor(std::log2(span - 1.0))) + 1;
    g.size = 1u << g.log2Size;
    g.lines = static_cast<std::int32_t>(g.size / 4);
    g.freqStep = 2.0 * r / g.size;
    const double steps = std::trunc(g.length2 / static_cast<double>(g.timeStep));
    if (steps > MaxTimeSteps)
        return "The Choi-Williams map would need more than 65536 time steps; "
               "choose a coarser time resolution.";
    g.timeSteps = static_cast<std::int32_t>(steps);
    grid = g;
    return {};
}

std::uint32_t ChoiWilliamsMap::ChoiWilliamsColumn(float* segment, std::uint32_t size,
                                                  std::uint32_t log2Size, std::int32_t centre,
                                                  float sigma)
{
    if (!segment || size < 4 || size != (1u << log2Size))
        return 0;
    const CwKernel kernel(sigma * PiSquared, size);
    FloatBuffer bre(size / 2), bim(size / 2);
    std::vector<double> scratch;
    LagSums(segment, size, centre, kernel, false, 0, bre.data(), scratch);
    std::vector<float> out(size / 4);
    LagSpectrum(bre, bim, size, log2Size, sigma, out.data());
    std::fill(segment, segment + size, 0.0f);
    std::copy(out.begin(), out.end(), segment);
    return size / 4;
}

TfMapInfo ChoiWilliamsMap::CalcChoiWilliamsMap(const std::int16_t* samples, std::uint32_t n,
                                               std::uint32_t rate, const TfSettings& settings,
                                               TfMap& out, TfProgress* progress)
{
    if (!samples)
        n = 0;
    ChoiWilliamsGrid grid;
    if (std::string why = SetChoiWilliamsSteps(n, rate, settings, grid); !why.empty())
        return TfMapInfo::Refused(why);
    n = std::min(n, MaxSamples);

    TfMapInfo info;
    info.lines = grid.lines;
    info.freqStep = grid.freqStep;
    info.columns = grid.timeSteps;
    info.rowOffset = 1;
    if (!out.TryReset(static_cast<std::size_t>(grid.lines), static_cast<std::size_t>(grid.timeSteps)))
        return TfMapInfo::OutOfMemory();

    // Half-sample sequence: the midpoint of samples i−1 and i at odd place 2i−1, zeros at
    // the even places. It is kept at least one window long, so that a window covering the
    // whole frame reads the whole sequence followed by zeros. The midpoints alone, one
    // after the other, serve the lag sums wherever the kernel's weights are kept.
    const std::size_t seqSize = std::max<std::size_t>(grid.length2, grid.size);
    std::vector<float> y(seqSize, 0.0f);
    // (in double precision, which their products need anyway).
    std::vector<double> midpoints(seqSize / 2 + 1, 0.0);
    for (std::uint32_t i = 1; i <= n; ++i) {
        const float next = i < n ? static_cast<float>(samples[i]) : 0.0f;
        y[2 * i - 1] = 0.5f * (static_cast<float>(samples[i - 1]) + next);
        midpoints[i - 1] = y[2 * i - 1];
    }

    const float sigma = static_cast<float>(settings.Sigma);
    const CwKernel kernel(sigma * PiSquared, grid.size);
    FloatBuffer bre(grid.size / 2), bim(grid.size / 2);
    std::vector<float> column(grid.size / 4);
    std::vector<double> scratch;
    const std::int64_t size = grid.size;
    const std::int64_t last = static_cast<std::int64_t>(grid.length2) - size + 1;

    // Columns go in blocks whose lag sums are made together (see MidpointLagSums).
    constexpr std::int32_t kBlock = 16;
    std::vector<WindowPlace> places;
    std::vector<float> blockSums(static_cast<std::size_t>(kBlock) * (grid.size / 2));
    const auto placeOf = [&](std::int32_t s) {
        const float position = static_cast<float>(s) * grid.timeStep;
        const std::int64_t b = static_cast<std::int64_t>(position - static_cast<float>(size / 2));
        const std::int64_t start = (b < 1 || last < 1) ? 1 : std::min(b, last);
        return WindowPlace{start - 1, static_cast<std::int64_t>(position) - start + 1};
    };

    if (progress)
        progress->Begin(TfProgress::TextChoiWilliams, grid.timeSteps);
    float max = 0.0f;
    for (std::int32_t first = 1; first <= grid.timeSteps; first += kBlock) {
        const std::int32_t end = std::min(grid.timeSteps + 1, first + kBlock);
        places.clear();
        for (std::int32_t s = first; s < end; ++s)
            places.push_back(placeOf(s));
        if (kernel.Cached())
            MidpointLagSums(midpoints.data(), places.data(), places.size(), grid.size, kernel, blockSums.data());
        for (std::int32_t s = first; s < end; ++s) {
            if (TfProgress::Advance(progress)) {
                out.Reset(0);
                return TfMapInfo::Cancelled();
            }
            const WindowPlace place = places[static_cast<std::size_t>(s - first)];
            if (kernel.Cached()) {
                const float* sums = blockSums.data() + static_cast<std::size_t>(s - first) * (grid.size / 2);
                std::copy(sums, sums + grid.size / 2, bre.data());
            } else {
                LagSums(y.data() + place.base, grid.size, place.centre, kernel, true, place.base, bre.data(),
                        scratch);
            }
            LagSpectrum(bre, bim, grid.size, grid.log2Size, sigma, column.data());
            for (std::int32_t l = 0; l < grid.lines; ++l) {
                const float v = column[static_cast<std::size_t>(l)];
                out.Row(static_cast<std::size_t>(l))[s - 1] = v;
                max = std::max(max, std::fabs(v));
            }
        }
    }
    if (progress)
        progress->End();
    info.max = max;
    return info;
}
