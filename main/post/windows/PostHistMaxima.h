#pragma once

#include "main/graphs/IHistogramMaxima.h"

// The X maxima the histogram windows start with: amplitude and energy in decibels (kept in
// thousandths) up to 100 dB; every other parameter has none, so its window starts with ten
// bins and widens as its values arrive.
class PostHistMaxima final : public IHistogramMaxima {
public:
    std::int32_t HistogramMaximum(bool secondTable, int parameter) const override;
};
