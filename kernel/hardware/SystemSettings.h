#pragma once

#include "kernel/config/CfgRecords.h" // block ids

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The general system settings (block 21, 3112 bytes). The fields named general are edited by
// the general settings sheet and kept unchanged by the kernel.
struct SystemSettings {
    std::uint8_t paramNames[4][256];   // names of the parametric inputs (text fields)
    std::uint32_t pageSize;
    std::uint32_t din;                 // base value for dB
    std::uint32_t numbering;           // 0 board name and module number, 1 continuous
    std::uint16_t separator;           // between board name and module number
    std::uint16_t separator2;
    std::uint32_t autoSaveCfg;
    std::uint32_t oscAutoScale;
    std::uint32_t general1048;
    std::uint32_t onlineSpectrum;
    std::uint32_t general1056;
    std::uint32_t totalColour;
    std::uint32_t paramOff;            // no parametric queries in the module configuration
    std::uint32_t pauseOption;
    std::uint32_t rmsOff;
    std::uint32_t reportOn;
    std::uint32_t lineThickness;
    std::uint32_t general1084;
    std::uint8_t reserved1088[4];
    std::uint16_t infoTimeout;         // ms; 0 becomes 1000 on every load
    std::uint16_t general1094;         // 0 becomes 1000 on every load
    std::uint32_t general1096;
    std::uint32_t general1100;
    std::uint32_t general1104;
    std::uint8_t reserved1108[976];
    std::uint32_t lengthUnit;          // 0 mm, 1 cm, 2 dm, 3 m
    std::uint8_t reportPath[256];      // text field; empty means the default
    std::uint8_t reserved2344[768];
};

// The additional system settings (block 22, 88 bytes).
struct AdditionalSettings {
    std::uint32_t additional;
    std::uint32_t athParams[5];        // automatic threshold parameters 1 to 5
    std::uint8_t reserved24[64];
};
#pragma pack(pop)

static_assert(sizeof(SystemSettings) == 3112);
static_assert(offsetof(SystemSettings, pageSize) == 1024);
static_assert(offsetof(SystemSettings, din) == 1028);
static_assert(offsetof(SystemSettings, numbering) == 1032);
static_assert(offsetof(SystemSettings, separator) == 1036);
static_assert(offsetof(SystemSettings, separator2) == 1038);
static_assert(offsetof(SystemSettings, autoSaveCfg) == 1040);
static_assert(offsetof(SystemSettings, onlineSpectrum) == 1052);
static_assert(offsetof(SystemSettings, totalColour) == 1060);
static_assert(offsetof(SystemSettings, paramOff) == 1064);
static_assert(offsetof(SystemSettings, reportOn) == 1076);
static_assert(offsetof(SystemSettings, lineThickness) == 1080);
static_assert(offsetof(SystemSettings, infoTimeout) == 1092);
static_assert(offsetof(SystemSettings, general1094) == 1094);
static_assert(offsetof(SystemSettings, general1104) == 1104);
static_assert(offsetof(SystemSettings, lengthUnit) == 2084);
static_assert(offsetof(SystemSettings, reportPath) == 2088);
static_assert(offsetof(SystemSettings, reserved2344) == 2344);
static_assert(sizeof(AdditionalSettings) == 88);
static_assert(offsetof(AdditionalSettings, athParams) == 4);
