#pragma once

#include <cstdint>
#include <string>

// The elapsed-time texts of the dialog bar: the running measurement's time, the replay speed
// suffix, and the time of a reviewed wave after its file's start.
class MeasTimeText {
public:
    // "%02d:%02d:%02d''" (hours may pass 99) with hms, else "%u''".
    static std::string Elapsed(std::int64_t seconds, bool hms);
    // " [%d]" with the replay factor of the speed index (0 to 9; others are clamped).
    static std::string SpeedSuffix(int speedIndex);
    static int SpeedFactor(int speedIndex);
    // A wave's time after the start: in the hours form the hours count whole days as 24,
    // so 90,061 s is "25:01:01''", and go on past a month.
    static std::string WaveTime(std::uint32_t seconds, bool hms);
};
