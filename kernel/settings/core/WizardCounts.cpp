/*
 * Holds one count per line and changes lines and counts only within fixed limits. Arrow steps turn
 * into SetLines and SetCount calls, so stepping and typing meet the same range checks. The list
 * starts with one entry and SetLines refuses 0, so current_ has an entry to refer to.
 */
#include "kernel/settings/core/WizardCounts.h"

#include <numeric>

std::uint32_t WizardCounts::DefaultCount(int type)
{
    switch (type) {
    case 1: return 4;
    case 2:
    case 3: return 8;
    default: return 0;
    }
}

void WizardCounts::ApplyType(int type)
{
    type_ = type >= 0 && type < kTypes ? type : 0;
    // Edited counts are lost here, but the number of lines and the current line stay.
    counts_.assign(counts_.size(), DefaultCount(type_));
}

void WizardCounts::StepLines(int delta)
{
    SetLines(Lines() - delta);
}

void WizardCounts::SetLines(int lines)
{
    if (lines <= 0 || lines > kMaxLines)
        return;
    // Only added lines take the default; lines that remain keep their counts.
    counts_.resize(static_cast<std::size_t>(lines), DefaultCount(type_));
    if (current_ >= lines)
        current_ = 0;
}

void WizardCounts::StepCount(int delta)
{
    // Signed 64-bit arithmetic lets 0 less 1 become -1, which SetCount refuses, instead of
    // wrapping to a huge count.
    SetCount(static_cast<long long>(CurrentCount()) - delta);
}

void WizardCounts::SetCount(long long count)
{
    if (count < 0 || count > kMaxCount)
        return;
    counts_[static_cast<std::size_t>(current_)] = static_cast<std::uint32_t>(count);
}

void WizardCounts::SelectLine(int line)
{
    if (line >= 0 && line < Lines())
        current_ = line;
}

std::uint32_t WizardCounts::Total() const
{
    return std::accumulate(counts_.begin(), counts_.end(), std::uint32_t{0});
}

std::vector<WizardCounts::TreeLine> WizardCounts::Tree() const
{
    std::vector<TreeLine> tree;
    int before = 0;
    for (std::size_t f = 0; f < counts_.size(); ++f) {
        TreeLine line;
        line.number = static_cast<int>(f) + 1;
        const int count = static_cast<int>(counts_[f]);
        // Two boards of 4 get leaves 1 to 4 and 5 to 8; lines of type 0 with 3 and 2 get 1 to 3
        // and 1 to 2.
        for (int k = 0; k < count; ++k)
            line.leaves.push_back(IsBoardSystem() ? before + k + 1 : k + 1);
        before += count;
        tree.push_back(std::move(line));
    }
    return tree;
}
