#pragma once

#include "common/TagCountersOut.h"
#include "common/TagEvAvgOut.h"
#include "common/TagEvDataOut.h"
#include "main/post/windows/PostValues.h"

#include <cstdint>

// What a dependence window asks of the kernel: its channels, the hits of the batch just
// announced per channel, the conversions of a hit by its channel and gain (keys 4, 5, 10, 11
// and 12; 81 answers the channel threshold in ADC units) and the location scheme in use (6: zonal).
// The batch's averaged and parametric records and what turns them into values are asked only
// by the windows that plot noise levels or parametric inputs; a kernel without them has none.
class IPostKernel {
public:
    virtual ~IPostKernel() = default;
    virtual std::uint32_t Channels() const = 0;
    virtual const TAG_EV_DATA_OUT* CycleHits(std::uint32_t channel, std::uint32_t* count) const = 0;
    virtual double Convert(int key, const TAG_EV_DATA_OUT& hit) const = 0;
    virtual int SchemeType() const = 0;

    virtual const TAG_EV_AVG_OUT* CycleAverages(std::uint32_t* count) const
    {
        *count = 0;
        return nullptr;
    }
    virtual const TAG_COUNTERS_OUT* CycleParametric(std::uint32_t* count) const
    {
        *count = 0;
        return nullptr;
    }
    // A parametric input's scale (physical = k1 x raw / reference + k2) and whether it is on.
    virtual double ParK1(std::uint32_t /*module*/, std::uint32_t /*input*/) const { return 1; }
    virtual double ParK2(std::uint32_t /*module*/, std::uint32_t /*input*/) const { return 0; }
    virtual bool ParEnabled(std::uint32_t /*module*/, std::uint32_t /*input*/) const { return false; }
    // The ADC step of a channel and the converter's input range, for the noise level in dB.
    virtual double ChannelDadc(std::uint32_t /*channel*/) const { return 0; }
    virtual double Din() const { return 0; }
    // The identifiers of the batch's hits of a channel (their positions in the data file), by
    // which impulses selected on a location map are found among the points; none unless a
    // waveform file is viewed.
    virtual const std::uint32_t* CycleMarks(std::uint32_t /*channel*/, std::uint32_t* count) const
    {
        *count = 0;
        return nullptr;
    }
    // The controller's hardware version: one of them measures its parametric inputs finer.
    virtual std::uint32_t HardVersion() const { return 0; }
    // The extent of the location in use, for the axes of the located coordinates.
    virtual post_values::LocationRanges LocationRanges() const { return {}; }
};
