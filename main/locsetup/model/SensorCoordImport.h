#pragma once

#include "main/location/TagLocElements.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Sensor coordinates typed elsewhere (a spreadsheet, a survey) and brought into a scheme's
// details dialog as a text table, 8-bit or UTF-16: a header line, then one line per sensor,
// "sensor|x" for a line, "sensor|x|y" for a plane or "sensor|x|y|z" in space, in whole millimetres. The sensor is named
// by its channel number counted from 1, with the sensor kind in brackets for the copies of the
// curved schemes ("5", "5(1)"), or by the channel's full name in the module form ("2.05").

// The characters that divide the numbers of a channel's full name.
inline constexpr std::u16string_view kChannelNameSeparators = u"/\\_/r.:,*~^";

// The leading integer of a text as the standard wide-character conversion reads it (blanks,
// a sign, digits; 0 when there are none), held within the 32-bit range.
std::int32_t LeadingInteger(std::u16string_view text);

// Splits the text at any of the separators (runs of them count as one), reads each piece's
// leading integer and counts the pieces whose value is not 0; the second such value goes to
// `second`, which is left alone when there are fewer than two. Returns the count.
int ParseNumberLine(std::u16string_view text, std::u16string_view separators, std::int32_t& second);

// One data line of an import file: the sensor field trimmed of blanks, and the coordinates.
struct SensorCoordLine {
    std::u16string sensor;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
};

class SensorCoordImport {
public:
    // The lines of a file with the sensor and `coordinates` numbers (1, 2 or 3) after it. The
    // header line is skipped; a line with an empty sensor field or fewer fields than asked is
    // left out. A file that cannot be opened gives no lines.
    static std::vector<SensorCoordLine> Read(const std::filesystem::path& path, int coordinates);

    // The sensor a line's field names among the first `count` of the list, or −1: a field with
    // one non-zero number is a channel counted from 1 with the kind after "(" (0 without one);
    // with two it is compared as text with the name `nameOf` gives each sensor; any other
    // field names none.
    static int FindSensor(const std::vector<TAG_LOC_SENSOR>& sensors, std::size_t count, std::u16string_view field,
                          const std::function<std::string(const TAG_LOC_SENSOR&)>& nameOf);

    // The same among spatial sensors.
    static int FindSensor(const std::vector<TAG_LOC_SENSOR3D>& sensors, std::size_t count, std::u16string_view field,
                          const std::function<std::string(const TAG_LOC_SENSOR3D&)>& nameOf);

    // Reads the file and moves every sensor a line names (the later line wins); with one
    // coordinate only x changes. Returns the number of lines that moved a sensor.
    static int Apply(const std::filesystem::path& path, int coordinates, std::vector<TAG_LOC_SENSOR>& sensors,
                     std::size_t count, const std::function<std::string(const TAG_LOC_SENSOR&)>& nameOf);
    // Spatial sensors: "sensor|x|y|z", the three coordinates move.
    static int Apply3D(const std::filesystem::path& path, std::vector<TAG_LOC_SENSOR3D>& sensors, std::size_t count,
                       const std::function<std::string(const TAG_LOC_SENSOR3D&)>& nameOf);
};
