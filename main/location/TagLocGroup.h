#pragma once

#include "main/location/TagLocArea.h"
#include "main/location/TagLocElements.h"
#include "main/location/TagPulsePack.h"

#include <cstdint>
#include <string>
#include <vector>

// The editable description of one location group. It owns its texts, lists, attenuation
// points, saved window blocks and areas, so copying a record copies all of them.
class TAG_LOC_GROUP {
public:
    // The residual tolerance starts at the program-wide cluster size.
    explicit TAG_LOC_GROUP(std::int32_t clusterSizeMm = 200);

    // The sensor list the scheme locates with: spatial for the volume, zonal, belt-mode and
    // 3-D picture groups, planar otherwise.
    bool UsesSpatialSensors() const;
    std::uint32_t UsedSensorCount() const;

    // Identity and sensors
    std::int32_t SchemeType = LOC_LINEAR;
    std::int32_t Valid = 1;
    std::string Name;
    std::vector<TAG_LOC_SENSOR> Sensors;
    std::vector<TAG_LOC_SENSOR3D> Sensors3D;
    std::uint32_t SensorCount = 0;
    std::uint32_t BeltCount = 3;
    std::int32_t CellKind = 1;

    // Search and verification options of the area schemes
    std::int32_t ResidualCheck = 0;
    std::int32_t ResidualToleranceMm = 200;
    std::int32_t VelocitySearch = 0;
    std::int32_t VelocityMaxMs = 6000;
    std::int32_t VelocityMinMs = 1000;
    std::int32_t MinCellSizeMm = 10;
    std::int32_t MaxAreaSize = 10000;
    std::int16_t MinPackHits = 3;
    std::int16_t MaxHitsUsed = 3;
    std::int16_t SilentLimitOn = 0;
    std::int16_t SilentMax = 0;

    // Cells and geometry
    std::vector<TAG_LOC_TRIANGLE> Triangles;
    std::vector<TAG_LOC_QUAD> Quadrangles;
    std::uint32_t CellCount = 0;
    std::int32_t LengthMm = 0;
    std::int32_t WidthMm = 10;
    std::int32_t HeightMm = 10;
    std::int32_t VelocityMs = 3000;
    std::uint32_t EndCap1HeightMm = 0;
    std::int32_t EndCap1On = 0;
    std::uint32_t EndCap2HeightMm = 0;
    std::int32_t EndCap2On = 0;
    std::int32_t EndBelts = 1;
    std::int32_t TypeScale = 200;
    std::int32_t SensorImageSize = 3;
    std::int32_t ExtraSensors = 0;

    // Location filter
    std::int32_t FilterKeep = 1;
    std::int32_t FilterXOn = 0;
    std::int32_t FilterYOn = 0;
    std::int32_t FilterZOn = 0;
    std::int32_t FilterXMin = 0, FilterXMax = 0;
    std::int32_t FilterYMin = 0, FilterYMax = 0;
    std::int32_t FilterZMin = 0, FilterZMax = 0;
    std::uint8_t WriteFile = 0;
    std::uint8_t KeepUnlocated = 0;
    std::uint16_t Page = 0;
    std::string OutputFile;

    // Windows and attenuation
    std::int32_t AmpWindowOn = 0;
    std::int32_t AmpWindowAveraged = 1;
    double AttenuationDbM = 1.5;
    std::vector<float> AttenPoints; // pairs: distance m, amplitude dB
    std::int32_t AttenuationMode = 0;
    std::int32_t Orientation = 0;
    std::int32_t Show3DWindow = 0;
    std::int32_t MapOption = 0;
    std::int32_t KeepOutsideZone = 0;
    std::int32_t RunOnWindowOn = 0;
    std::int32_t OriginShiftXMm = 0;
    std::int32_t OriginShiftYMm = 0;

    // Checks and gate
    std::int32_t AmpCheckOn = 0;
    std::int32_t AmpCheckDb = 0;
    std::int32_t SpreadCheckOn = 0;
    std::uint32_t SpreadLimitDb = 10;
    std::int32_t MinGapOn = 0;
    std::uint32_t MinGapUs = 0;
    std::int32_t DeadTimeOn = 0;
    std::uint32_t DeadTimeUs = 0;
    std::int32_t TimeReference = 0;
    std::int16_t GateOn = 0;
    std::int16_t GateTrend = 0;
    std::int32_t GateFrom = 0, GateTo = 0;
    std::uint16_t GateInput = 0;
    std::uint16_t GateChannel = 0;
    TAG_PULSE_PACK PackParams{};

    // Saved window blocks, 3-D model and areas
    std::vector<std::uint8_t> MapCfg, MapGraphCfg, ModelCfg, TableCfg, RunOnCfg, AmpCfg, AmpGraphCfg;
    std::int32_t HasModelFile = 0;
    std::string ModelFile;
    std::int32_t AreasOn = 0;
    std::vector<TAG_LOC_AREA> Areas;

    std::uint32_t AttenPointCount() const { return std::uint32_t(AttenPoints.size() / 2); }
    std::uint32_t AreaCount() const { return std::uint32_t(Areas.size()); }
};
