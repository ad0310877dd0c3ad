#pragma once

#include <cstdint>

// A counted area of the picture kind, owned by the location areas. The graph touches only
// its state byte, whose low four bits carry the area's current marks.
class IGraphArea {
public:
    virtual ~IGraphArea() = default;
    virtual std::uint8_t& StateByte() = 0;
};
