#pragma once

#include "common/GdiTypes.h"
#include "main/graphs/model/IGraphArea.h"

#include <cstdint>
#include <string>

// What the picture graph paints of a counted area: its quadrilateral, colours by level,
// count and labels. The location areas implement it beside IGraphArea.
struct GraphAreaLook {
    GdiPoint corners[4];              // data units
    COLORREF colours[3] = {};         // base, second and third level
    bool levelEnabled[3] = {true, false, false};
    std::uint32_t thresholds[3] = {};
    std::uint32_t count = 0;
    bool showCount = false;
    bool showName = false;
    bool appendCount = false;
    bool appendThreshold = false;
    std::uint8_t placement = 0;       // low four bits: name; high four: count label
    std::string name;                 // UTF-8
};

class IGraphAreaLook : public IGraphArea {
public:
    virtual GraphAreaLook Look() const = 0;
};
