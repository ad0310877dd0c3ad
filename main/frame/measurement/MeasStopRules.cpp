/*
 * Translates the kernel's stop and restart codes into header reasons and box texts, and works out
 * pulse sums, a raised waveform limit and the file counters. The functions keep no state;
 * SyncCounters alone changes something, the counters it is given.
 */
#include "main/frame/measurement/MeasStopRules.h"

#include "common/TagMeasHeader.h"
#include "main/frame/services/FileCounters.h"

std::int32_t MeasStopRules::DataPulsesSum(std::uint32_t events)
{
    return events == 0 ? -1 : static_cast<std::int32_t>(events);
}

std::int32_t MeasStopRules::OscPulsesSum(std::uint32_t events)
{
    return static_cast<std::int32_t>(events);
}

// Causes count from 0 here but limits from 1 in ReasonOfRepeat, so time is 0 here and 1 there;
// only 6, the lost connection, is the same in both. The two tables must not be swapped.
std::optional<std::uint32_t> MeasStopRules::ReasonOfStop(std::intptr_t cause)
{
    switch (cause) {
    case 0: return MEAS_STOP_TIME;
    case 1: return MEAS_STOP_PULSES;
    case 2: return MEAS_STOP_COUNTS;
    case 3: return MEAS_STOP_FILE_SIZE;
    case 4: return MEAS_STOP_OSC_WAVES;
    case 6: return MEAS_STOP_CONNECTION_LOST;
    default: return std::nullopt;
    }
}

std::optional<std::uint32_t> MeasStopRules::ReasonOfRepeat(std::intptr_t limit)
{
    switch (limit) {
    case 1: return MEAS_STOP_TIME;
    case 2: return MEAS_STOP_PULSES;
    case 3: return MEAS_STOP_COUNTS;
    case 4: return MEAS_STOP_FILE_SIZE;
    case 5: return MEAS_STOP_OSC_WAVES;
    case 6: return MEAS_STOP_CONNECTION_LOST;
    default: return std::nullopt;
    }
}

// Uses the numbering of ReasonOfStop, but cause 6 has no text here although it has a reason.
std::string MeasStopRules::StopMessage(std::intptr_t cause)
{
    switch (cause) {
    case 0: return "Measurement time is over.\nSystem stopped!";
    case 1: return "Chosen impulse count made.\nSystem stopped!";
    case 2: return "Chosen vibros count made.\nSystem stopped!";
    case 3: return "Chosen file size made.\nSystem stopped!";
    case 4: return "Chosen OSC count made.\nSystem stopped!";
    default: return {};
    }
}

std::optional<std::uint32_t> MeasStopRules::RaisedOscLimit(std::uint32_t limit, std::uint32_t written,
                                                           std::uint32_t step)
{
    if (limit == 0xFFFFFFFFu || written != limit)
        return std::nullopt;
    // Added in 64 bits so that the sum cannot wrap: 100 plus 50 gives 150, while 0xFFFFFFF0 plus
    // 0x20 is held at 0xFFFFFFFE, since 0xFFFFFFFF would mean no limit.
    const std::uint64_t sum = std::uint64_t{limit} + step;
    return sum < 0xFFFFFFFFu ? static_cast<std::uint32_t>(sum) : 0xFFFFFFFEu;
}

void MeasStopRules::SyncCounters(FileCounters& counters, const TAG_MEAS_HEADER& header)
{
    // Different base names form separate series, whose numbers need not agree.
    if (counters.BaseDataName != counters.BaseSDOName)
        return;
    const bool data = header.noDataFile == 0;
    const bool waves = header.noOscData == 0;
    // If only data was saved and its counter is 8, the waveform counter becomes 8 too; with both
    // kinds saved, or neither, the counters stay as they are.
    if (data && !waves)
        counters.NumSDOFile = counters.NumDataFile;
    else if (waves && !data)
        counters.NumDataFile = counters.NumSDOFile;
}
