#pragma once

#include <cstddef>
#include <vector>

// One measured point of amplitude attenuation: the amplitude in dB that a source gives at a
// distance in metres.
struct AttenPoint {
    float distanceM = 0.0f;
    float amplitudeDb = 0.0f;
    friend bool operator==(const AttenPoint&, const AttenPoint&) = default;
};

// The attenuation table a group may take its attenuation from: points kept in order of
// distance, read between them as straight lines. Points of equal distance keep the order in
// which they came.
class AttenTable {
public:
    AttenTable() = default;
    // From pairs of floats (distance, amplitude), as the application and the group keep them.
    explicit AttenTable(const std::vector<float>& pairs);

    const std::vector<AttenPoint>& Points() const { return points_; }
    std::size_t Count() const { return points_.size(); }
    std::vector<float> Pairs() const;

    void Append(const AttenPoint& point) { points_.push_back(point); }
    void Set(std::size_t index, const AttenPoint& point);
    void Remove(std::size_t index);
    void Clear() { points_.clear(); }
    void Sort();

    // The amplitude at a distance: the first or last point's beyond the ends, 0 without points.
    float Amplitude(float distanceM) const;

private:
    std::vector<AttenPoint> points_;
};
