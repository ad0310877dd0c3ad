#include "FuzzTargets.h"

#include "FuzzInputFile.h"

#include "main/locsetup/model/SensorCoordImport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace fuzz {

namespace {

constexpr std::int32_t kSensors = 12;

// A sensor's full name in the module form, as the kernel gives it: module, channel and the
// kind of a copy ("1.05", "2.03/1").
template <class Sensor>
std::string ModuleName(const Sensor& s)
{
    char text[32];
    std::snprintf(text, sizeof text, s.kind != 0 ? "%d.%02d/%d" : "%d.%02d", s.channel / 4 + 1, s.channel % 4 + 1,
                  s.kind);
    return text;
}

} // namespace

// The input as a sensor-coordinate table imported into the scheme dialogs: on a line, on a
// plane (sensors and their copies on a curved scheme) and in space.
int SensorImport(const std::uint8_t* data, std::size_t size)
{
    const auto path = WriteInputFile("sensor_import", data, size);
    std::vector<TAG_LOC_SENSOR> planar;
    std::vector<TAG_LOC_SENSOR3D> spatial;
    for (std::int32_t i = 0; i < kSensors; ++i) {
        planar.push_back({i % 8, i / 8, 100 * i, -50 * i, 0});
        spatial.push_back({i, 0, 100 * i, -50 * i, 10 * i, 0});
    }
    for (int coordinates : {1, 2, 3}) {
        std::vector<TAG_LOC_SENSOR> sensors = planar;
        SensorCoordImport::Apply(path, coordinates, sensors, sensors.size() - 2, ModuleName<TAG_LOC_SENSOR>);
    }
    SensorCoordImport::Apply3D(path, spatial, spatial.size(), ModuleName<TAG_LOC_SENSOR3D>);
    return 0;
}

} // namespace fuzz
