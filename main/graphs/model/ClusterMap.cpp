/*
 * Divides a rectangle into a grid of cells with two words each and keeps an optional second copy
 * of them. Layout must come first; CellIndex then turns a point into an index, which the Add
 * methods take without checking it. While a copy exists, added values and counts go into both
 * sets, so restoring it after a clear or a smoothing loses none of them. For relative counts word
 * 1 holds the count, and UpdatePercent derives word 0 from it.
 */
#include "main/graphs/model/ClusterMap.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <new>

namespace {

// The map's edge aligned down to a whole cell (divisions truncate toward zero).
std::int32_t AlignedEdge(std::int32_t edge, std::int32_t cell)
{
    if (edge % cell == 0)
        return edge;
    // For edge -250 and cell 200 the division gives -1, and one less makes the edge -400.
    return (edge / cell - 1) * cell;
}

std::uint32_t Percent(std::uint32_t count, std::uint32_t whole)
{
    const std::int32_t p = RoundToInt(count * 100.0 / whole);
    // A cell with a small count still shows: 1 of 1000 rounds to 0 and is stored as 1. Callers
    // make sure that whole is not 0.
    return p == 0 ? 1 : static_cast<std::uint32_t>(p);
}

bool Crossed(std::uint32_t before, std::uint32_t after, const std::uint32_t (&thresholds)[4])
{
    for (std::uint32_t t : thresholds)
        if ((before <= t && after > t) || (before > t && after <= t))
            return true;
    return false;
}

} // namespace

bool ClusterMap::Layout(std::int32_t left, std::int32_t bottom, std::int32_t width,
                        std::int32_t height, std::int32_t margin, std::int32_t cellWidth,
                        std::int32_t cellHeight)
{
    // A cell size of 0 or less becomes 1, since the sizes are divisors from here on.
    cellWidth_ = std::max(cellWidth, 1);
    cellHeight_ = std::max(cellHeight, 1);
    const std::int32_t right = left + width;
    const std::int32_t top = bottom + height;
    rect_.left = AlignedEdge(left - margin, cellWidth_);
    rect_.bottom = AlignedEdge(bottom - margin, cellHeight_);
    // The extra column covers the rest that the division drops. With left 0, width 1000, margin
    // 100 and cell 200, the left edge is -200, 1300 / 200 + 1 gives 7 columns, and the right edge
    // is 1200, past the 1100 needed.
    across_ = (right + margin - rect_.left) / cellWidth_ + 1;
    down_ = (top + margin - rect_.bottom) / cellHeight_ + 1;
    rect_.right = rect_.left + across_ * cellWidth_;
    rect_.top = rect_.bottom + down_ * cellHeight_;
    shorterSide_ = std::min(width / cellWidth_, height / cellHeight_) + 1;
    saved_.clear();
    largest_ = savedLargest_ = 0;
    const std::size_t count = static_cast<std::size_t>(std::max(across_, 0)) * std::max(down_, 0);
    if (count > MAX_CELLS) {
        cells_.clear();
        across_ = down_ = 0;
        return false;
    }
    try {
        cells_.assign(count, ClusterCell{});
    } catch (const std::bad_alloc&) {
        cells_.clear();
        return false;
    }
    return true;
}

void ClusterMap::Release()
{
    cells_.clear();
    saved_.clear();
    across_ = down_ = 0;
    largest_ = savedLargest_ = 0;
}

int ClusterMap::Level(std::uint32_t word0, const std::uint32_t (&thresholds)[4])
{
    int level = 0;
    while (level < 4 && word0 > thresholds[level])
        ++level;
    return level;
}

bool ClusterMap::Inside(std::int32_t x, std::int32_t y) const
{
    return x >= rect_.left && x <= rect_.right && y >= rect_.bottom && y <= rect_.top;
}

std::optional<std::size_t> ClusterMap::CellIndex(std::int32_t x, std::int32_t y) const
{
    if (cells_.empty() || !Inside(x, y))
        return std::nullopt;
    // The difference is taken in 64 bits because two 32-bit coordinates can lie further apart than
    // 32 signed bits hold; Inside has already ruled out a negative one.
    const auto dx = static_cast<std::uint32_t>(std::int64_t{x} - rect_.left);
    const auto dy = static_cast<std::uint32_t>(std::int64_t{y} - rect_.bottom);
    const std::uint32_t i = std::min<std::uint32_t>(dx / cellWidth_, across_ - 1);
    const std::uint32_t j = std::min<std::uint32_t>(dy / cellHeight_, down_ - 1);
    // Cells lie column after column, the order GaussianSmoothing reads them in: with 7 rows,
    // column 2 and row 3 give index 17.
    return static_cast<std::size_t>(i) * down_ + j;
}

void ClusterMap::AddValueTo(ClusterCell& cell, std::uint32_t value, bool averageRule)
{
    if (averageRule) {
        // Word 0 is the running average and word 1 the number of values in it: an average of 10
        // over 3 values and a new 22 give 52 / 4 = 13. The result is rounded at every step, so
        // small errors can add up.
        cell.word0 = static_cast<std::uint32_t>(RoundToInt(
            (static_cast<double>(cell.word0) * cell.word1 + value) / (cell.word1 + 1.0)));
        ++cell.word1;
    } else {
        cell.word0 = std::max(cell.word0, value);
    }
}

void ClusterMap::AddValue(std::size_t cell, std::uint32_t value, bool averageRule)
{
    AddValueTo(cells_[cell], value, averageRule);
    // Without a copy saved_ is empty and this test fails for every index.
    if (cell < saved_.size())
        AddValueTo(saved_[cell], value, averageRule);
}

void ClusterMap::AddCount(std::size_t cell)
{
    ++cells_[cell].word0;
    if (cell < saved_.size())
        ++saved_[cell].word0;
}

void ClusterMap::AddRelativeCount(std::size_t cell)
{
    largest_ = std::max(largest_, ++cells_[cell].word1);
    if (cell < saved_.size())
        savedLargest_ = std::max(savedLargest_, ++saved_[cell].word1);
}

bool ClusterMap::UpdatePercent(bool copyToo, std::int32_t mode, std::uint32_t located,
                               std::uint32_t firstShown, const std::uint32_t (&thresholds)[4])
{
    if (!copyToo) {
        // The largest count is searched for again here, so it can also fall.
        largest_ = 0;
        for (const ClusterCell& c : cells_)
            largest_ = std::max(largest_, c.word1);
    }
    if (copyToo) {
        for (ClusterCell& c : saved_) {
            if (c.word1 == 0)
                continue;
            // The copy is measured against all located points, the live cells below only against
            // those from firstShown on. In mode 1, with 500 located, firstShown 100 and a count of
            // 20, the copy gets 4 and the live cell 5.
            if (mode == 1 && located != 0)
                c.word0 = Percent(c.word1, located);
            else if (mode == 2 && savedLargest_ != 0)
                c.word0 = Percent(c.word1, savedLargest_);
        }
    }
    // The min keeps the unsigned subtraction from wrapping when firstShown is larger than located;
    // shown is then 0 and mode 1 leaves word 0 alone.
    const std::uint32_t shown = located - std::min(firstShown, located);
    bool crossed = false;
    for (ClusterCell& c : cells_) {
        if (c.word1 == 0)
            continue;
        const std::uint32_t before = c.word0;
        if (mode == 1 && shown != 0)
            c.word0 = Percent(c.word1, shown);
        else if (mode == 2 && largest_ != 0)
            c.word0 = Percent(c.word1, largest_);
        crossed = crossed || Crossed(before, c.word0, thresholds);
    }
    return crossed;
}

bool ClusterMap::MakeSaved()
{
    if (cells_.empty())
        return false;
    // An existing copy is kept, so several smoothing passes in a row can still be undone back to
    // the first state.
    if (saved_.empty()) {
        try {
            saved_ = cells_;
        } catch (const std::bad_alloc&) {
            return false;
        }
        savedLargest_ = largest_;
    }
    return true;
}

void ClusterMap::RestoreSaved(bool takeLargest)
{
    // The size test keeps the live cells when there is no copy to take.
    if (!cells_.empty() && saved_.size() == cells_.size())
        cells_ = saved_;
    if (takeLargest) {
        largest_ = savedLargest_;
        savedLargest_ = 0;
    }
    saved_.clear();
}

void ClusterMap::ClearCells()
{
    // The saved copy and its largest count stay, so RestoreSaved can bring the cells back.
    std::fill(cells_.begin(), cells_.end(), ClusterCell{});
    largest_ = 0;
}

void ClusterMap::Smooth(const GaussianSmoothing& smoothing, bool wordOne,
                        const GaussianSmoothing::Progress& progress)
{
    std::vector<std::int64_t> values(cells_.size());
    for (std::size_t i = 0; i < cells_.size(); ++i)
        values[i] = wordOne ? cells_[i].word1 : cells_[i].word0;
    const std::vector<std::int64_t> smoothed = smoothing.Smooth(values, across_, down_, progress);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        auto& word = wordOne ? cells_[i].word1 : cells_[i].word0;
        // An average of unsigned words stays within their range, so the cast loses nothing.
        // largest_ is not updated here.
        word = static_cast<std::uint32_t>(smoothed[i]);
    }
}
