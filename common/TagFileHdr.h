#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t FILE_SIGNATURE = 0xAA551313u;

// File type codes. 0xAA03 serves two formats of two programs; each program's reader only
// ever sees its own.
inline constexpr std::uint32_t FILE_TYPE_DATA = 0xAA01;
inline constexpr std::uint32_t FILE_TYPE_OSC = 0xAA02;
inline constexpr std::uint32_t FILE_TYPE_LOCATION = 0xAA03;
inline constexpr std::uint32_t FILE_TYPE_FFT = 0xAA03;
inline constexpr std::uint32_t FILE_TYPE_VELOCITY = 0xAA04;
inline constexpr std::uint32_t FILE_TYPE_FILTERS = 0xAA05;
inline constexpr std::uint32_t FILE_TYPE_PROJECT = 0xAA06;
inline constexpr std::uint32_t FILE_TYPE_CRITERION = 0xAA07;
inline constexpr std::uint32_t FILE_TYPE_CALIBRATION = 0xAA08;
inline constexpr std::uint32_t FILE_TYPE_ALARMS = 0xAA09;

#pragma pack(push, 1)
// The first 96 bytes of every binary file of the system's own formats except the
// configuration file.
struct TAG_FILE_HDR {
    std::uint32_t signature;
    std::uint32_t version;
    std::uint32_t subVersion;
    std::uint32_t fileType;
    std::uint32_t controllerVersion;
    std::uint32_t flags;
    std::uint8_t reserved[72];
};
#pragma pack(pop)

static_assert(sizeof(TAG_FILE_HDR) == 96);
static_assert(offsetof(TAG_FILE_HDR, version) == 4);
static_assert(offsetof(TAG_FILE_HDR, subVersion) == 8);
static_assert(offsetof(TAG_FILE_HDR, fileType) == 12);
static_assert(offsetof(TAG_FILE_HDR, controllerVersion) == 16);
static_assert(offsetof(TAG_FILE_HDR, flags) == 20);
static_assert(offsetof(TAG_FILE_HDR, reserved) == 24);

// A header ready to be written: signature and type set, everything else zero.
TAG_FILE_HDR MakeFileHeader(std::uint32_t fileType, std::uint32_t version,
                            std::uint32_t subVersion);
