#pragma once

#include "main/graphs/files/LoadLineFile.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The load line the table's X and Y columns make: whole X values and Y values times 10^k,
// k the most decimals among the non-zero Y texts (at most DecimalScale::kMaxDecimals). A row
// whose X and Y cells are both empty repeats the row above.
class LoadLineColumns {
public:
    LoadLineColumns() = default;
    explicit LoadLineColumns(const std::vector<LoadLineRow>& rows);

    // Characters after the first point (0 without one): "1.50" 2, "1e-5" 0.
    static int CountDecimals(std::string_view text);

    // Ascending X; equal X keep their order.
    void SortByX();

    const std::vector<std::int32_t>& X() const { return x_; }
    const std::vector<double>& Y() const { return y_; }
    double Exponent() const { return exponent_; }

private:
    std::vector<std::int32_t> x_;
    std::vector<double> y_;
    double exponent_ = 0.0;
};
