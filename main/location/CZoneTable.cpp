/*
 * Counts packs in one flat array of n × n × n counters and answers reads from it. PrepareStorages
 * sets the size and must come first, since with n at 0 CountHit drops each pack. CountHit and
 * Count turn sensors into rows and columns through Slot, while SlotSum and CellText take slots as
 * they are.
 */
#include "main/location/CZoneTable.h"

#include <algorithm>

bool CZoneTable::PrepareStorages(std::uint32_t sensors, const std::vector<std::int32_t>&, bool diagonal)
{
    n_ = int(sensors);
    diagonal_ = diagonal;
    counts_.assign(std::size_t(n_) * std::size_t(n_) * std::size_t(n_), 0);
    return true;
}

bool CZoneTable::RefreshChannels()
{
    std::fill(counts_.begin(), counts_.end(), 0u);
    return true;
}

std::uint32_t& CZoneTable::Cell(int zone, int row, int column)
{
    // The zone varies slowest and the column fastest.
    return counts_[(std::size_t(zone) * std::size_t(n_) + std::size_t(row)) * std::size_t(n_) + std::size_t(column)];
}

void CZoneTable::CountHit(const std::vector<int>& members)
{
    if (members.size() < 2)
        return;
    const int zone = members[0];
    const int second = members[1];
    const int third = members.size() >= 3 ? members[2] : members[1];
    if (zone < 0 || zone >= n_ || second < 0 || second >= n_ || third < 0 || third >= n_)
        return;
    // With n = 4 the pack {2, 0, 3} goes to zone 2, row 1 (sensor 0 moves up past the header),
    // column 3: index (2·4 + 1)·4 + 3 = 39.
    ++Cell(zone, Slot(zone, second), Slot(zone, third));
}

std::uint32_t CZoneTable::Count(int zone, int rowSensor, int columnSensor) const
{
    // A zone's own sensor has no slot: Slot(2, 2) gives 2, which belongs to sensor 1, so its count
    // would come back instead.
    if (zone < 0 || zone >= n_ || rowSensor == zone || columnSensor == zone)
        return 0;
    return counts_[(std::size_t(zone) * std::size_t(n_) + std::size_t(Slot(zone, rowSensor))) * std::size_t(n_) +
                   std::size_t(Slot(zone, columnSensor))];
}

std::uint32_t CZoneTable::Total(int zone) const
{
    std::uint32_t sum = 0;
    for (int i = 0; i < n_ * n_; ++i)
        sum += counts_[std::size_t(zone) * std::size_t(n_ * n_) + std::size_t(i)];
    return sum;
}

std::uint32_t CZoneTable::SlotSum(int zone, int first) const
{
    if (zone < 0 || zone >= n_ || first < 0 || first >= n_)
        return 0;
    std::uint32_t sum = 0;
    for (int second = 0; second < n_; ++second)
        sum += counts_[(std::size_t(zone) * std::size_t(n_) + std::size_t(first)) * std::size_t(n_) + std::size_t(second)];
    return sum;
}

std::string CZoneTable::CellText(int zone, int row, int column) const
{
    if (zone < 0 || zone >= n_ || row < 1 || row >= n_ || column < 1 || column >= n_)
        return {};
    if (!diagonal_ && row == column)
        return "|||||||||";
    const std::uint32_t v = counts_[(std::size_t(zone) * std::size_t(n_) + std::size_t(row)) * std::size_t(n_) + std::size_t(column)];
    return v == 0 ? std::string() : std::to_string(v);
}
