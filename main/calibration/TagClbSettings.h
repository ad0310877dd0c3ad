#pragma once

#include "main/location/ClbSettings.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The calibration settings record, typed. The facet and CalibrConfig carry the bytes
// (ClbSettings); the run, the dialogs and the file read and write the fields through this
// form. Every holder copies it whole. Its words all lie at multiples of 4, so the record is
// aligned as a word: its fields may then be bound to references safely.
struct alignas(4) TAG_CLB_SETTINGS {
    std::uint32_t maxDistance;       // mm
    std::uint32_t velocity;          // m/s
    std::uint32_t ampCriterionOn;
    std::uint32_t minDeltaTimeOn;
    std::uint32_t minDeltaTime;      // µs
    std::uint32_t showPackRunOn;
    std::uint32_t deadTime;          // bits 0..30 µs, bit 31 on
    std::uint32_t timeOnMaximum;
    std::uint32_t groupOption;
    std::uint32_t minStartAmp;       // dB
    std::uint32_t minReceivers;
    std::int32_t ampTolerance;       // dB
    std::uint8_t reserved48[4];
    std::uint16_t paramGateOn;
    std::int16_t paramGateDir;
    std::int32_t paramGateFrom;
    std::int32_t paramGateTo;
    std::uint16_t paramGateInput;
    std::uint16_t paramGateChannel;
    std::uint8_t reserved68[48];
    std::uint32_t noiseTestOn;
    std::uint32_t noiseTestGain;
    std::uint32_t noiseAutoExcess;
    std::uint32_t noiseDuration;     // s
    std::uint32_t noiseCountedTime;  // s
    std::uint32_t threeSigmaOn;
    std::uint32_t chauvenetOn;
    std::uint32_t autoStartTest;
    std::uint32_t aslCheckOn;
    std::uint32_t aslMinOn;
    float aslMin;
    std::uint32_t aslMaxOn;
    float aslMax;
    std::uint32_t aslDeltaOn;
    float aslDelta;
    std::uint8_t reserved176[16];
    float aslQualityMin;
    std::uint8_t reserved196[4];
    float aslQualityStart;
    float aslQualityEnd;
    float aslQualityDenom;
    std::uint8_t reserved212[32];
    std::uint32_t stdCheckOn;
    std::uint32_t stdMinOn;
    float stdMin;
    std::uint32_t stdMaxOn;
    float stdMax;
    std::uint32_t stdDeltaOn;
    float stdDelta;
    std::uint8_t reserved272[16];
    float stdQualityMin;
    std::uint8_t reserved292[4];
    float stdQualityStart;
    float stdQualityEnd;
    float stdQualityDenom;
    std::uint8_t reserved308[32];
    std::uint32_t noiseResetOnStart;
    std::uint32_t noiseResetOnRepeat;
    std::uint32_t noiseMarkers;
    std::uint32_t thresholdAfterTest;
    std::uint32_t thresholdExcess;
    std::uint32_t thresholdAbsolute;
    std::uint8_t reserved364[72];
    std::uint32_t testOn;
    std::uint32_t testPulses;
    std::uint32_t testGainMode;
    std::uint32_t testGain;
    std::uint32_t testGainStep;
    std::uint32_t testGainMin;
    std::uint32_t testThresholdMode;
    std::uint32_t testThreshold;
    std::uint32_t testResetOnStart;
    std::uint32_t testResetOnRepeat;
    std::uint32_t testMarkers;
    std::uint32_t autoStartCalibration;
    std::uint8_t reserved484[48];
    float weightScale;
    struct Quality {
        std::uint32_t weight;
        float passLevel;
    } quality[7]; // N, ATI, A, E, Dur, Count, RT
    float passLevelTotal;
    std::uint8_t reserved596[36];
    std::uint32_t moduleEmission;
    std::uint32_t emitAmplitude;     // V
    std::uint32_t emitCycle;         // s
    std::uint32_t emitCount;
    std::uint32_t calibMarkers;
    std::uint32_t restoreGainThreshold;
    std::uint32_t createProfile;
    std::uint32_t askSaveStatistics;
    std::uint32_t statisticsPresent;
    std::uint32_t compareStatistics;
    std::uint32_t reserved672;       // a new scheme writes 75; nothing reads it
    std::uint8_t reserved676[36];
    std::uint32_t qualityScale;
    std::uint8_t panelState[4];
    std::uint8_t reserved720[56];

    static TAG_CLB_SETTINGS FromBytes(const ClbSettings& bytes);
    ClbSettings ToBytes() const;

    // 1 / (sum of the seven weights), 1.0 when they sum to 0.
    float ComputeWeightScale() const;
    // What a file's record goes through before use: the reserved ranges zeroed, and a
    // minReceivers of 0 or above the stored channel count made 1.
    void Clean(std::uint32_t storedChannels);

    // The ranges that stay zero, as [offset, offset + size).
    struct Range {
        std::size_t offset, size;
    };
    static const Range kCleanedRanges[9];
};
#pragma pack(pop)

static_assert(sizeof(TAG_CLB_SETTINGS) == 776);
static_assert(sizeof(TAG_CLB_SETTINGS) == sizeof(ClbSettings));
static_assert(alignof(TAG_CLB_SETTINGS) == 4);
static_assert(offsetof(TAG_CLB_SETTINGS, ampTolerance) == 44);
static_assert(offsetof(TAG_CLB_SETTINGS, paramGateOn) == 52);
static_assert(offsetof(TAG_CLB_SETTINGS, paramGateChannel) == 66);
static_assert(offsetof(TAG_CLB_SETTINGS, noiseTestOn) == 116);
static_assert(offsetof(TAG_CLB_SETTINGS, noiseCountedTime) == 132);
static_assert(offsetof(TAG_CLB_SETTINGS, aslDelta) == 172);
static_assert(offsetof(TAG_CLB_SETTINGS, aslQualityMin) == 192);
static_assert(offsetof(TAG_CLB_SETTINGS, aslQualityStart) == 200);
static_assert(offsetof(TAG_CLB_SETTINGS, stdCheckOn) == 244);
static_assert(offsetof(TAG_CLB_SETTINGS, stdQualityMin) == 288);
static_assert(offsetof(TAG_CLB_SETTINGS, stdQualityStart) == 296);
static_assert(offsetof(TAG_CLB_SETTINGS, noiseResetOnStart) == 340);
static_assert(offsetof(TAG_CLB_SETTINGS, thresholdAbsolute) == 360);
static_assert(offsetof(TAG_CLB_SETTINGS, testOn) == 436);
static_assert(offsetof(TAG_CLB_SETTINGS, autoStartCalibration) == 480);
static_assert(offsetof(TAG_CLB_SETTINGS, weightScale) == 532);
static_assert(offsetof(TAG_CLB_SETTINGS, quality) == 536);
static_assert(offsetof(TAG_CLB_SETTINGS, passLevelTotal) == 592);
static_assert(offsetof(TAG_CLB_SETTINGS, moduleEmission) == 632);
static_assert(offsetof(TAG_CLB_SETTINGS, emitCount) == 644);
static_assert(offsetof(TAG_CLB_SETTINGS, compareStatistics) == 668);
static_assert(offsetof(TAG_CLB_SETTINGS, reserved672) == 672);
static_assert(offsetof(TAG_CLB_SETTINGS, qualityScale) == 712);
static_assert(offsetof(TAG_CLB_SETTINGS, panelState) == 716);
static_assert(offsetof(TAG_CLB_SETTINGS, reserved720) == 720);
