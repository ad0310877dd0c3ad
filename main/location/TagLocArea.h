#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
// One location area: a box of bounds in which located events are counted, its danger levels
// and how the picture shows it. Stored as it is in memory, in configuration and criterion
// files.
struct TAG_LOC_AREA {
    std::uint8_t name[100]; // fixed-size text field (8-bit, or UTF-16 when it ends in 01 01)
    std::int32_t layerThickness;
    std::int32_t xMax, xMin;
    std::int32_t yMax, yMin;
    std::int32_t zMax, zMin;
    std::int32_t pointX[4], pointY[4], pointZ[4];
    std::int32_t faceAX[4], faceAY[4], faceAZ[4];
    std::int32_t faceBX[4], faceBY[4], faceBZ[4];
    std::int32_t visualGroup;
    std::uint32_t integralOn[3];
    std::uint32_t integralThreshold[3];
    std::uint32_t integralValue; // run-time: events counted since the last reset
    std::uint32_t integralColour[3];
    std::uint32_t differentialOn[3];
    std::uint32_t differentialThreshold[3];
    std::uint32_t differentialValue;
    std::uint32_t differentialColour[3];
    std::int32_t differentialPeriod;
    std::uint8_t nameDisplay;
    std::uint8_t valueDisplay;
    std::uint8_t namePosition;
    std::uint8_t hitMark; // run-time: 255 when an event was counted
    std::uint8_t reserved[196];
};
#pragma pack(pop)

static_assert(sizeof(TAG_LOC_AREA) == 560);
static_assert(offsetof(TAG_LOC_AREA, layerThickness) == 100);
static_assert(offsetof(TAG_LOC_AREA, xMax) == 104);
static_assert(offsetof(TAG_LOC_AREA, xMin) == 108);
static_assert(offsetof(TAG_LOC_AREA, yMax) == 112);
static_assert(offsetof(TAG_LOC_AREA, yMin) == 116);
static_assert(offsetof(TAG_LOC_AREA, zMax) == 120);
static_assert(offsetof(TAG_LOC_AREA, zMin) == 124);
static_assert(offsetof(TAG_LOC_AREA, pointX) == 128);
static_assert(offsetof(TAG_LOC_AREA, pointY) == 144);
static_assert(offsetof(TAG_LOC_AREA, pointZ) == 160);
static_assert(offsetof(TAG_LOC_AREA, faceAX) == 176);
static_assert(offsetof(TAG_LOC_AREA, faceBX) == 224);
static_assert(offsetof(TAG_LOC_AREA, faceBZ) == 256);
static_assert(offsetof(TAG_LOC_AREA, visualGroup) == 272);
static_assert(offsetof(TAG_LOC_AREA, integralOn) == 276);
static_assert(offsetof(TAG_LOC_AREA, integralThreshold) == 288);
static_assert(offsetof(TAG_LOC_AREA, integralValue) == 300);
static_assert(offsetof(TAG_LOC_AREA, integralColour) == 304);
static_assert(offsetof(TAG_LOC_AREA, differentialOn) == 316);
static_assert(offsetof(TAG_LOC_AREA, differentialThreshold) == 328);
static_assert(offsetof(TAG_LOC_AREA, differentialValue) == 340);
static_assert(offsetof(TAG_LOC_AREA, differentialColour) == 344);
static_assert(offsetof(TAG_LOC_AREA, differentialPeriod) == 356);
static_assert(offsetof(TAG_LOC_AREA, nameDisplay) == 360);
static_assert(offsetof(TAG_LOC_AREA, valueDisplay) == 361);
static_assert(offsetof(TAG_LOC_AREA, namePosition) == 362);
static_assert(offsetof(TAG_LOC_AREA, hitMark) == 363);
static_assert(offsetof(TAG_LOC_AREA, reserved) == 364);

// A new area as the area list creates it: thickness 10, thresholds 1/10/100, colours green,
// yellow, red, the name above the area.
TAG_LOC_AREA MakeDefaultLocArea();

// The name as lists and reports show it (UTF-8): the text field read in either form,
// blanks trimmed at both ends, each line break made one blank.
std::string AreaDisplayName(const TAG_LOC_AREA& area);
