#pragma once

#include <cstdint>
#include <vector>

// The statistics of one value over the member channels: extremes and their positions, mean,
// population sigma, the largest deviation in sigmas and Chauvenet's test on it. The start
// values are markers the judgements and the results table recognise ("none added yet").
class CCalibrStat {
public:
    static constexpr float kNoneExtreme = 1.23456e10f;
    static constexpr float kNone = -1.00001f;

    CCalibrStat() { Reset(); }

    void Reset();
    // position -1 stands for the number of values stored so far.
    void Add(float value, std::int32_t position, bool store);
    void Finish();
    // 1 when the largest deviation is acceptable for this many values, else 0.
    int ChauvenetAccepts() const;
    // The least number of values for which a deviation of z sigmas is still acceptable.
    static std::int32_t ChauvenetMinCount(float z);

    std::vector<float> values;
    std::vector<std::int32_t> positions;
    float min = 0, max = 0, maxDev = 0;
    std::int32_t minPos = -1, maxPos = -1, maxDevPos = -1;
    float sum = 0, mean = 0, sumSq = 0, sigma = 0, z = 0;
    std::uint32_t count = 0;
};
