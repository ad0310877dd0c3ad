#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The measurement header (3864 bytes) at the start of every data and waveform file, after
// TAG_FILE_HDR. Only the fields the waveform program reads or edits are named yet; the
// other bytes are carried unchanged. Text fields are ReadCfgText/WriteCfgText fields.
struct TAG_MEAS_HEADER {
    std::uint8_t reserved0[8];        // 0
    char objectName[255];             // 8
    char operatorName[255];           // 263
    char reference[255];              // 518
    std::uint8_t reserved773[3];      // 773
    std::uint32_t commentLength;      // 776: characters, 0 = no comments
    char comments[1000];              // 780
    std::uint8_t reserved1780[4];     // 1780
    std::uint32_t maxTimeHours;       // 1784
    std::uint32_t maxTimeMinutes;     // 1788
    std::uint32_t timeScaleHours;     // 1792
    std::uint32_t timeScaleMinutes;   // 1796
    std::uint32_t startTime;          // 1800: seconds since 1970, 0 = not set
    std::uint32_t stopTime;           // 1804
    std::uint32_t averagingUs;        // 1808
    char dataFileName[255];           // 1812: 8-bit text
    char cfgFileName[255];            // 2067
    char oscFileName[255];            // 2322
    std::uint8_t reserved2577[515];   // 2577
    std::uint32_t noDataFile;         // 3092: non-zero when no data file was saved
    std::uint8_t reserved3096[768];   // 3096
};
#pragma pack(pop)

static_assert(sizeof(TAG_MEAS_HEADER) == 3864);
static_assert(offsetof(TAG_MEAS_HEADER, objectName) == 8);
static_assert(offsetof(TAG_MEAS_HEADER, operatorName) == 263);
static_assert(offsetof(TAG_MEAS_HEADER, reference) == 518);
static_assert(offsetof(TAG_MEAS_HEADER, commentLength) == 776);
static_assert(offsetof(TAG_MEAS_HEADER, comments) == 780);
static_assert(offsetof(TAG_MEAS_HEADER, maxTimeHours) == 1784);
static_assert(offsetof(TAG_MEAS_HEADER, startTime) == 1800);
static_assert(offsetof(TAG_MEAS_HEADER, stopTime) == 1804);
static_assert(offsetof(TAG_MEAS_HEADER, dataFileName) == 1812);
static_assert(offsetof(TAG_MEAS_HEADER, cfgFileName) == 2067);
static_assert(offsetof(TAG_MEAS_HEADER, oscFileName) == 2322);
static_assert(offsetof(TAG_MEAS_HEADER, noDataFile) == 3092);
