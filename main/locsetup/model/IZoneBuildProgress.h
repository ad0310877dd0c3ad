#pragma once

#include <cstdint>

// Progress of the long steps of zone building. A dialog that builds zones shows a progress
// window through it; a caller that builds zones for its own sensor table (the volume
// dialogs) passes none and sees nothing.
class IZoneBuildProgress {
public:
    enum Step {
        FillingCandidates, // "Filling list location zones (count) ...", count = combinations
        TestingZones,      // "Testing location zones ... please wait."
    };
    virtual ~IZoneBuildProgress() = default;
    // A step begins; count is what its title shows. Position 0 of 0 to 100.
    virtual void Begin(Step step, std::uint32_t count) = 0;
    // The position rose to percent (1 to 100); called only when it grows.
    virtual void Advance(int percent) = 0;
    // The step ended.
    virtual void End() = 0;
};
