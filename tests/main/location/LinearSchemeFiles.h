#pragma once

// What the location tests of the main window and of locate-file share: a linear group of two
// sensors and a plate of four, its scheme written as a location configuration file, and the
// located hits, marker texts and measurement header of a group's located-event file.
#include "common/NoValue.h"
#include "common/TagEvDataOut.h"
#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "main/datafiles/CFileImageView.h"
#include "main/location/LocHitFields.h"
#include "main/location/TagLocGroup.h"
#include "main/locsetup/model/LfgFile.h"
#include "platform/BinaryFile.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace loc_test {

// Two sensors 1 m apart on the channel given and the next, 3000 m/s, 50 bars.
inline TAG_LOC_GROUP LinearGroup(const std::string& name, std::int32_t first, const std::string& outputFile = {})
{
    TAG_LOC_GROUP g;
    g.Valid = 1;
    g.SchemeType = LOC_LINEAR;
    g.Name = name;
    g.SensorCount = 2;
    g.Sensors = {{first, 0, 0, 0, 0x0000FF}, {first + 1, 0, 1000, 0, 0x00FF00}};
    g.LengthMm = 1000;
    g.TypeScale = 50;
    g.VelocityMs = 3000;
    g.OutputFile = outputFile;
    g.WriteFile = outputFile.empty() ? 0 : 1;
    return g;
}

inline void WriteLfg(const std::filesystem::path& path, const std::vector<TAG_LOC_GROUP>& groups,
                     std::uint32_t channels = 4)
{
    const TAG_FILE_HDR header = LfgFile::MakeHeader(0x01006202, 0x00040500);
    const std::vector<std::uint8_t> body = LfgFile::BuildBody(ClusterMapSettings{}, groups, channels);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()));
}

// Each record of a located-event file after its heads and configuration image, as its tag and
// its whole body; false when the file cannot be read.
template <class OnRecord>
bool ForEachRecord(const std::filesystem::path& path, OnRecord onRecord)
{
    BinaryFile file(path, BinaryFile::Mode::Read);
    CFileImageView image;
    if (image.Read(file, sizeof(TAG_FILE_HDR) + sizeof(TAG_MEAS_HEADER)) != CFileImageView::Result::Ok)
        return false;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    for (std::size_t at = image.End(); at + 4 <= bytes.size();) {
        std::uint32_t tag = 0;
        std::memcpy(&tag, bytes.data() + at, 4);
        if (at + 4 + (tag >> 16) <= bytes.size())
            onRecord(tag, bytes.data() + at + 4);
        at += 4 + (tag >> 16);
    }
    return true;
}

// Each hit record of a located-event file; false when the file cannot be read.
template <class OnHit>
bool ForEachHit(const std::filesystem::path& path, OnHit onHit)
{
    return ForEachRecord(path, [&onHit](std::uint32_t tag, const char* body) {
        if ((tag & 0xFFFF) == 5 && (tag >> 16) >= sizeof(TAG_EV_DATA_OUT)) {
            TAG_EV_DATA_OUT h{};
            std::memcpy(&h, body, sizeof h);
            onHit(h);
        }
    });
}

// The marker-text records of a located-event file: each marker's number and its text.
inline std::vector<std::pair<std::uint32_t, std::string>> MarkerTextRecords(const std::filesystem::path& path)
{
    std::vector<std::pair<std::uint32_t, std::string>> texts;
    ForEachRecord(path, [&texts](std::uint32_t tag, const char* body) {
        if (tag != 0x00480007u)
            return;
        std::uint32_t number = 0;
        std::memcpy(&number, body, 4);
        texts.emplace_back(number, std::string(body + 4, ::strnlen(body + 4, 68)));
    });
    return texts;
}

// The measurement header a data file carries after its file header.
inline TAG_MEAS_HEADER MeasHeaderOf(const std::filesystem::path& path)
{
    TAG_MEAS_HEADER header{};
    BinaryFile file(path, BinaryFile::Mode::Read);
    file.seek(sizeof(TAG_FILE_HDR));
    file.read(&header, sizeof header);
    return header;
}

// "Deck", a metre square plate with a sensor at each corner on channels 1 to 4, 3000 m/s, two
// triangle cells, writing its located events to the file.
inline TAG_LOC_GROUP DeckPlate(const std::string& outputFile)
{
    TAG_LOC_GROUP plate;
    plate.Valid = 1;
    plate.SchemeType = LOC_PLANE;
    plate.Name = "Deck";
    plate.LengthMm = 1000;
    plate.WidthMm = 1000;
    plate.TypeScale = 10000;
    plate.VelocityMs = 3000;
    plate.CellKind = 1;
    plate.Sensors = {{0, 0, 0, 0, 0xFF}, {1, 0, 1000, 0, 0xFF}, {2, 0, 1000, 1000, 0xFF}, {3, 0, 0, 1000, 0xFF}};
    plate.SensorCount = 4;
    plate.Triangles = {{{0, 1, 2}, {0, 1, 2}}, {{0, 2, 3}, {0, 2, 3}}};
    plate.CellCount = 2;
    plate.OutputFile = outputFile;
    plate.WriteFile = 1;
    return plate;
}

// The hits of a located-event file that carry a position of their own.
inline std::uint64_t LocatedHits(const std::filesystem::path& path)
{
    std::uint64_t hits = 0;
    ForEachHit(path, [&hits](const TAG_EV_DATA_OUT& h) {
        const auto x = std::bit_cast<std::uint32_t>(h.x);
        if (x != NO_VALUE_BITS && x != LocHit::kInTwoEvents)
            ++hits;
    });
    return hits;
}

// A zonal group of the channels, 500 mm apart along 1000 mm, 3000 m/s, packs of `pack` hits.
inline TAG_LOC_GROUP ZonalGroup(const std::string& name, const std::vector<std::int32_t>& channels, int pack)
{
    TAG_LOC_GROUP g;
    g.Valid = 1;
    g.SchemeType = LOC_ZONARY;
    g.Name = name;
    g.SensorCount = std::uint32_t(channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i)
        g.Sensors3D.push_back({channels[i], 0, std::int32_t(i) * 500, 0, 0, 0x0000FF});
    g.LengthMm = 1000;
    g.VelocityMs = 3000;
    g.SensorImageSize = pack;
    return g;
}

// A 1000 × 1000 mm plate of three sensors on channels 1–3 in one triangle, 1000 m/s.
inline TAG_LOC_GROUP PlateGroup()
{
    TAG_LOC_GROUP plate;
    plate.Valid = 1;
    plate.SchemeType = LOC_PLANE;
    plate.Name = "Plate";
    plate.Sensors = {{0, 0, 0, 0, 0x0000FF}, {1, 0, 50, 350, 0x00FF00}, {2, 0, 950, 600, 0xFF0000}};
    plate.SensorCount = 3;
    plate.Triangles = {{{0, 1, 2}, {0, 1, 2}}};
    plate.CellCount = 1;
    plate.LengthMm = 1000;
    plate.WidthMm = 1000;
    plate.VelocityMs = 1000;
    plate.TypeScale = 10000;
    return plate;
}

// "Plate": `length` × `width` mm with a sensor in each corner (channels 0 to 3, anticlockwise
// from the origin), 3000 m/s, no cells: what the operator makes first in the plate's dialog.
inline TAG_LOC_GROUP CornerPlate(std::int32_t length, std::int32_t width)
{
    TAG_LOC_GROUP plate;
    plate.Valid = 1;
    plate.SchemeType = LOC_PLANE;
    plate.Name = "Plate";
    plate.LengthMm = length;
    plate.WidthMm = width;
    plate.TypeScale = 2000;
    plate.VelocityMs = 3000;
    plate.CellKind = 1;
    plate.Sensors = {{0, 0, 0, 0, 0}, {1, 0, length, 0, 0}, {2, 0, length, width, 0}, {3, 0, 0, width, 0}};
    plate.SensorCount = 4;
    return plate;
}

// The sensor positions (mm) of the volume group, in channel order.
inline const std::int32_t kVolumeSensors[6][3] = {{0, 0, 0},       {2000, 0, 1000}, {0, 1500, 1000},
                                                  {2000, 1500, 0}, {1000, 0, 500},  {1000, 1500, 300}};

// "Tank": a box 2000 × 1500 × 1000 mm with the first `sensors` (up to six) of its sensors on
// channels 0 on, 3000 m/s.
inline TAG_LOC_GROUP VolumeGroup(std::size_t sensors = 6)
{
    TAG_LOC_GROUP g;
    g.Valid = 1;
    g.SchemeType = LOC_3DIM;
    g.Name = "Tank";
    for (std::size_t i = 0; i < sensors && i < 6; ++i)
        g.Sensors3D.push_back(
            {std::int32_t(i), 0, kVolumeSensors[i][0], kVolumeSensors[i][1], kVolumeSensors[i][2], 0x0000FF});
    g.SensorCount = std::uint32_t(g.Sensors3D.size());
    g.LengthMm = 2000;
    g.WidthMm = 1500;
    g.HeightMm = 1000;
    g.VelocityMs = 3000;
    g.TypeScale = 30000;
    g.SensorImageSize = 10;
    return g;
}

} // namespace loc_test
