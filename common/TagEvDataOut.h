#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One AE hit as the kernel stores it, hands it to the alarms and the windows and writes it to
// data files (record kind 5). Little-endian as stored.
struct TAG_EV_DATA_OUT {
    std::uint32_t sec;        // 0: time, seconds
    std::uint32_t usec;       // 4: time, microseconds
    std::uint16_t channel;    // 8: channel index from 0
    std::uint16_t amplitude;  // 10: ADC units
    std::uint32_t duration;   // 12: never 0 in records the kernel builds
    std::uint32_t riseTime;   // 16
    std::uint16_t counts;     // 20
    std::uint16_t reserved1;  // 22: 0 (the location output keeps an attenuation here)
    std::uint16_t energy[3];  // 24: 48-bit energy, lowest word first
    std::uint16_t flags;      // 30: see the HIT_FLAG_* bits; bits 4 to 15 a value of the location
    std::uint16_t reserved2;  // 32
    std::uint16_t reserved3;  // 34
    float x;                  // 36: location X, NO_VALUE when not located
    float y;                  // 40
    float z;                  // 44
    std::int32_t gain;        // 48: dB
};
#pragma pack(pop)

// Bits of TAG_EV_DATA_OUT::flags.
inline constexpr std::uint16_t HIT_FLAG_A = 0x0001;        // hardware flag 0x4000
inline constexpr std::uint16_t HIT_FLAG_WAVEFORM = 0x0002; // a waveform belongs to the hit
inline constexpr std::uint16_t HIT_FLAG_D = 0x0004;        // hardware flag 0x0200

static_assert(sizeof(TAG_EV_DATA_OUT) == 52);
static_assert(offsetof(TAG_EV_DATA_OUT, usec) == 4);
static_assert(offsetof(TAG_EV_DATA_OUT, channel) == 8);
static_assert(offsetof(TAG_EV_DATA_OUT, amplitude) == 10);
static_assert(offsetof(TAG_EV_DATA_OUT, duration) == 12);
static_assert(offsetof(TAG_EV_DATA_OUT, riseTime) == 16);
static_assert(offsetof(TAG_EV_DATA_OUT, counts) == 20);
static_assert(offsetof(TAG_EV_DATA_OUT, reserved1) == 22);
static_assert(offsetof(TAG_EV_DATA_OUT, energy) == 24);
static_assert(offsetof(TAG_EV_DATA_OUT, flags) == 30);
static_assert(offsetof(TAG_EV_DATA_OUT, reserved2) == 32);
static_assert(offsetof(TAG_EV_DATA_OUT, x) == 36);
static_assert(offsetof(TAG_EV_DATA_OUT, y) == 40);
static_assert(offsetof(TAG_EV_DATA_OUT, z) == 44);
static_assert(offsetof(TAG_EV_DATA_OUT, gain) == 48);

// The 48-bit energy of a hit.
inline std::uint64_t HitEnergy(const TAG_EV_DATA_OUT& hit)
{
    return std::uint64_t{hit.energy[0]} | std::uint64_t{hit.energy[1]} << 16 |
           std::uint64_t{hit.energy[2]} << 32;
}
