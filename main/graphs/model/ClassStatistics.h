#pragma once

#include "main/graphs/model/GraphRecords.h"

#include <cstdint>

// The amplitude criterion's classes of a location view: every located event with a value
// counts against the limits A1 and A2 and the class follows the counts.
class ClassStatistics {
public:
    void Reset(const TAG_AMP_CRITERION& criterion);
    void Classify(std::uint32_t value);

    std::int32_t CurrentClass() const { return current_; }
    std::uint32_t A1Count() const { return a1Count_; }
    std::uint32_t A2Count() const { return a2Count_; }
    bool Shown() const { return shown_ != 0; }

private:
    void ClassifyEn(std::uint32_t value);
    void ClassifyLocationAmplitude(std::uint32_t value);

    std::int32_t current_ = 0;
    std::uint32_t a1Count_ = 0;
    std::uint32_t a2Count_ = 0;
    std::int32_t shown_ = 0;
    std::int32_t variant_ = 0;
    std::uint32_t a1_ = 0;
    std::uint32_t a2_ = 0;
    std::uint32_t n1_ = 0;
    std::uint32_t n2_ = 0;
};
