#pragma once

#include "main/location/TagLocElements.h"
#include "main/locsetup/model/BottomSchemeGeometry.h"
#include "main/locsetup/model/LocZoneArrays.h"

#include <cstdint>
#include <utility>
#include <vector>

// The sensors and location zones of a tank bottom: the even arrangement round the outer
// circle, and New zones, which walks a chain of nearest sensors from the sensor of the
// smallest channel and makes a zone of every few consecutive sensors of the chain.
class BottomZoneBuilder : public LocZoneArrays {
public:
    void SetGeometry(const BottomSchemeGeometry& geometry) { m_geometry = geometry; }
    const BottomSchemeGeometry& Geometry() const { return m_geometry; }
    std::vector<TAG_LOC_SENSOR>& Sensors() { return m_sensors; }
    const std::vector<TAG_LOC_SENSOR>& Sensors() const { return m_sensors; }
    void SetSensors(std::vector<TAG_LOC_SENSOR> sensors) { m_sensors = std::move(sensors); }
    // Stands the sensors evenly on the outer circle anticlockwise from 3 o'clock (the centre
    // sensor at the centre) and replaces the current form's zones: a fan round the centre
    // sensor, or without one every combination of three (four) sensors.
    void ArrangeSensors();

    // More sensors than a tank's wall can carry would make the distance table huge.
    static constexpr std::size_t kMaxTableSensors = 2048;
    // Refills the table of squared distances between the sensors; false when it cannot be
    // allocated (or the sensors are more than kMaxTableSensors).
    bool CalcDistance();
    // The nearest sensor to from of those not left out; −1 when none is left.
    std::int32_t NearestSensor(std::int32_t from, std::int32_t leaveOut1, std::int32_t leaveOut2) const;
    // The first k sensors of a zone chain (k = 2, 3 or 4); false when they cannot all be found.
    bool FindSeedSensors(int k, std::int32_t seeds[4]) const;
    // Empties both zone arrays and builds the current form's zones along the nearest-sensor
    // chain. A walk stops when it comes back to its second sensor, before a zone with the
    // same sensors as one it built (or naming one sensor twice), and after at most one zone
    // per sensor; without seeds no zone is built. False, with the zones untouched, when the
    // distance table cannot be allocated.
    bool NewZones();

    // The bound region: R + h without zones, 2 (R + h) with one, otherwise the greatest
    // span of a zone but never less than R + h.
    std::uint32_t MaxCellSpan() const;

private:
    std::int32_t Count() const { return static_cast<std::int32_t>(m_sensors.size()); }
    void ArrangeZones(std::int32_t centre);
    void AddZone(const std::int32_t* sensors, int corners);
    bool RepeatsZone(const std::int32_t* sensors, int count) const;
    void Walk(int corners);

    BottomSchemeGeometry m_geometry;
    std::vector<TAG_LOC_SENSOR> m_sensors;
    std::vector<double> m_distance; // n × n squared distances; the diagonal 1e99
    std::size_t m_tableSize = 0;
};
