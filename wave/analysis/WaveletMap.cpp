#include "wave/analysis/WaveletMap.h"

#include "common/fft/Fft.h"
#include "wave/analysis/FloatBuffer.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr double TwoPi = 6.2831855;
// 1 / (2·(0.4π)²): the Gaussian's exponent factor for a relative bandwidth of 0.2.
constexpr double GaussFactor = 0.3166287;
// 1 / (0.4π): the amplitude factor of the same Gaussian.
constexpr double AmplitudeFactor = 0.7957747;
// Below this exponent the weight is zero for every practical purpose and the rest of the
// band is skipped.
constexpr double ExponentFloor = -500.0;

} // namespace

unsigned WaveletMap::TransformOrder(std::uint32_t n)
{
    return std::max(14u, static_cast<unsigned>(std::bit_width(n)));
}

TfMapInfo WaveletMap::CalcWaveletMap(const std::int16_t* samples, std::uint32_t n,
                                     std::uint32_t rate, const TfSettings& settings, TfMap& out,
                                     TfProgress* progress)
{
    if (std::string why = settings.Refusal(TfSettings::MapWavelet); !why.empty())
        return TfMapInfo::Refused(why);
    if (!samples || n == 0)
        return TfMapInfo::Refused("The frame holds no samples.");

    n = std::min(n, MaxSamples);
    const std::uint64_t r = rate ? rate : 5000;
    const unsigned m = TransformOrder(n);
    const std::size_t size = std::size_t{1} << m;
    // A frame of 65536 samples is transformed at 131072 points; the map keeps the columns
    // that hold samples, which is all a row of 65536 cells can take.
    const std::size_t columns = std::min(size, TfMap::MaxColumns);
    const std::int32_t lines = settings.WaveletLines();

    TfMapInfo info;
    info.lines = lines;
    info.freqStep = settings.FreqResolution;
    info.columns = static_cast<std::int32_t>(columns);
    info.rowOffset = 1;
    if (!out.TryReset(static_cast<std::size_t>(lines), columns))
        return TfMapInfo::OutOfMemory();

    FloatBuffer xRe(size), xIm(size), aRe(size), aIm(size);
    for (std::uint32_t i = 0; i < n; ++i)
        xRe[i] = samples[i];
    Fft::Transform(xRe.data(), xIm.data(), m, Fft::Forward, Fft::ScaleOrtho);

    if (progress)
        progress->Begin(TfProgress::TextWavelet, lines);
    const double w = static_cast<double>(r) * TwoPi / settings.FreqResolution;
    float max = 0.0f;
    for (std::int32_t j = 1; j <= lines; ++j) {
        if (TfProgress::Advance(progress)) {
            out.Reset(0);
            return TfMapInfo::Cancelled();
        }
        if (2u * static_cast<std::uint64_t>(j) * settings.FreqResolution > r)
            continue; // above half the sampling rate
        // u = 2π(1 − f/fj) for the frequency f of bin k+1.
        const double s = w / j;
        const double a = -s / static_cast<double>(size);
        const double amplitude = std::sqrt(s) * AmplitudeFactor;
        std::size_t k = 0;
        for (; k < size; ++k) {
            const double u = static_cast<double>(k + 1) * a + TwoPi;
            const double e = -GaussFactor * u * u;
            if (e < ExponentFloor)
                break;
            const double g = std::exp(e) * amplitude;
            aRe[k] = static_cast<float>(g * xRe[k]);
            aIm[k] = static_cast<float>(g * xIm[k]);
        }
        std::fill(aRe.data() + k, aRe.data() + size, 0.0f);
        std::fill(aIm.data() + k, aIm.data() + size, 0.0f);
        Fft::Transform(aRe.data(), aIm.data(), m, Fft::Inverse, Fft::ScaleOrtho);

        float* row = out.Row(static_cast<std::size_t>(j - 1));
        for (std::size_t c = 0; c < columns; ++c) {
            const float v = std::sqrt(aRe[c] * aRe[c] + aIm[c] * aIm[c]);
            row[c] = v;
            max = std::max(max, v);
        }
    }
    if (progress)
        progress->End();
    info.max = max;
    return info;
}
