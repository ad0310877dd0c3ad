#pragma once

#include <cstdint>

// The post-processing manager's two tables of histogram maxima, indexed by the parameter
// code, from which the histogram window takes its X maximum (0: none, the window then shows
// ten bins). The second table holds the maxima of the values kept in thousandths.
class IHistogramMaxima {
public:
    virtual ~IHistogramMaxima() = default;

    virtual std::int32_t HistogramMaximum(bool secondTable, int parameter) const = 0;
};
