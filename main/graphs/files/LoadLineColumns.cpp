/*
 * Turns the table's text rows into parallel X and Y vectors with one common power of ten. The
 * constructor needs a first pass over all rows to find that power before it can scale any Y;
 * SortByX may follow.
 */
#include "main/graphs/files/LoadLineColumns.h"

#include "common/ReadDecimal.h"
#include "main/graphs/files/DecimalScale.h"

#include <algorithm>
#include <numeric>

namespace {

bool isBlankRow(const LoadLineRow& row)
{
    return row.x.empty() && row.y.empty();
}

int largestDecimals(const std::vector<LoadLineRow>& rows)
{
    int k = 0;
    // Zero values don't count: "0.000" beside "1.5" leaves k at 1.
    for (const LoadLineRow& row : rows)
        if (ReadDecimal(row.y) != 0.0)
            k = std::max(k, LoadLineColumns::CountDecimals(row.y));
    return DecimalScale::CapDecimals(k);
}

} // namespace

int LoadLineColumns::CountDecimals(std::string_view text)
{
    const std::size_t point = text.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

LoadLineColumns::LoadLineColumns(const std::vector<LoadLineRow>& rows)
{
    const int k = largestDecimals(rows);
    exponent_ = k;
    x_.reserve(rows.size());
    y_.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The first row has none above to repeat, so it is read as usual even when blank.
        if (r > 0 && isBlankRow(rows[r])) {
            x_.push_back(x_.back());
            y_.push_back(y_.back());
            continue;
        }
        x_.push_back(DecimalScale::ReadLeadingInt(rows[r].x));
        // With k at 2, "1.5" is stored as 150.
        y_.push_back(DecimalScale::ScaleSingle(ReadDecimal(rows[r].y), k));
    }
}

void LoadLineColumns::SortByX()
{
    // Sorting indexes instead of values lets one order be applied to both vectors, keeping the
    // pairs together.
    std::vector<std::size_t> order(x_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return x_[a] < x_[b]; });
    std::vector<std::int32_t> x;
    std::vector<double> y;
    for (const std::size_t i : order) {
        x.push_back(x_[i]);
        y.push_back(y_[i]);
    }
    x_.swap(x);
    y_.swap(y);
}
