#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class IOnlineKernel;
class IPost3DData;
struct TAG_COUNTERS_OUT;
struct TAG_EV_AVG_OUT;
struct TAG_EV_DATA_OUT;

// The values the 3-D dependence and histogram windows take from a hit, an averaged record or
// a parametric record for a parameter code, and how an axis that shows a code is scaled.
namespace post3d {

inline constexpr int kTime = 1;
inline constexpr int kNoiseLevel = 29;
inline constexpr int kInterval = 61;
inline constexpr int kFirstParametric = 1001;
// A gap between two hits of a channel longer than this is counted as this.
inline constexpr std::int64_t kLongestInterval = 0x6FFFFFFF;

inline bool IsParametric(int code) { return code >= kFirstParametric; }
inline bool IsTimeOrParametric(int code) { return code == kTime || IsParametric(code); }

// How an axis shows a code: its decimals (none: the axis keeps its own), whether a value is
// divided by the label factor before it is placed, whether a logarithmic scale is allowed and
// whether the values are lengths.
struct AxisUnits {
    std::optional<int> decimals;
    bool divided = false;
    bool logAllowed = false;
    bool length = false;
};
AxisUnits UnitsOf(int code, std::uint32_t hardVersion);
// 10 to the minus the decimals; the energy in joules and the log amplitude per count have
// their own.
double LabelFactor(int code, int decimals);

// Where the values come from.
struct Sources {
    const IOnlineKernel& kernel;
    const IPost3DData& data;
    std::uint32_t startTime = 0;
    // Bit 2: the hits carry location results.
    unsigned flags = 0;
};
inline constexpr unsigned kLocatedFlag = 0x4;

// Seconds since the measurement start.
double Seconds(std::uint32_t sec, std::uint32_t usec, std::uint32_t startTime);
// A time at or after another.
bool NotEarlier(std::uint32_t sec, std::uint32_t usec, std::uint32_t thanSec, std::uint32_t thanUsec);

// The hit's value of a code in the code's own unit (not divided); 0 for the parametric
// inputs, the noise level and unknown codes, which a hit alone does not answer.
double HitValue(const Sources& s, int code, const TAG_EV_DATA_OUT& hit, std::uint32_t channel);
// The noise level of an averaged record in dB; none when the record has no samples or the
// level cannot be computed.
std::optional<double> NoiseLevel(const Sources& s, const TAG_EV_AVG_OUT& record);
// The noise level of the first averaged record of the channel, not earlier than the time,
// with samples and a non-zero sum.
std::optional<double> NoiseAt(const Sources& s, std::uint32_t channel, std::uint32_t sec, std::uint32_t usec);
// Parametric input k (from 0) of a raw record in its unit.
double RawParametric(const IPost3DData& data, const TAG_COUNTERS_OUT& record, std::uint32_t k);
// Input k of the parametric channel at the first record not earlier than the time: the
// converted records when there are any, otherwise the enabled raw ones.
std::optional<double> ParametricAt(const IPost3DData& data, std::uint32_t channel, std::uint32_t k,
                                   std::uint32_t sec, std::uint32_t usec);

// The time of a channel's previous hit, for the interval between hits.
struct HitTime {
    std::uint32_t sec = 0;
    std::uint32_t usec = 0;
};
// Microseconds since the channel's previous hit: 0 for its first hit and for a hit not later
// than the previous one (which then stays the previous one).
double IntervalSince(HitTime& previous, const TAG_EV_DATA_OUT& hit);
// The value a histogram counts for a hit: amplitudes, energies in dB and the ratios in
// thousandths, the interval from `previous` (the hit's channel's entry).
double HistogramValue(const Sources& s, int code, const TAG_EV_DATA_OUT& hit, std::uint32_t channel,
                      HitTime& previous);
// Codes a histogram counts in thousandths of their unit.
bool InThousandths(int code);

} // namespace post3d
