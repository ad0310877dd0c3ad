#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
// The persistent settings of the dispersion-curve calculator and its dialog: material,
// wall thickness, which mode curves are shown and in what colour, and the filling liquid.
// Stored as one 280-byte binary profile value, so the layout is fixed.
struct DispersionSettings {
    double cL;                     // longitudinal velocity, m/s
    double cT;                     // transverse velocity, m/s
    double d;                      // wall thickness, mm
    std::int32_t showA[10];        // show flags of A0..A9 (0 or 1)
    std::int32_t showS[10];        // show flags of S0..S9
    std::uint32_t colorA[10];      // colours of A0..A9 (0x00BBGGRR)
    std::uint32_t colorS[10];      // colours of S0..S9
    double liquidVelocity;         // velocity in the filling liquid, m/s
    std::int32_t showLiquid;       // show flag of the liquid-velocity line
    std::uint32_t liquidColor;     // colour of the liquid-velocity line
    double reserved[10];           // kept zero; nothing reads it
};
#pragma pack(pop)

static_assert(sizeof(DispersionSettings) == 280);
static_assert(offsetof(DispersionSettings, cT) == 8);
static_assert(offsetof(DispersionSettings, d) == 16);
static_assert(offsetof(DispersionSettings, showA) == 24);
static_assert(offsetof(DispersionSettings, showS) == 64);
static_assert(offsetof(DispersionSettings, colorA) == 104);
static_assert(offsetof(DispersionSettings, colorS) == 144);
static_assert(offsetof(DispersionSettings, liquidVelocity) == 184);
static_assert(offsetof(DispersionSettings, showLiquid) == 192);
static_assert(offsetof(DispersionSettings, liquidColor) == 196);
static_assert(offsetof(DispersionSettings, reserved) == 200);

// Carbon steel, 2 mm, diesel oil, nothing shown.
DispersionSettings DefaultDispersionSettings();

// Copies a stored settings value over the block. A shorter value overwrites only its own
// length and keeps the rest; a longer one is cut at the block's end, so a damaged profile
// can never write past it.
void LoadDispersionSettings(DispersionSettings& settings, const void* bytes, std::size_t size);

// The block as the bytes to store.
std::vector<std::uint8_t> SaveDispersionSettings(const DispersionSettings& settings);
