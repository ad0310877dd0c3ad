#pragma once

#include "common/TagEvDataOut.h"
#include "main/post/criteria/engine/StatCriterionSettings.h"
#include "main/post/criteria/engine/StatParams.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class IStatHitValues;

// The statistics of one parameter over one sample: only values inside the parameter's range
// count.
struct ParamSampleStats {
    std::uint32_t count = 0;
    float min = 1e24f;
    float max = 0;
    double mean = 0;
    double moment2 = 0;
    double moment3 = 0;
    double moment4 = 0;
    float mode = 0;
    // Normalised entropy of the histogram: 0 all in one interval, 1 spread evenly.
    float entropy = 0;
};

// One evaluated sample of one channel and the point it plots.
struct StatSample {
    int channel = 0;
    // The earliest arrival of the sample's hits, seconds since the measurement start.
    double time = 0;
    std::array<ParamSampleStats, stat_params::kCount> stats;
    // Entropy of the X parameter × 1000 and the Y statistic × 10, rounded.
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The statistical criterion without a window: the hits of each selected channel are cut into
// samples of a fixed number of hits (consecutive samples sharing the overlap), and every
// sample gives the histogram statistics of the twelve parameters. At the end of the data a
// rest of at least 16 hits gives one short sample.
class EntropyEvaluator {
public:
    static constexpr std::uint32_t kShortSample = 16;
    static constexpr std::uint32_t kMaxIntervals = 64;

    explicit EntropyEvaluator(const IStatHitValues& values);

    // The histogram range of each parameter; the bin width follows the settings' intervals.
    void SetRanges(const std::array<double, stat_params::kCount>& lower,
                   const std::array<double, stat_params::kCount>& upper, std::uint32_t intervals);
    // The manual limits of the settings, for every parameter.
    void SetManualRanges(const StatCriterionSettings& settings);

    // A new evaluation with the settings as they are now (copied): channels as the kernel
    // has them, the measurement's start in seconds.
    void Start(const StatCriterionSettings& settings, std::uint32_t channels, std::uint32_t startSec);
    // New hits in arrival order; hits of unselected channels and hits marked 2, 3 or 4 stay out.
    void Add(const TAG_EV_DATA_OUT* hits, std::size_t count);
    // Forms every full sample the hits allow; final also the short ones of the rests.
    void Evaluate(bool final);

    // Each sample as it is evaluated.
    std::function<void(const StatSample&)> onSample;

    // The statistics of n hits of one channel (public for the tests of single samples).
    StatSample ComputeSample(const TAG_EV_DATA_OUT* hits, std::size_t n, int channel);

    std::uint32_t Intervals() const { return m_intervals; }
    double Lower(int index) const { return m_lower[static_cast<std::size_t>(index)]; }
    double Upper(int index) const { return m_upper[static_cast<std::size_t>(index)]; }
    // Hits waiting in a channel for their sample.
    std::size_t Waiting(std::size_t channel) const;

private:
    struct Channel {
        std::vector<TAG_EV_DATA_OUT> hits;
        std::size_t next = 0;
    };

    double Value(int index, const TAG_EV_DATA_OUT& hit, const TAG_EV_DATA_OUT* previous) const;
    void EvaluateChannel(int channel, Channel& c, bool final);
    void Finish(ParamSampleStats& s, const std::uint32_t* bins) const;

    const IStatHitValues& m_values;
    StatCriterionSettings m_settings;
    std::vector<Channel> m_channels;
    std::uint32_t m_startSec = 0;
    std::uint32_t m_intervals = 8;
    std::array<double, stat_params::kCount> m_lower{};
    std::array<double, stat_params::kCount> m_upper{};
    std::array<double, stat_params::kCount> m_width{};
    // Scratch of one sample: its values and histograms, kept to spare allocations.
    std::vector<double> m_scratch;
    std::array<std::array<std::uint32_t, kMaxIntervals>, stat_params::kCount> m_bins{};
};
