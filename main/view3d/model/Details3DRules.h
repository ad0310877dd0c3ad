#pragma once

#include "main/location/TagLocElements.h"

#include <cstdint>
#include <vector>

struct LocFilterOptions;

// The rules of the 3-D details dialog without any widget: where the sensors of a cylinder or
// a sphere go when none has coordinates yet, which coordinates a scheme accepts, the region a
// volume's sensors need, and the ranges the location filter starts from.
namespace details3d {

// The scheme the dialog edits.
enum Scheme : int { kCylinder = 2, kSphere = 3, kVolume = 5 };

// The group's extents as the dialog has them: the volume's L, W, H; the sphere's radius three
// times; the cylinder's length with both heads, its radius as H, and the heads' shares g, h.
struct Extents {
    std::int32_t L = 0, W = 0, H = 0;
    std::int32_t g = 0, h = 0;
};

// True when no sensor has X or Y yet (the automatic layouts then apply).
bool Unplaced(const std::vector<TAG_LOC_SENSOR3D>& sensors);

struct CylinderLayout {
    std::int32_t radius = 0;
    std::int32_t shellLength = 0; // between the heads
    std::int32_t g = 0, h = 0;    // the heads' shares in the length (0: no head)
    std::uint32_t belts = 0;
    bool endBelts = false;        // the first and last belts stand at the shell's ends
    bool mirror = false;          // X is counted from the far end
};
// Shell sensors (kind 0) in belts along the shell, rim sensors (1, 2, 5) round the rims, head
// centres (3, 4) on the axis. A single end belt stands at the shell's start; a belt left
// without sensors is skipped.
void LayOutCylinder(std::vector<TAG_LOC_SENSOR3D>& sensors, const CylinderLayout& c);
// The first eight sensors at the corners of a cube inscribed in the sphere, then the mid
// points of its edges and faces; X is the longitude arc, Y the latitude arc. The maximum
// velocity becomes 1.2 times the minimum.
void LayOutSphere(std::vector<TAG_LOC_SENSOR3D>& sensors, std::int32_t radius, std::uint32_t minVelocity,
                  std::uint32_t& maxVelocity);

// Whether a sensor may stand at (x, y, z) on the scheme.
bool CoordinatesValid(int scheme, const Extents& e, std::int32_t x, std::int32_t y, std::int32_t z);
// The largest distance between two sensors, rounded (0 for fewer than two).
std::int32_t LargestDistance(const std::vector<TAG_LOC_SENSOR3D>& sensors);
// Ranges of the filter that are off and unset start at the scheme's extents.
void PrefillFilterRanges(int scheme, const Extents& e, LocFilterOptions& filter);

} // namespace details3d
