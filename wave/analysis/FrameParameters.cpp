/*
 * Measures a frame in a fixed order: the mean is removed first, so that the energy, crossings,
 * peak, envelope and decay fit all see the corrected samples. The envelope and the decay fit both
 * load a real signal into the shared work arrays and let AnalyticSignal transform it there, so
 * each clears the arrays first and takes its result out before the next one runs. The decay fit
 * depends on m_nPreTrigger being set before the analysis.
 */
#include "wave/analysis/FrameParameters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "common/RoundToInt.h"
#include "wave/analysis/EnvelopeDecayFit.h"
#include "common/fft/Fft.h"

namespace {

// Half-width of the Gaussian that smooths the envelope of the excess signal.
constexpr int kExcessSmoothing = 45;

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

std::int16_t Saturate16(long long v)
{
    return static_cast<std::int16_t>(std::clamp<long long>(v, -32768, 32767));
}

} // namespace

// Only references are kept, so both objects must outlive this one.
FrameParameters::FrameParameters(WorkPair& work, GaussianSmoother& smoother) : work_(work), smoother_(smoother)
{
}

void FrameParameters::RemoveMean(std::int16_t* samples, unsigned n)
{
    long long sum = 0;
    for (unsigned i = 0; i < n; ++i)
        sum += samples[i];
    // n must not be 0, as the sum is divided by it.
    const std::int32_t mean = RoundToInt(static_cast<double>(sum) / n);
    if (mean == 0)
        return;
    // The difference is formed in full width and saturated: a wrapped sample would turn a
    // full-scale peak into one of the opposite sign.
    for (unsigned i = 0; i < n; ++i)
        samples[i] = Saturate16(static_cast<long long>(samples[i]) - mean);
    m_nDcOffset = static_cast<std::int16_t>(mean);
}

// Adds to the member totals without clearing them, which CalcFrameParams does beforehand. A
// crossing needs opposite signs in neighbouring samples, so 5, 0, -5 counts none. The first of
// several equal peaks wins, and a crossing into the peak counts: 3, -7, 7 gives peak 7 at index 1
// with one crossing up to it and two in all.
std::uint32_t FrameParameters::Scan(const std::int16_t* samples, unsigned n)
{
    std::uint32_t peak = 1;
    for (unsigned i = 0; i < n; ++i) {
        const int s = samples[i];
        m_nEnergy += static_cast<std::int64_t>(s) * s;
        m_dSumAbs += std::abs(s);
        if (i > 0 && Sign(samples[i - 1]) * Sign(s) < 0)
            ++m_nZeroCross;
        if (static_cast<std::uint32_t>(std::abs(s)) > peak) {
            peak = static_cast<std::uint32_t>(std::abs(s));
            m_nPeakIndex = i;
            m_nZeroCrossToPeak = m_nZeroCross;
        }
    }
    return peak;
}

void FrameParameters::AnalyticSignal(unsigned n)
{
    // trunc(log2 n) + 1: the power of two above n, 131,072 for the largest frame.
    const unsigned m = std::min(static_cast<unsigned>(std::bit_width(std::max(n, 1u))), Fft::MaxOrder);
    const unsigned size = 1u << m;
    Fft::Transform(work_.re.data(), work_.im.data(), m, Fft::Forward, Fft::ScaleOrtho);
    // Doubling the positive frequencies and clearing the negative ones leaves the signal in the
    // real part and its Hilbert transform in the imaginary part. Bin 0 and bin size/2 have no
    // mirrored partner and keep their weight.
    for (unsigned k = 1; k < size / 2; ++k) {
        work_.re[k] *= 2.0f;
        work_.im[k] *= 2.0f;
    }
    std::fill(work_.re.data() + size / 2 + 1, work_.re.data() + size, 0.0f);
    std::fill(work_.im.data() + size / 2 + 1, work_.im.data() + size, 0.0f);
    Fft::Transform(work_.re.data(), work_.im.data(), m, Fft::Inverse, Fft::ScaleOrtho);
}

void FrameParameters::CalcEnvelope(const std::int16_t* samples, std::int16_t* envelope, unsigned n,
                                   int envelopeSmooth, const int* envelopeParams)
{
    n = std::min(n, MaxSamples);
    work_.zero();
    std::copy_n(samples, n, work_.re.data());
    AnalyticSignal(n);
    for (unsigned i = 0; i < n; ++i)
        envelope[i] = Saturate16(static_cast<long long>(std::ceil(std::hypot(work_.re[i], work_.im[i]))));
    if ((envelopeSmooth & 1) && envelopeParams)
        smoother_.FitBuf(envelope, n, GaussianSmoother::ModeGaussian, envelopeParams[0]);
}

void FrameParameters::FitExcessDecay(const std::int16_t* samples, unsigned n)
{
    // The excess signal keeps only what rises above three times the median magnitude (32-bit
    // arithmetic: three times a large median does not fit 16 bits).
    std::vector<std::int32_t> magnitudes(n);
    for (unsigned i = 0; i < n; ++i)
        magnitudes[i] = std::abs(static_cast<std::int32_t>(samples[i]));
    std::nth_element(magnitudes.begin(), magnitudes.begin() + n / 2, magnitudes.end());
    // For an even n this is the upper of the two middle values. A median of 20 gives a threshold
    // of 60, so 100 becomes 40, -75 becomes -15 and 50 becomes 0.
    const std::int32_t threshold = 3 * magnitudes[n / 2];

    work_.zero();
    for (unsigned i = 0; i < n; ++i) {
        const std::int32_t s = samples[i];
        work_.re[i] = static_cast<float>(Sign(s) * std::max(0, std::abs(s) - threshold));
    }
    AnalyticSignal(n);
    std::vector<float> excess(n);
    for (unsigned i = 0; i < n; ++i)
        excess[i] = std::hypot(work_.re[i], work_.im[i]);
    // The smoother needs 2 * 45 + 1 = 91 samples; a shorter frame goes to the fit unsmoothed.
    smoother_.FitBuf(excess.data(), n, GaussianSmoother::ModeGaussian, kExcessSmoothing);

    const EnvelopeDecayFit::Result fit = EnvelopeDecayFit::Fit(excess.data(), n, m_nPreTrigger);
    m_fTheta = fit.theta;
    m_fThetaMean = fit.thetaMean;
    m_fFitError = fit.fitError;
}

std::uint32_t FrameParameters::CalcFrameParams(std::int16_t* samples, std::int16_t* envelope, unsigned n,
                                               bool removeDC, int envelopeSmooth, const int* envelopeParams)
{
    // A count of 0 or one above the limit means a full frame, so the buffers must then hold 65,536
    // samples.
    if (n == 0 || n > MaxSamples)
        n = MaxSamples;
    m_dSumAbs = 0.0;
    m_nEnergy = 0;
    m_nZeroCross = 0;
    m_nZeroCrossToPeak = 0;
    m_nDcOffset = 0;
    if (removeDC)
        RemoveMean(samples, n);
    const std::uint32_t peak = Scan(samples, n);
    if (envelope)
        CalcEnvelope(samples, envelope, n, envelopeSmooth, envelopeParams);
    FitExcessDecay(samples, n);
    return peak;
}
