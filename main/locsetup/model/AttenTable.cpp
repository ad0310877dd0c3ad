/*
 * Holds attenuation points and converts them to and from a flat list of floats, the form the
 * interpolation reads.
 */
#include "main/locsetup/model/AttenTable.h"

#include "common/InterpolateTable.h"

#include <algorithm>

// Testing i + 1 copes with an empty list and drops an unpaired last value: five floats give two
// points.
AttenTable::AttenTable(const std::vector<float>& pairs)
{
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        points_.push_back({pairs[i], pairs[i + 1]});
}

std::vector<float> AttenTable::Pairs() const
{
    std::vector<float> pairs;
    pairs.reserve(points_.size() * 2);
    for (const AttenPoint& p : points_) {
        pairs.push_back(p.distanceM);
        pairs.push_back(p.amplitudeDb);
    }
    return pairs;
}

void AttenTable::Set(std::size_t index, const AttenPoint& point)
{
    if (index < points_.size())
        points_[index] = point;
}

void AttenTable::Remove(std::size_t index)
{
    if (index < points_.size())
        points_.erase(points_.begin() + std::ptrdiff_t(index));
}

void AttenTable::Sort()
{
    std::stable_sort(points_.begin(), points_.end(),
                     [](const AttenPoint& a, const AttenPoint& b) { return a.distanceM < b.distanceM; });
}

// Sorts nothing itself: after Append or Set has broken the distance order, Sort has to run first.
// The count passed is in points, not floats.
float AttenTable::Amplitude(float distanceM) const
{
    const std::vector<float> pairs = Pairs();
    return InterpolateTable(pairs.data(), int(points_.size()), distanceM);
}
