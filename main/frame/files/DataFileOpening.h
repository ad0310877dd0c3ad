#pragma once

#include <cstdint>

struct TAG_MEAS_HEADER;

// The rules of opening a recorded data file or waveform file for review, apart from the
// frame: what the file's header gets from the opening dialog and which defaults, and whether
// a waveform file belongs to the loaded data.
class DataFileOpening {
public:
    // A header without any limit switch opens with the time switch on.
    static void EnsureLimitKind(TAG_MEAS_HEADER& header);
    static bool HasLimitKind(const TAG_MEAS_HEADER& header);
    // The dialog's averaging interval (seconds) and initial time scale; zero limits take
    // their defaults (50 pulses, 1000 counts, 100 kB, 10 waves).
    static void ApplyDialog(TAG_MEAS_HEADER& header, float averageSeconds, std::uint32_t scaleHours,
                            std::uint32_t scaleMinutes);
    // The replay is bounded by the recorded times when both are set and the stop is later.
    static bool HasRealTimeRange(const TAG_MEAS_HEADER& header);
    // A waveform file belongs to the loaded data when the channel counts agree and its time
    // lies within the data's start and stop.
    static bool OscBelongsToData(std::uint32_t loadedChannels, const TAG_MEAS_HEADER& loaded,
                                 std::uint32_t oscChannels, std::int32_t oscStart, std::int32_t oscStop);
};
