#pragma once

#include <cstdint>

// The last 32 noise values of a channel, newest first, and the mark that noise was measured
// since the automatic threshold last used the history.
class CNoiseHistory {
public:
    static constexpr std::uint32_t kEntries = 32;

    struct Statistics {
        float mean = 0;
        float meanDb = 0;
        float deviation = 0;
        float deviationDb = 0;

        // Into the caller's fields, each when given.
        void CopyTo(float* toMean, float* toMeanDb, float* toDeviation, float* toDeviationDb) const
        {
            if (toMean)
                *toMean = mean;
            if (toMeanDb)
                *toMeanDb = meanDb;
            if (toDeviation)
                *toDeviation = deviation;
            if (toDeviationDb)
                *toDeviationDb = deviationDb;
        }
    };

    void Clear();
    // Shifts the history by one place and puts value at its head. A history that was empty
    // until now (second entry 0) is filled with the value throughout.
    void Push(float value);
    float Entry(std::uint32_t index) const { return index < kEntries ? entries_[index] : 0.0f; }
    void SetNewest(float value) { entries_[0] = value; }
    // Sum of the first packs entries (packs clamped to 1 … 32).
    double Sum(std::uint32_t packs) const;

    bool NoisePresent() const { return noisePresent_; }
    void SetNoisePresent(bool present) { noisePresent_ = present; }

    // Over the first packs entries (above 32 count as 32), using only the entries above 0:
    // mean, mean of their levels in dB, and both standard deviations. All 0 when no entry is
    // above 0.
    Statistics Compute(std::uint32_t packs) const;

private:
    float entries_[kEntries] = {};
    bool noisePresent_ = false;
};
