/*
 * Computes millimetre positions for sensor lists in place, along a line or on an unrolled wall,
 * and sorts lists by the result. Arrange reads x == 0 as not yet placed, hands a wholly unplaced
 * list to SpreadEvenly and otherwise fills gaps through WidestGapMiddle. Both of these paths
 * reorder the list by KindChannelLess, so an index taken before the call may name another sensor
 * after it. ArrangeWallSensors keeps the list order and overwrites coordinates whatever they were.
 */
#include "main/locsetup/model/SchemeSensorLayout.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <optional>

namespace {

bool KindChannelLess(const TAG_LOC_SENSOR& a, const TAG_LOC_SENSOR& b)
{
    return a.kind != b.kind ? a.kind < b.kind : a.channel < b.channel;
}

// The middle of the widest gap between placed positions (the leftmost of equal widths).
double WidestGapMiddle(const std::vector<std::optional<double>>& positions)
{
    std::vector<double> placed;
    for (const std::optional<double>& p : positions)
        if (p)
            placed.push_back(*p);
    std::sort(placed.begin(), placed.end());
    // Needs at least two placed values, because the first gap is read without a test.
    std::size_t widest = 0;
    for (std::size_t i = 1; i + 1 < placed.size(); ++i)
        if (placed[i + 1] - placed[i] > placed[widest + 1] - placed[widest])
            widest = i;
    return (placed[widest] + placed[widest + 1]) / 2;
}

void SpreadEvenly(std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t lengthMm)
{
    std::stable_sort(sensors.begin(), sensors.end(), KindChannelLess);
    const std::int32_t step = RoundToInt(double(lengthMm) / double(sensors.size() - 1));
    for (std::size_t j = 0; j + 1 < sensors.size(); ++j)
        sensors[j].x = std::int32_t(j) * step;
    // The last sensor takes the length itself, so the rounding of the step does not show at the
    // end: 4 sensors on 1000 stand at 0, 333, 666 and 1000, not 999.
    sensors.back().x = lengthMm;
}

} // namespace

void SchemeSensorLayout::Arrange(std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t lengthMm)
{
    const std::size_t n = sensors.size();
    if (n < 2)
        return;
    if (std::all_of(sensors.begin(), sensors.end(), [](const TAG_LOC_SENSOR& s) { return s.x == 0; })) {
        SpreadEvenly(sensors, lengthMm);
        return;
    }
    if (n <= 3)
        return;
    std::vector<std::optional<double>> positions;
    std::vector<std::size_t> unplaced;
    bool atEnd = false;
    for (std::size_t i = 0; i < n; ++i) {
        atEnd = atEnd || sensors[i].x == lengthMm;
        if (sensors[i].x != 0) {
            positions.emplace_back(sensors[i].x);
        } else {
            positions.emplace_back();
            unplaced.push_back(i);
        }
    }
    positions[unplaced.front()] = 0.0;
    std::size_t next = 1;
    if (!atEnd && next < unplaced.size())
        positions[unplaced[next++]] = double(lengthMm);
    // Each middle counts as placed for the next search. With L = 1000, one sensor at 400 and three
    // unplaced, 0 and 1000 go first, then the gap from 400 to 1000 gives 700.
    for (; next < unplaced.size(); ++next)
        positions[unplaced[next]] = WidestGapMiddle(positions);

    std::vector<double> found;
    for (std::size_t i : unplaced)
        found.push_back(*positions[i]);
    std::sort(found.begin(), found.end());
    std::stable_sort(sensors.begin(), sensors.end(), KindChannelLess);
    std::size_t given = 0;
    // Placed sensors have a nonzero x and are passed over, so the sort above cannot mix them up
    // with the unplaced ones.
    for (TAG_LOC_SENSOR& s : sensors)
        if (s.x == 0 && given < found.size())
            s.x = RoundToInt(found[given++]);
}

void SchemeSensorLayout::ArrangeWallSensors(std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t lengthMm,
                                            std::int32_t heightMm)
{
    const std::size_t n = sensors.size();
    if (n < 3)
        return; // the seam extension needs three sensors at least
    // Two of the n sensors are taken as seam copies: n = 8 and L = 7000 give 7000 / (1 + 1/6) =
    // 6000, the wall without its extension.
    const std::int32_t wall = RoundToInt(lengthMm / (1.0 + 1.0 / (double(n) - 2)));
    std::vector<std::size_t> upper, lower;
    for (std::size_t i = 0; i < n; ++i)
        if (sensors[i].kind == 0)
            (sensors[i].channel % 2 != 0 ? upper : lower).push_back(i);
    if (upper.empty() || lower.empty())
        return;
    // With three lower sensors the spacing is 2000: the lower row stands at 0, 2000, 4000 and its
    // copy at 6000, the upper at 1000, 3000, 5000 and its copy at 7000.
    const std::int32_t spacing = wall / std::int32_t(lower.size());
    const auto placeRow = [&](const std::vector<std::size_t>& row, std::int32_t start, std::int32_t y) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            sensors[row[k]].x = start + std::int32_t(k) * spacing;
            sensors[row[k]].y = y;
        }
        const TAG_LOC_SENSOR& first = sensors[row.front()];
        for (std::size_t i = 0; i < n; ++i)
            if (i != row.front() && sensors[i].channel == first.channel) {
                sensors[i].x = wall + first.x;
                sensors[i].y = y;
            }
    };
    placeRow(upper, spacing / 2, heightMm);
    placeRow(lower, 0, 0);
}

void SchemeSensorLayout::SortByPosition(std::vector<TAG_LOC_SENSOR>& sensors)
{
    std::stable_sort(sensors.begin(), sensors.end(),
                     [](const TAG_LOC_SENSOR& a, const TAG_LOC_SENSOR& b) { return a.x < b.x; });
}

void SchemeSensorLayout::SortSensors(std::vector<TAG_LOC_SENSOR>& sensors)
{
    // Squares order like the distances themselves; 64 bits are needed because 50000 squared
    // already exceeds the 32-bit range.
    const auto radius2 = [](const TAG_LOC_SENSOR& s) { return std::int64_t(s.x) * s.x + std::int64_t(s.y) * s.y; };
    std::stable_sort(sensors.begin(), sensors.end(),
                     [&](const TAG_LOC_SENSOR& a, const TAG_LOC_SENSOR& b) { return radius2(a) < radius2(b); });
}
