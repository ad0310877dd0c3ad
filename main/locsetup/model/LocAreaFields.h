#pragma once

#include "common/GdiTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// What the area dialog shows and edits, for one area or for several at once. Where several
// areas disagree the field is undetermined and changes nothing unless the operator sets it:
// a number or colour is empty, a check box is in its third state (kMixed), a radio group
// has none chosen (-1), the group is none (-1) and the name is empty.
struct LocAreaFields {
    static constexpr int kMixed = 2;

    // The nineteen numbers in the order the dialog validates them.
    enum Coordinate : int {
        kXMin = 0, kXMax = 1, kXPoint1 = 2,  // X of display points 1..4 at 2..5
        kYMin = 6, kYMax = 7, kYPoint1 = 8,  // Y of display points 1..4 at 8..11
        kZMin = 12, kZMax = 13, kZPoint1 = 14, // Z of display points 1..4 at 14..17
        kThickness = 18,
        kCoordinateCount = 19,
    };

    std::string name;
    int showName = 0;        // name display bit 0
    int nameShowsValue = 0;  // bit 1
    int nameShowsLevel = 0;  // bit 2
    int nameBelow = 0;       // 0 above the area, 1 below
    int valueAtPoint3 = 0;   // value display bit 0
    int differentialValue = 0; // value display bit 4
    std::array<std::optional<std::int32_t>, kCoordinateCount> coordinates{};
    // Added on OK to the bounds and to the display points of every area edited.
    std::array<std::int32_t, 3> boundsShift{};
    std::array<std::int32_t, 3> pointsShift{};
    std::array<int, 3> integralOn{};
    std::array<std::optional<std::uint32_t>, 3> integralThreshold{};
    std::array<std::optional<COLORREF>, 3> integralColour{};
    std::array<int, 3> differentialOn{};
    std::array<std::optional<std::uint32_t>, 3> differentialThreshold{};
    std::array<std::optional<COLORREF>, 3> differentialColour{};
    int period = 0; // 0 per second .. 4 per week
    int group = -1; // index into the picture group list
};
