#pragma once

#include <cstddef>
#include <cstdint>

// Values of TAG_MEAS_HEADER::averagingUnit.
inline constexpr std::uint32_t MEAS_AVERAGING_SECONDS = 0;
inline constexpr std::uint32_t MEAS_AVERAGING_MICROSECONDS = 1;

// Values of TAG_MEAS_HEADER::dataSource: who wrote the data file.
inline constexpr std::uint32_t MEAS_SOURCE_MEASUREMENT = 0;
inline constexpr std::uint32_t MEAS_SOURCE_FILTERED = 1;
inline constexpr std::uint32_t MEAS_SOURCE_LOCATED = 2;
inline constexpr std::uint32_t MEAS_SOURCE_CONCATENATED = 3;
inline constexpr std::uint32_t MEAS_SOURCE_CALIBRATION = 4;

// Values of TAG_MEAS_HEADER::stopReason.
inline constexpr std::uint32_t MEAS_STOP_MANUAL = 0;
inline constexpr std::uint32_t MEAS_STOP_PULSES = 1;
inline constexpr std::uint32_t MEAS_STOP_COUNTS = 2;
inline constexpr std::uint32_t MEAS_STOP_FILE_SIZE = 3;
inline constexpr std::uint32_t MEAS_STOP_OSC_WAVES = 4;
inline constexpr std::uint32_t MEAS_STOP_TIME = 5;
inline constexpr std::uint32_t MEAS_STOP_CONNECTION_LOST = 6;

// Size of the hardware pre-filter set-up carried in the header (TAGPreFilterData).
inline constexpr std::size_t MEAS_PRE_FILTER_SIZE = 672;

#pragma pack(push, 1)
// The measurement header (3864 bytes): at offset 96 of every data and waveform file, right
// after TAG_FILE_HDR, and the whole of configuration block 25. Text fields are
// ReadCfgText/WriteCfgText fields; times are seconds since 1970 (UTC).
struct TAG_MEAS_HEADER {
    std::uint32_t reserved0;          // 0: written as 0, never read
    std::uint32_t averagingUnit;      // 4: MEAS_AVERAGING_*, the unit of averagingUs
    char objectName[255];             // 8
    char operatorName[255];           // 263
    char reference[255];              // 518
    std::uint8_t reserved773[3];      // 773
    std::uint32_t commentLength;      // 776: non-zero when a comment is present
    char comments[1000];              // 780
    std::uint32_t dataSource;         // 1780: MEAS_SOURCE_*
    std::uint32_t maxTimeHours;       // 1784: measurement time limit
    std::uint32_t maxTimeMinutes;     // 1788
    std::uint32_t timeScaleHours;     // 1792: initial time scale of the graphs
    std::uint32_t timeScaleMinutes;   // 1796
    std::int32_t startTime;           // 1800
    std::int32_t stopTime;            // 1804: 0 = not stopped
    std::uint32_t averagingUs;        // 1808: averaging interval, in averagingUnit
    char dataFileName[255];           // 1812: full path
    char cfgFileName[255];            // 2067
    char oscFileName[255];            // 2322: full path
    std::uint8_t reserved2577[255];   // 2577: never written or read
    char locationInfo[255];           // 2832: empty in a measurement's own data file
    std::uint8_t reserved3087[1];     // 3087
    std::uint32_t oscWavesToRecord;   // 3088: also the step of the OSC Record command
    std::uint32_t noDataFile;         // 3092: non-zero when hit data are not saved
    std::uint32_t noParamData;        // 3096: parametric channel data not saved
    std::uint32_t noNoiseData;        // 3100: noise information not saved
    std::uint32_t noOscData;          // 3104: waveforms not saved
    std::uint32_t usePreFilter;       // 3108: the hardware pre-filter is used
    std::uint8_t preFilter[MEAS_PRE_FILTER_SIZE]; // 3112: TAGPreFilterData
    std::uint32_t locContentFlags;    // 3784: non-zero in a file of located events
    std::uint32_t locSchemeType;      // 3788
    std::uint32_t locExtents[4];      // 3792
    std::uint32_t locScales[3];       // 3808
    std::int32_t pulsesSum;           // 3820: -1 = none counted
    std::uint32_t maxPulses;          // 3824: the four limits
    std::uint32_t maxCounts;          // 3828
    std::uint32_t maxFileSizeKb;      // 3832: kilobytes of 1000 bytes
    std::uint32_t maxOscWaves;        // 3836
    std::int16_t stopAtTime;          // 3840: the limit switches
    std::int16_t stopAtPulses;        // 3842
    std::int16_t stopAtCounts;        // 3844
    std::int16_t stopAtFileSize;      // 3846
    std::int16_t stopAtOscWaves;      // 3848
    std::int16_t autoRestart;         // 3850: new files instead of a stop at a limit
    std::uint32_t stopReason;         // 3852: MEAS_STOP_*
    std::uint8_t reserved3856[8];     // 3856
};
#pragma pack(pop)

static_assert(sizeof(TAG_MEAS_HEADER) == 3864);
static_assert(offsetof(TAG_MEAS_HEADER, averagingUnit) == 4);
static_assert(offsetof(TAG_MEAS_HEADER, objectName) == 8);
static_assert(offsetof(TAG_MEAS_HEADER, operatorName) == 263);
static_assert(offsetof(TAG_MEAS_HEADER, reference) == 518);
static_assert(offsetof(TAG_MEAS_HEADER, reserved773) == 773);
static_assert(offsetof(TAG_MEAS_HEADER, commentLength) == 776);
static_assert(offsetof(TAG_MEAS_HEADER, comments) == 780);
static_assert(offsetof(TAG_MEAS_HEADER, dataSource) == 1780);
static_assert(offsetof(TAG_MEAS_HEADER, maxTimeHours) == 1784);
static_assert(offsetof(TAG_MEAS_HEADER, maxTimeMinutes) == 1788);
static_assert(offsetof(TAG_MEAS_HEADER, timeScaleHours) == 1792);
static_assert(offsetof(TAG_MEAS_HEADER, timeScaleMinutes) == 1796);
static_assert(offsetof(TAG_MEAS_HEADER, startTime) == 1800);
static_assert(offsetof(TAG_MEAS_HEADER, stopTime) == 1804);
static_assert(offsetof(TAG_MEAS_HEADER, averagingUs) == 1808);
static_assert(offsetof(TAG_MEAS_HEADER, dataFileName) == 1812);
static_assert(offsetof(TAG_MEAS_HEADER, cfgFileName) == 2067);
static_assert(offsetof(TAG_MEAS_HEADER, oscFileName) == 2322);
static_assert(offsetof(TAG_MEAS_HEADER, reserved2577) == 2577);
static_assert(offsetof(TAG_MEAS_HEADER, locationInfo) == 2832);
static_assert(offsetof(TAG_MEAS_HEADER, reserved3087) == 3087);
static_assert(offsetof(TAG_MEAS_HEADER, oscWavesToRecord) == 3088);
static_assert(offsetof(TAG_MEAS_HEADER, noDataFile) == 3092);
static_assert(offsetof(TAG_MEAS_HEADER, noParamData) == 3096);
static_assert(offsetof(TAG_MEAS_HEADER, noNoiseData) == 3100);
static_assert(offsetof(TAG_MEAS_HEADER, noOscData) == 3104);
static_assert(offsetof(TAG_MEAS_HEADER, usePreFilter) == 3108);
static_assert(offsetof(TAG_MEAS_HEADER, preFilter) == 3112);
static_assert(offsetof(TAG_MEAS_HEADER, locContentFlags) == 3784);
static_assert(offsetof(TAG_MEAS_HEADER, locSchemeType) == 3788);
static_assert(offsetof(TAG_MEAS_HEADER, locExtents) == 3792);
static_assert(offsetof(TAG_MEAS_HEADER, locScales) == 3808);
static_assert(offsetof(TAG_MEAS_HEADER, pulsesSum) == 3820);
static_assert(offsetof(TAG_MEAS_HEADER, maxPulses) == 3824);
static_assert(offsetof(TAG_MEAS_HEADER, maxCounts) == 3828);
static_assert(offsetof(TAG_MEAS_HEADER, maxFileSizeKb) == 3832);
static_assert(offsetof(TAG_MEAS_HEADER, maxOscWaves) == 3836);
static_assert(offsetof(TAG_MEAS_HEADER, stopAtTime) == 3840);
static_assert(offsetof(TAG_MEAS_HEADER, stopAtPulses) == 3842);
static_assert(offsetof(TAG_MEAS_HEADER, stopAtCounts) == 3844);
static_assert(offsetof(TAG_MEAS_HEADER, stopAtFileSize) == 3846);
static_assert(offsetof(TAG_MEAS_HEADER, stopAtOscWaves) == 3848);
static_assert(offsetof(TAG_MEAS_HEADER, autoRestart) == 3850);
static_assert(offsetof(TAG_MEAS_HEADER, stopReason) == 3852);
static_assert(offsetof(TAG_MEAS_HEADER, reserved3856) == 3856);
