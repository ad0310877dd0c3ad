#pragma once

#include <cstddef>
#include <cstdint>

// Scheme type codes of a location group; the set-up dialog's combo lists them in this order.
enum LocSchemeType : std::int32_t {
    LOC_LINEAR = 0,
    LOC_PLANE = 1,
    LOC_CYLINDER = 2,
    LOC_SPHERE = 3,
    LOC_BOTTOM = 4,
    LOC_3DIM = 5,
    LOC_ZONARY = 6,
    LOC_PICTURE = 7,
    LOC_CONE = 8,
    LOC_RVS_WALL = 9,
    LOC_CALIBR = 10, // reported by the calibration run only; no record carries it
};

#pragma pack(push, 1)
// One planar sensor of a group.
struct TAG_LOC_SENSOR {
    std::int32_t channel; // index of the kernel's channel, from 0
    std::int32_t kind;    // 0 an ordinary sensor; other kinds belong to the curved schemes
    std::int32_t x;       // mm
    std::int32_t y;       // mm
    std::uint32_t colour;
};

// One spatial sensor of a group.
struct TAG_LOC_SENSOR3D {
    std::int32_t channel;
    std::int32_t kind;
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;
    std::uint32_t colour;
};

// A triangle cell: positions of its sensors in the group's list, then their channels.
struct TAG_LOC_TRIANGLE {
    std::int32_t sensor[3];
    std::int32_t channel[3];
};

// A quadrangle cell: its sensors in boundary order, their channels, and one further word
// (−1 when an older file held only eight).
struct TAG_LOC_QUAD {
    std::int32_t sensor[4];
    std::int32_t channel[4];
    std::int32_t extra;
};
#pragma pack(pop)

static_assert(sizeof(TAG_LOC_SENSOR) == 20);
static_assert(sizeof(TAG_LOC_SENSOR3D) == 24);
static_assert(sizeof(TAG_LOC_TRIANGLE) == 24);
static_assert(sizeof(TAG_LOC_QUAD) == 36);
static_assert(offsetof(TAG_LOC_QUAD, extra) == 32);
