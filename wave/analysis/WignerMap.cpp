#include "wave/analysis/WignerMap.h"

#include "common/fft/Fft.h"
#include "wave/analysis/FloatBuffer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr double TwoPi = 6.2831855;

using Lags = std::vector<std::complex<float>>;

// Lag products of the window centred on sample t: the Hann-weighted window of s starting
// at t, its analytic signal z (negative frequencies removed in the frequency domain) and
// z[ctr+τ]·conj(z[ctr−τ]) for τ = 0 .. Nw/2−1.
void LagProducts(const float* s, std::uint32_t nw, std::uint32_t order, const float* hann,
                 FloatBuffer& re, FloatBuffer& im, Lags& lags)
{
    re.zero(nw);
    im.zero(nw);
    for (std::uint32_t j = 1; j < nw; ++j)
        re[j - 1] = hann[j] * s[j - 1];
    Fft::Transform(re.data(), im.data(), order, Fft::Forward, Fft::ScaleNone);
    for (std::uint32_t k = 1; k < nw / 2; ++k) {
        re[k] *= 2.0f;
        im[k] *= 2.0f;
    }
    std::fill(re.data() + nw / 2 + 1, re.data() + nw, 0.0f);
    std::fill(im.data() + nw / 2 + 1, im.data() + nw, 0.0f);
    Fft::Transform(re.data(), im.data(), order, Fft::Inverse, Fft::ScaleBy, nw);

    const std::uint32_t ctr = nw / 2 - 1;
    for (std::uint32_t tau = 0; tau < nw / 2; ++tau) {
        const std::complex<float> a(re[ctr + tau], im[ctr + tau]);
        const std::complex<float> b(re[ctr - tau], im[ctr - tau]);
        lags[tau] = a * std::conj(b);
    }
}

// Transform over the lags of one column, or of two at once: each column's lag function
// F (F[Nw−τ] = conj F[τ], F[Nw/2] = 0) has a real transform, so F_t + i·F_(t+1) gives
// column t in the real part and column t+1 in the imaginary part. Stores value/Nw, or 0
// for a negative value, into the map's column(s) and returns the largest value stored.
float WignerLagTransform(const Lags& first, const Lags* second, std::uint32_t nw,
                         std::uint32_t order, FloatBuffer& re, FloatBuffer& im, TfMap& out,
                         std::size_t column)
{
    re.zero(nw);
    im.zero(nw);
    auto add = [&](const Lags& f, bool imaginary) {
        for (std::uint32_t tau = 0; tau < nw / 2; ++tau) {
            // i·F adds −Im F to the real part and Re F to the imaginary part.
            const std::complex<float> v = imaginary ? std::complex<float>(-f[tau].imag(), f[tau].real())
                                                    : f[tau];
            const std::complex<float> c = imaginary
                                              ? std::complex<float>(f[tau].imag(), f[tau].real())
                                              : std::conj(f[tau]);
            re[tau] += v.real();
            im[tau] += v.imag();
            if (tau > 0) {
                re[nw - tau] += c.real();
                im[nw - tau] += c.imag();
            }
        }
    };
    add(first, false);
    if (second)
        add(*second, true);
    Fft::Transform(re.data(), im.data(), order, Fft::Forward, Fft::ScaleNone);

    const float scale = 1.0f / static_cast<float>(nw);
    float max = 0.0f;
    for (std::uint32_t k = 0; k < nw; ++k) {
        const float a = re[k] >= 0.0f ? re[k] * scale : 0.0f;
        out.Row(k)[column] = a;
        max = std::max(max, a);
        if (second) {
            const float b = im[k] >= 0.0f ? im[k] * scale : 0.0f;
            out.Row(k)[column + 1] = b;
            max = std::max(max, b);
        }
    }
    return max;
}

} // namespace

std::string WignerMap::SetWignerSteps(std::uint32_t n, std::uint32_t rate,
                                      const TfSettings& settings, WignerGrid& grid)
{
    if (std::string why = settings.Refusal(TfSettings::MapWigner); !why.empty())
        return why;
    if (n == 0)
        return "The frame holds no samples.";
    n = std::min(n, MaxSamples);
    const int k = static_cast<int>(std::bit_width(n)) - 1; // floor(log2 n)
    const int i = static_cast<int>(settings.FreqResolution_W);
    const int exponent = k >= 10 ? 6 + i : k - 4 + i;
    if (exponent < 2)
        return "The frame is too short for the Wigner map at this frequency choice.";
    const double r = rate ? rate : 5000;

    grid.Nw = 1u << exponent;
    grid.log2Size = static_cast<std::uint32_t>(exponent);
    grid.lines = static_cast<std::int32_t>(grid.Nw);
    grid.freqStep = r / grid.Nw * 0.5;
    return {};
}

TfMapInfo WignerMap::CalcWignerMap(const std::int16_t* samples, std::uint32_t n,
                                   std::uint32_t rate, const TfSettings& settings, TfMap& out,
                                   TfProgress* progress)
{
    if (!samples)
        n = 0;
    WignerGrid grid;
    if (std::string why = SetWignerSteps(n, rate, settings, grid); !why.empty())
        return TfMapInfo::Refused(why);
    n = std::min(n, MaxSamples);
    const std::uint32_t nw = grid.Nw;
    const std::uint32_t ctr = nw / 2 - 1;

    TfMapInfo info;
    info.lines = grid.lines;
    info.freqStep = grid.freqStep;
    info.columns = static_cast<std::int32_t>(n);
    info.rowOffset = 0;
    if (!out.TryReset(nw, n))
        return TfMapInfo::OutOfMemory();

    // The frame behind ctr zeros, so that the window starting at t is centred on sample t,
    // and followed by zeros to the end of the last window.
    std::vector<float> s(static_cast<std::size_t>(n) + nw, 0.0f);
    for (std::uint32_t i = 0; i < n; ++i)
        s[ctr + i] = samples[i];
    std::vector<float> hann(nw);
    for (std::uint32_t j = 0; j < nw; ++j)
        hann[j] = static_cast<float>(0.5 - 0.5 * std::cos(TwoPi * j / nw));

    FloatBuffer re(nw), im(nw);
    Lags first(nw / 2), second(nw / 2);

    if (progress)
        progress->Begin(TfProgress::TextWigner, static_cast<std::int32_t>(n));
    float max = 0.0f;
    std::uint32_t t = 0;
    const auto stopped = [&](int steps) {
        if (!TfProgress::Advance(progress, steps))
            return false;
        out.Reset(0);
        return true;
    };
    if (n % 2 == 1) {
        // An odd count: the last column alone first, the rest in pairs.
        if (stopped(1))
            return TfMapInfo::Cancelled();
        LagProducts(s.data() + (n - 1), nw, grid.log2Size, hann.data(), re, im, first);
        max = std::max(max, WignerLagTransform(first, nullptr, nw, grid.log2Size, re, im, out, n - 1));
    }
    for (; t + 1 < n; t += 2) {
        if (stopped(2))
            return TfMapInfo::Cancelled();
        LagProducts(s.data() + t, nw, grid.log2Size, hann.data(), re, im, first);
        LagProducts(s.data() + t + 1, nw, grid.log2Size, hann.data(), re, im, second);
        max = std::max(max, WignerLagTransform(first, &second, nw, grid.log2Size, re, im, out, t));
    }
    if (progress)
        progress->End();
    info.max = max;
    return info;
}
