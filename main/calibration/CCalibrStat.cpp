/*
 * Collects one value per channel and then judges its largest outlier. Add keeps extremes and the
 * running sum as values arrive; Finish needs the stored values a second time, because deviations
 * can only be taken once the mean is known. ChauvenetAccepts reads z and count, so it is
 * meaningful only after Finish.
 */
#include "main/calibration/CCalibrStat.h"

#include "common/RoundToInt.h"

#include <cmath>

void CCalibrStat::Reset()
{
    values.clear();
    positions.clear();
    min = kNoneExtreme;
    max = -kNoneExtreme;
    maxDev = -kNoneExtreme;
    minPos = maxPos = maxDevPos = -1;
    sum = mean = sumSq = sigma = z = kNone;
    count = 0;
}

void CCalibrStat::Add(float value, std::int32_t position, bool store)
{
    if (position == -1)
        position = std::int32_t(count);
    if (value > max) {
        max = value;
        maxPos = position;
    }
    if (value < min) {
        min = value;
        minPos = position;
    }
    sum = sum == kNone ? value : sum + value;
    if (store) {
        values.push_back(value);
        positions.push_back(position);
        ++count;
    }
}

void CCalibrStat::Finish()
{
    if (count == 0)
        return;
    mean = sum * (1.0f / float(count));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float d = std::fabs(values[i] - mean);
        sumSq = i == 0 ? d * d : sumSq + d * d;
        if (d > maxDev) {
            maxDev = d;
            maxDevPos = positions[i];
        }
    }
    if (sumSq > 0) {
        sigma = std::sqrt(sumSq * (1.0f / float(count)));
        z = maxDev / sigma;
    }
}

std::int32_t CCalibrStat::ChauvenetMinCount(float z)
{
    // A fit of 0.5 / erfc(z / sqrt 2).
    const double zz = z;
    // For z = 2 the exponent is 1.804 + 1.136 - 0.543 = 2.397, so about 11 values are needed.
    return RoundToInt(std::exp(0.451105012672391 * zz * zz + 0.56805485553576 * zz - 0.543170504560572));
}

int CCalibrStat::ChauvenetAccepts() const
{
    // Without any spread z keeps its negative marker and is accepted here.
    if (z <= 1)
        return 1;
    return std::int64_t(count) >= ChauvenetMinCount(z) ? 1 : 0;
}
