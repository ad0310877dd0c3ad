/*
 * Fills the gaps in a measurement header when a recorded file is opened, and answers questions
 * about its limits and times. The functions keep no state of their own: they change the header
 * passed in or compare its fields.
 */
#include "main/frame/files/DataFileOpening.h"

#include "common/RoundToInt.h"
#include "common/TagMeasHeader.h"

bool DataFileOpening::HasLimitKind(const TAG_MEAS_HEADER& h)
{
    return h.stopAtTime || h.stopAtPulses || h.stopAtCounts || h.stopAtFileSize || h.stopAtOscWaves;
}

void DataFileOpening::EnsureLimitKind(TAG_MEAS_HEADER& header)
{
    if (!HasLimitKind(header))
        header.stopAtTime = 1;
}

void DataFileOpening::ApplyDialog(TAG_MEAS_HEADER& h, float averageSeconds, std::uint32_t scaleHours,
                                  std::uint32_t scaleMinutes)
{
    // Whole microseconds: 0.5 seconds gives 500000. Widening to double first keeps the product
    // from being rounded to float precision.
    h.averagingUs = static_cast<std::uint32_t>(RoundToInt(static_cast<double>(averageSeconds) * 1000000.0));
    h.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
    h.timeScaleHours = scaleHours;
    h.timeScaleMinutes = scaleMinutes;
    // The defaults go in whatever the stop switches say, and the switches stay as they are.
    if (h.maxPulses == 0)
        h.maxPulses = 50;
    if (h.maxCounts == 0)
        h.maxCounts = 1000;
    if (h.maxFileSizeKb == 0)
        h.maxFileSizeKb = 100;
    if (h.maxOscWaves == 0)
        h.maxOscWaves = 10;
}

bool DataFileOpening::HasRealTimeRange(const TAG_MEAS_HEADER& h)
{
    return h.startTime != 0 && h.stopTime != 0 && h.stopTime > h.startTime;
}

bool DataFileOpening::OscBelongsToData(std::uint32_t loadedChannels, const TAG_MEAS_HEADER& loaded,
                                       std::uint32_t oscChannels, std::int32_t oscStart, std::int32_t oscStop)
{
    // Both ends are inclusive, so a waveform file starting exactly at startTime still matches.
    return loadedChannels == oscChannels && loaded.startTime <= oscStart && loaded.stopTime >= oscStop;
}
