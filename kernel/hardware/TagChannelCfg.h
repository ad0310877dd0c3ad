#pragma once

#include "kernel/hardware/TagCalibrDefMod.h"
#include "kernel/hardware/TagParamCfg.h"
#include "common/TagSdoWave.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The settings of one channel in one hardware profile (1168 bytes), as stored in block 1 and
// exchanged with the settings dialogs. The change flags are written by the apply logic just
// before the record goes to the hardware; they carry no stored meaning.
struct TAG_CHANNEL_CFG {
    std::int32_t channel;          // channel index, rewritten whenever the record is loaded
    std::uint32_t colour;          // 0x00BBGGRR
    std::int32_t changedHead;      // bytes 4..75 changed
    std::uint8_t reserved12[64];
    std::int32_t enabled;
    std::int32_t shown;
    std::int32_t highPass;         // kHz
    std::int32_t lowPass;          // kHz
    std::int32_t gain;             // dB
    float adcStep;                 // µV per ADC unit at 0 dB gain
    float thresholdDb;
    std::int32_t threshold;        // ADC units
    std::int32_t changedMain;      // bytes 76..175 changed
    std::int32_t changedEnabled;   // the enabled field changed
    std::int32_t autoThreshold;
    std::uint8_t reserved120[56];
    std::int32_t sceto;
    std::int32_t rtto;
    std::int32_t deadTime;
    std::int32_t maxDuration;
    std::int32_t changedTime;      // bytes 176..259 changed
    std::uint8_t reserved196[68];
    TAG_SDO_WAVE osc[2];
    TAGCalibrDefMod calibr;
    std::uint8_t reserved676[4];
    TAG_PARAM_CFG param[4];
    std::uint16_t moduleNumber;    // with the board address: the device identifier
    std::uint16_t boardAddress;
    std::uint32_t boardName;       // 0 in old records: the board address stands for it
    std::int32_t radioNumber;      // 0 for a wired module
    std::uint16_t preGain;         // fixed pre-amplifier gain of the board, dB
    std::uint16_t zeroShift;
    std::uint16_t boardKind;
    std::uint16_t boardFlags;      // bit 0: the board takes filter banks
    std::int16_t firmware;         // 0 = not reported
    std::uint8_t reserved1118[50];
};
#pragma pack(pop)

inline constexpr std::uint32_t CHANNEL_CFG_SIZE = 1168;

static_assert(sizeof(TAG_CHANNEL_CFG) == CHANNEL_CFG_SIZE);
static_assert(offsetof(TAG_CHANNEL_CFG, colour) == 4);
static_assert(offsetof(TAG_CHANNEL_CFG, changedHead) == 8);
static_assert(offsetof(TAG_CHANNEL_CFG, enabled) == 76);
static_assert(offsetof(TAG_CHANNEL_CFG, shown) == 80);
static_assert(offsetof(TAG_CHANNEL_CFG, highPass) == 84);
static_assert(offsetof(TAG_CHANNEL_CFG, lowPass) == 88);
static_assert(offsetof(TAG_CHANNEL_CFG, gain) == 92);
static_assert(offsetof(TAG_CHANNEL_CFG, adcStep) == 96);
static_assert(offsetof(TAG_CHANNEL_CFG, thresholdDb) == 100);
static_assert(offsetof(TAG_CHANNEL_CFG, threshold) == 104);
static_assert(offsetof(TAG_CHANNEL_CFG, changedMain) == 108);
static_assert(offsetof(TAG_CHANNEL_CFG, changedEnabled) == 112);
static_assert(offsetof(TAG_CHANNEL_CFG, autoThreshold) == 116);
static_assert(offsetof(TAG_CHANNEL_CFG, sceto) == 176);
static_assert(offsetof(TAG_CHANNEL_CFG, rtto) == 180);
static_assert(offsetof(TAG_CHANNEL_CFG, deadTime) == 184);
static_assert(offsetof(TAG_CHANNEL_CFG, maxDuration) == 188);
static_assert(offsetof(TAG_CHANNEL_CFG, changedTime) == 192);
static_assert(offsetof(TAG_CHANNEL_CFG, osc) == 264);
static_assert(offsetof(TAG_CHANNEL_CFG, osc) + sizeof(TAG_SDO_WAVE) == 424);
static_assert(offsetof(TAG_CHANNEL_CFG, calibr) == 584);
static_assert(offsetof(TAG_CHANNEL_CFG, param) == 680);
static_assert(offsetof(TAG_CHANNEL_CFG, moduleNumber) == 1096);
static_assert(offsetof(TAG_CHANNEL_CFG, boardAddress) == 1098);
static_assert(offsetof(TAG_CHANNEL_CFG, boardName) == 1100);
static_assert(offsetof(TAG_CHANNEL_CFG, radioNumber) == 1104);
static_assert(offsetof(TAG_CHANNEL_CFG, preGain) == 1108);
static_assert(offsetof(TAG_CHANNEL_CFG, zeroShift) == 1110);
static_assert(offsetof(TAG_CHANNEL_CFG, boardKind) == 1112);
static_assert(offsetof(TAG_CHANNEL_CFG, boardFlags) == 1114);
static_assert(offsetof(TAG_CHANNEL_CFG, firmware) == 1116);
static_assert(offsetof(TAG_CHANNEL_CFG, reserved1118) == 1118);

// The device identifier a record addresses: board address in the upper half, module number
// in the lower half.
inline std::uint32_t DeviceIdOf(const TAG_CHANNEL_CFG& record)
{
    return (static_cast<std::uint32_t>(record.boardAddress) << 16) | record.moduleNumber;
}
