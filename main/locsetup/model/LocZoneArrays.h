#pragma once

#include "main/location/TagLocElements.h"

#include <cstdint>
#include <vector>

// The location zones of a group in its two forms: triangles, or quadrangles whose ninth word
// names the sensor of a dropped corner (−1 when all four corners are used). Only the array of
// the current form is in use. Zone records keep their corners in channel order.
class LocZoneArrays {
public:
    enum ZoneForm : std::int32_t { Rectangular = 0, Triangular = 1 };

    // 0 rectangular (quadrangles), 1 triangular; any other value is taken as triangular.
    void SetZoneForm(std::int32_t form) { m_form = form == Rectangular ? Rectangular : Triangular; }
    std::int32_t GetZoneForm() const { return m_form; }
    int CornersPerZone() const { return m_form == Rectangular ? 4 : 3; }

    std::vector<TAG_LOC_TRIANGLE>& Triangles() { return m_triangles; }
    const std::vector<TAG_LOC_TRIANGLE>& Triangles() const { return m_triangles; }
    std::vector<TAG_LOC_QUAD>& Quadrangles() { return m_quads; }
    const std::vector<TAG_LOC_QUAD>& Quadrangles() const { return m_quads; }
    // Length of the current form's array.
    std::uint32_t ZoneCount() const;

    // The record of the zone of these sensors: their channels beside them, sorted by channel.
    static TAG_LOC_TRIANGLE MakeTriangle(const std::int32_t sensor[3], const std::vector<TAG_LOC_SENSOR>& sensors);
    static TAG_LOC_QUAD MakeQuad(const std::int32_t sensor[4], const std::vector<TAG_LOC_SENSOR>& sensors,
                                 std::int32_t droppedSensor);

protected:
    std::int32_t m_form = Triangular;
    std::vector<TAG_LOC_TRIANGLE> m_triangles;
    std::vector<TAG_LOC_QUAD> m_quads;
};
