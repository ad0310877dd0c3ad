#pragma once

#include <cstdint>
#include <optional>
#include <string>

class FileCounters;
struct TAG_MEAS_HEADER;

// The bookkeeping of a stop and of the kernel's limits: what the closed files' headers say,
// how the file counters move, which stop reason and message a kernel limit gives, and how
// OSC Record raises a waveform limit that has been reached.
class MeasStopRules {
public:
    // The pulses sum of the data file: the kernel's event total, none counted (-1) for 0.
    static std::int32_t DataPulsesSum(std::uint32_t events);
    // The waveform file keeps the total as it is, 0 included.
    static std::int32_t OscPulsesSum(std::uint32_t events);

    // The stop reason of the kernel's stop (code 0) for its cause; none keeps the stored one.
    static std::optional<std::uint32_t> ReasonOfStop(std::intptr_t cause);
    // The stop reason of the kernel's restart (code 2) for its limit.
    static std::optional<std::uint32_t> ReasonOfRepeat(std::intptr_t limit);
    // The text of the box shown before a stop for the cause; empty for none.
    static std::string StopMessage(std::intptr_t cause);

    // OSC Record: when a limit is set (not -1) and reached, the limit raised by the waves to
    // record, kept below 0xFFFFFFFF; nothing otherwise.
    static std::optional<std::uint32_t> RaisedOscLimit(std::uint32_t limit, std::uint32_t written,
                                                      std::uint32_t step);

    // With one base name for both kinds of file, the counter of the kind that was not saved
    // follows the one that was, so that the two stay equal.
    static void SyncCounters(FileCounters& counters, const TAG_MEAS_HEADER& header);
};
