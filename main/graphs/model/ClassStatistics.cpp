/*
 * Counts values against two limits and derives the class again after each one, by one of two rules
 * that the criterion's variant picks. Reset loads the limits and zeroes the counts, which then add
 * up until the next Reset.
 */
#include "main/graphs/model/ClassStatistics.h"

void ClassStatistics::Reset(const TAG_AMP_CRITERION& criterion)
{
    current_ = 0;
    a1Count_ = 0;
    a2Count_ = 0;
    shown_ = criterion.shown;
    variant_ = criterion.variant;
    a1_ = criterion.a1;
    a2_ = criterion.a2;
    n1_ = criterion.n1;
    n2_ = criterion.n2;
}

void ClassStatistics::Classify(std::uint32_t value)
{
    if (variant_ != 0)
        ClassifyEn(value);
    else
        ClassifyLocationAmplitude(value);
}

void ClassStatistics::ClassifyEn(std::uint32_t value)
{
    // A value above both limits raises both counts here.
    current_ = 1;
    if (value > a2_)
        ++a2Count_;
    if (value > a1_)
        ++a1Count_;
    if (a2Count_ > n2_)
        current_ = 2;
    // The A1 test comes last and wins.
    if (a1Count_ > n1_)
        current_ = 3;
}

void ClassStatistics::ClassifyLocationAmplitude(std::uint32_t value)
{
    // Here a value raises exactly one count. With n2_ = 2, the first value above A2 gives class 3
    // and the third gives class 4.
    if (value > a2_)
        ++a2Count_;
    else
        ++a1Count_;
    if (a2Count_ != 0)
        current_ = a2Count_ > n2_ ? 4 : 3;
    else
        current_ = a1Count_ > n1_ ? 2 : 1;
}
