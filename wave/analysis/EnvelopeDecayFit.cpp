/*
 * Estimates how fast an envelope dies away after its burst. Fit finds where the decay starts,
 * takes the logarithms once for the whole frame, then fits a line from that start to each
 * candidate end and scores its exponential against the samples. In logarithms an exponential is a
 * straight line, so the slope is the decay rate per sample. A result of zeros is returned when
 * nothing could be fitted.
 */
#include "wave/analysis/EnvelopeDecayFit.h"

#include <cmath>

#include "common/RoundToInt.h"

unsigned EnvelopeDecayFit::DecayStart(const float* F, unsigned n, unsigned preTrigger)
{
    unsigned k0 = preTrigger;
    float maximum = 0.0f;
    for (unsigned i = 0; i < n; ++i) {
        if (F[i] > maximum)
            maximum = F[i];
        // The maximum is the one reached so far, so a later sample can still move the start. For
        // 0, 10, 9.5, 8 the start is index 2: 9.5 is above 9, 8 is not.
        if (F[i] > 0.9f * maximum)
            k0 = i;
    }
    return k0;
}

std::vector<unsigned> EnvelopeDecayFit::Candidates(const float* F, unsigned n, unsigned k0)
{
    std::vector<unsigned> ends;
    for (unsigned long long i = std::uint64_t{k0} + 80; i + 1 < n; ++i)
        if (F[i] < F[i - 1] && F[i] < F[i + 1])
            ends.push_back(static_cast<unsigned>(i));
    // With k0 = 100 and 400 samples left, the quarter points are 200, 300 and 400.
    const unsigned length = n - k0;
    for (int q = 1; q <= 3; ++q)
        ends.push_back(k0 + static_cast<unsigned>(RoundToInt(q * length * 0.25)));
    return ends;
}

EnvelopeDecayFit::Line EnvelopeDecayFit::FitLine(const std::vector<double>& logs, unsigned k0, unsigned length)
{
    double sx = 0, sy = 0;
    unsigned count = 0;
    for (unsigned j = 0; j < length; ++j) {
        const double y = logs[k0 + j];
        if (std::isnan(y))
            continue;
        sx += j;
        sy += y;
        ++count;
    }
    Line line;
    if (count == 0)
        return line;
    const double mx = sx / count, my = sy / count;
    double sxy = 0, sxx = 0;
    for (unsigned j = 0; j < length; ++j) {
        const double y = logs[k0 + j];
        if (std::isnan(y))
            continue;
        sxy += (j - mx) * (y - my);
        sxx += (j - mx) * (j - mx);
    }
    // A single usable sample has no spread in j; the line is then flat and passes through that
    // sample.
    line.a = sxx != 0.0 ? sxy / sxx : 0.0;
    line.b = my - line.a * mx;
    line.valid = true;
    return line;
}

EnvelopeDecayFit::Result EnvelopeDecayFit::Fit(const float* F, unsigned n, unsigned preTrigger)
{
    Result result;
    const unsigned k0 = DecayStart(F, n, preTrigger);
    if (k0 >= n)
        return result;
    const unsigned length = n - k0;

    std::vector<double> logs(n);
    double mean = 0.0;
    for (unsigned i = 0; i < n; ++i)
        logs[i] = F[i] > 0.0f ? std::log(static_cast<double>(F[i])) : std::nan("");
    for (unsigned i = k0; i < n; ++i)
        mean += F[i];
    mean /= length;
    double sst = 0.0;
    for (unsigned i = k0; i < n; ++i)
        sst += (F[i] - mean) * (F[i] - mean);
    if (sst == 0.0)
        return result;

    double slopeSum = 0.0, bestSlopeSum = 0.0, bestError = 0.0;
    unsigned fitted = 0, bestCount = 0;
    for (unsigned end : Candidates(F, n, k0)) {
        // A stretch of no samples, or of samples without a logarithm, fits no line.
        const Line line = end > k0 ? FitLine(logs, k0, end - k0) : Line{};
        if (!line.valid)
            continue;
        const double a0 = std::exp(line.b);
        double sse = 0.0;
        // The error covers the whole decay, not just the fitted stretch, so that candidates of
        // different lengths compare on equal terms.
        for (unsigned j = 0; j < length; ++j) {
            const double d = a0 * std::exp(line.a * j) - F[k0 + j];
            sse += d * d;
        }
        const double error = sse / sst;
        slopeSum += line.a;
        ++fitted;
        if (bestCount == 0 || error < bestError) {
            bestError = error;
            bestCount = fitted;
            // The sum is frozen at the best fit, so later candidates do not enter the mean. Slopes
            // of -0.01, -0.02 and -0.03 with the second one best give 0.015.
            bestSlopeSum = slopeSum;
            result.theta = static_cast<float>(std::abs(line.a));
        }
    }
    if (bestCount == 0)
        return Result{};
    result.fitError = static_cast<float>(bestError);
    result.thetaMean = static_cast<float>(std::abs(bestSlopeSum) / bestCount);
    return result;
}
