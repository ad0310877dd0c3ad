/*
 * Turns sensor indices into zone records and counts the zones of the current form. Both makers
 * look up the channels and then sort by them, so with distinct channels a record does not depend
 * on the order in which its corners came.
 */
#include "main/locsetup/model/LocZoneArrays.h"

#include "main/location/SensorCell.h"
#include "main/locsetup/model/TriangleRecord.h"

std::uint32_t LocZoneArrays::ZoneCount() const
{
    return static_cast<std::uint32_t>(m_form == Rectangular ? m_quads.size() : m_triangles.size());
}

TAG_LOC_TRIANGLE LocZoneArrays::MakeTriangle(const std::int32_t sensor[3], const std::vector<TAG_LOC_SENSOR>& sensors)
{
    // The indices are not range-checked here, so they must lie within the sensor list.
    TAG_LOC_TRIANGLE zone{};
    for (int i = 0; i < 3; ++i) {
        zone.sensor[i] = sensor[i];
        zone.channel[i] = sensors[static_cast<std::size_t>(sensor[i])].channel;
    }
    SortThree(zone);
    return zone;
}

TAG_LOC_QUAD LocZoneArrays::MakeQuad(const std::int32_t sensor[4], const std::vector<TAG_LOC_SENSOR>& sensors,
                                     std::int32_t droppedSensor)
{
    SensorCell4 cell{};
    for (int i = 0; i < 4; ++i) {
        cell.sensors[i] = static_cast<std::uint32_t>(sensor[i]);
        cell.channels[i] = static_cast<std::uint32_t>(sensors[static_cast<std::size_t>(sensor[i])].channel);
    }
    SortChannels4(cell);
    TAG_LOC_QUAD zone{};
    for (int i = 0; i < 4; ++i) {
        zone.sensor[i] = static_cast<std::int32_t>(cell.sensors[i]);
        zone.channel[i] = static_cast<std::int32_t>(cell.channels[i]);
    }
    // A sensor index, not a corner position, so the sort above leaves it valid.
    zone.extra = droppedSensor;
    return zone;
}
