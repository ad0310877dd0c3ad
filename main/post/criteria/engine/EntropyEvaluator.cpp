/*
 * Cuts the hits of each selected channel into samples of a fixed size and reduces every sample to
 * range-limited statistics and a histogram entropy. Add queues the hits per channel, Evaluate
 * walks the queues, and ComputeSample turns a run of hits into a StatSample that leaves through
 * onSample. The ranges are set apart from Start, which keeps them and only fits the bin width to
 * the new interval count. m_scratch and m_bins are shared by all samples, so one evaluator works
 * on one sample at a time.
 */
#include "main/post/criteria/engine/EntropyEvaluator.h"

#include "common/RoundToInt.h"
#include "main/post/criteria/engine/IStatHitValues.h"

#include <algorithm>
#include <cmath>

using namespace stat_params;

namespace {

constexpr std::size_t kParams = static_cast<std::size_t>(kCount);

bool Marked(const TAG_EV_DATA_OUT& hit)
{
    return hit.reserved3 >= 2 && hit.reserved3 <= 4;
}

} // namespace

EntropyEvaluator::EntropyEvaluator(const IStatHitValues& values) : m_values(values)
{
    // The default settings give usable bin widths before the first Start, so ComputeSample can run
    // on a fresh evaluator.
    SetManualRanges(m_settings);
}

void EntropyEvaluator::SetRanges(const std::array<double, kCount>& lower, const std::array<double, kCount>& upper,
                                 std::uint32_t intervals)
{
    // At least 4 intervals keep the logarithm Finish divides by above zero, and at most 64 keep
    // the bin index inside m_bins. The range 38 to 102 in 32 intervals gives a width of 2.
    m_intervals = std::clamp<std::uint32_t>(intervals, 4, kMaxIntervals);
    m_lower = lower;
    m_upper = upper;
    for (std::size_t i = 0; i < kParams; ++i)
        m_width[i] = (m_upper[i] - m_lower[i]) / m_intervals;
}

void EntropyEvaluator::SetManualRanges(const StatCriterionSettings& settings)
{
    std::array<double, kCount> lower{};
    std::array<double, kCount> upper{};
    for (std::size_t i = 0; i < kParams; ++i) {
        lower[i] = settings.rangeMin[i];
        upper[i] = settings.rangeMax[i];
    }
    SetRanges(lower, upper, settings.intervals);
}

void EntropyEvaluator::Start(const StatCriterionSettings& settings, std::uint32_t channels, std::uint32_t startSec)
{
    m_settings = settings;
    m_startSec = startSec;
    // Hits still waiting from an earlier evaluation are dropped here.
    m_channels.assign(channels, Channel{});
    SetRanges(m_lower, m_upper, settings.intervals);
}

void EntropyEvaluator::Add(const TAG_EV_DATA_OUT* hits, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const TAG_EV_DATA_OUT& hit = hits[i];
        if (hit.channel >= m_channels.size() || Marked(hit) || !m_settings.Selected(hit.channel))
            continue;
        m_channels[hit.channel].hits.push_back(hit);
    }
}

void EntropyEvaluator::Evaluate(bool final)
{
    for (std::size_t channel = 0; channel < m_channels.size(); ++channel)
        EvaluateChannel(static_cast<int>(channel), m_channels[channel], final);
}

std::size_t EntropyEvaluator::Waiting(std::size_t channel) const
{
    return channel < m_channels.size() ? m_channels[channel].hits.size() - m_channels[channel].next : 0;
}

void EntropyEvaluator::EvaluateChannel(int channel, Channel& c, bool final)
{
    const std::size_t size = m_settings.hitsPerSample;
    const std::size_t step = m_settings.Step();
    std::size_t rest = c.hits.size() - c.next;
    if (size > 0 && rest >= size) {
        // With 150 hits waiting, samples of 64 and an overlap of 32, the step is 32 and n is 86 /
        // 32 + 1 = 3: the samples start at 0, 32 and 64. Then next moves on by 96 and 54 hits
        // remain, the first 32 of them already used by the third sample.
        const std::size_t n = (rest - size) / step + 1;
        for (std::size_t s = 0; s < n; ++s) {
            const StatSample sample = ComputeSample(c.hits.data() + c.next + s * step, size, channel);
            if (onSample)
                onSample(sample);
        }
        c.next += n * step;
        rest = c.hits.size() - c.next;
    }
    // At the end of the data the rest after the full samples makes one short sample.
    if (final && rest >= kShortSample && rest < size) {
        const StatSample sample = ComputeSample(c.hits.data() + c.next, rest, channel);
        if (onSample)
            onSample(sample);
        c.next += rest;
    }
    // The consumed hits go once they are a fifth of what is kept: the buffer is compacted
    // rarely and never grows beyond a few samples.
    if (c.next > 0 && c.next * 5 > c.hits.capacity()) {
        c.hits.erase(c.hits.begin(), c.hits.begin() + static_cast<std::ptrdiff_t>(std::min(c.next, c.hits.size())));
        c.next = 0;
    }
}

double EntropyEvaluator::Value(int index, const TAG_EV_DATA_OUT& hit, const TAG_EV_DATA_OUT* previous) const
{
    switch (kKeys[static_cast<std::size_t>(index)]) {
    case 13:
        return hit.duration;
    case 14:
        return hit.riseTime;
    case 15:
        return hit.counts;
    case 16:
        // Counts per microsecond times 1000 are kilohertz: 50 counts in 1000 microseconds give 50.
        // A zero duration cannot be divided by and yields the fixed value 500.
        return hit.duration == 0 ? 500.0 : static_cast<double>(hit.counts) / hit.duration * 1000.0;
    case 62:
        // A zero rise time gives infinity or NaN; neither passes the range test in ComputeSample,
        // so the hit drops out of this parameter's count.
        return static_cast<double>(hit.duration) / static_cast<double>(hit.riseTime);
    case 64:
        // The time since the sample's previous hit, in milliseconds.
        return previous == nullptr ? 0.0
                                   : (static_cast<double>(hit.sec) - previous->sec) * 1000.0 +
                                         (static_cast<double>(hit.usec) - previous->usec) * 0.001;
    default:
        return m_values.KernelValue(kKeys[static_cast<std::size_t>(index)], hit);
    }
}

// Two passes are needed because the central moments use the finished mean. The first keeps its
// values in m_scratch with NaN for those that do not count, so the second neither tests the ranges
// nor asks for the values again.
StatSample EntropyEvaluator::ComputeSample(const TAG_EV_DATA_OUT* hits, std::size_t n, int channel)
{
    StatSample sample;
    sample.channel = channel;
    for (auto& row : m_bins)
        row.fill(0);
    m_scratch.resize(n * kParams);
    std::array<double, kCount> sums{};
    std::uint32_t earliestSec = n > 0 ? hits[0].sec : 0;
    std::uint32_t earliestUsec = n > 0 ? hits[0].usec : 0;
    // Every parameter starts with the full count and loses one for each value out of range. The
    // interval starts one lower: 64 hits have 63 intervals.
    for (std::size_t i = 0; i < kParams; ++i)
        sample.stats[i].count = static_cast<std::uint32_t>(i == kIntervalIndex && n > 0 ? n - 1 : n);

    // First pass: the values, their extremes and sums.
    for (std::size_t h = 0; h < n; ++h) {
        const TAG_EV_DATA_OUT& hit = hits[h];
        if (hit.sec < earliestSec || (hit.sec == earliestSec && hit.usec < earliestUsec)) {
            earliestSec = hit.sec;
            earliestUsec = hit.usec;
        }
        for (std::size_t i = 0; i < kParams; ++i) {
            double& v = m_scratch[h * kParams + i];
            if (i == kIntervalIndex && h == 0) {
                v = NAN;
                continue;
            }
            v = Value(static_cast<int>(i), hit, h > 0 ? &hits[h - 1] : nullptr);
            ParamSampleStats& s = sample.stats[i];
            // The lower limit belongs to the range and the upper one does not: with 38 to 102, the
            // value 38 counts and 102 does not.
            if (v >= m_lower[i] && v < m_upper[i]) {
                s.min = std::min(s.min, static_cast<float>(v));
                s.max = std::max(s.max, static_cast<float>(v));
                sums[i] += v;
            } else {
                v = NAN;
                --s.count;
            }
        }
    }
    for (std::size_t i = 0; i < kParams; ++i)
        if (sample.stats[i].count > 0)
            sample.stats[i].mean = sums[i] / sample.stats[i].count;

    // Second pass: the histograms and the central moments.
    for (std::size_t h = 0; h < n; ++h)
        for (std::size_t i = 0; i < kParams; ++i) {
            const double v = m_scratch[h * kParams + i];
            if (std::isnan(v))
                continue;
            // With a lower limit of 38 and a width of 2, the value 45 gives 3.5 and lands in bin
            // 3. The cap catches a value just below the upper limit whose quotient rounds up to
            // the interval count.
            const auto bin = std::min<std::size_t>(static_cast<std::size_t>((v - m_lower[i]) / m_width[i]), m_intervals - 1);
            ++m_bins[i][bin];
            ParamSampleStats& s = sample.stats[i];
            const double d = v - s.mean;
            const double d2 = d * d;
            s.moment2 += d2;
            s.moment3 += d2 * d;
            s.moment4 += d2 * d2;
        }
    for (std::size_t i = 0; i < kParams; ++i)
        Finish(sample.stats[i], m_bins[i].data());
    for (std::size_t i = 0; i < kParams; ++i)
        if (sample.stats[i].count > 0) {
            // Finish leaves the mode in bins: 3.67 with a width of 2 and a lower limit of 38
            // becomes about 45.3.
            sample.stats[i].mode = static_cast<float>(sample.stats[i].mode * m_width[i] + m_lower[i]);
        }

    sample.time = (static_cast<double>(earliestSec) - m_startSec) + earliestUsec * 1e-6;
    // A key outside the parameter list gives -1 and leaves its coordinate at 0.
    const int x = IndexOf(m_settings.xKey);
    const int y = IndexOf(m_settings.yKey);
    if (x >= 0)
        sample.x = RoundToInt(sample.stats[static_cast<std::size_t>(x)].entropy * 1000.0);
    if (y >= 0) {
        const ParamSampleStats& s = sample.stats[static_cast<std::size_t>(y)];
        const double value = m_settings.yStatistic == kMax ? s.max : m_settings.yStatistic == kMean ? s.mean : s.mode;
        sample.y = RoundToInt(value * 10.0);
    }
    return sample;
}

// Moments over count - 2, the mode (in bins, scaled by the caller) and the entropy.
void EntropyEvaluator::Finish(ParamSampleStats& s, const std::uint32_t* bins) const
{
    if (s.count < 3) {
        // Too few values for the moments' divisor: they are 0, as is the mean of none.
        s.moment2 = s.moment3 = s.moment4 = 0;
    } else {
        s.moment2 /= s.count - 2;
        s.moment3 /= s.count - 2;
        s.moment4 /= s.count - 2;
    }
    if (s.count == 0) {
        s.mean = 0;
        s.min = 1e24f;
        return;
    }
    const std::uint32_t n = m_intervals;
    std::uint32_t top = 0;
    for (std::uint32_t b = 1; b < n; ++b)
        if (bins[b] > bins[top])
            top = b;
    // The mode leans towards the higher neighbour: a top bin 3 holding 10 between 4 and 7 gives 3
    // + 6 / (6 + 3) = 3.67. Beyond the first and the last bin the neighbour counts as 0.
    const double f = bins[top];
    const double below = top == 0 ? 0.0 : bins[top - 1];
    const double above = top == n - 1 ? 0.0 : bins[top + 1];
    const double denominator = (f - below) + (f - above);
    // A flat top (its neighbours as high as itself) puts the mode in the middle of the bin.
    s.mode = static_cast<float>(top + (denominator > 0 ? (f - below) / denominator : 0.5));
    // Empty bins are skipped because the logarithm of 0 is not finite. Dividing by log10(n) makes
    // the base irrelevant: values split evenly over two of four bins give 0.301 / 0.602 = 0.5.
    double entropy = 0;
    for (std::uint32_t b = 0; b < n; ++b)
        if (bins[b] > 0) {
            const double p = static_cast<double>(bins[b]) / s.count;
            entropy -= p * std::log10(p);
        }
    s.entropy = static_cast<float>(entropy / std::log10(static_cast<double>(n)));
}
