#pragma once

#include <cstdint>
#include <vector>

// One point of the main window's load line: time in whole seconds and the load.
struct LoadPoint {
    std::int32_t time = 0;
    std::int32_t load = 0;
};

// The main window's load line as the locally-dynamic criterion reads it.
class ILoadLineSource {
public:
    virtual ~ILoadLineSource() = default;
    virtual bool LoadLineShown() const = 0;
    virtual const std::vector<LoadPoint>& LoadLinePoints() const = 0;
};
