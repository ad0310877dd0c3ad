#pragma once

#include "common/TagCountersOut.h"
#include "common/TagEvAvgOut.h"
#include "kernel/data/LoadedRecord.h"

#include <cstddef>
#include <cstdint>
#include <span>

// A parametric input's value already converted to its unit (20 bytes: time, channel, value,
// input from 1), as the data manager keeps it when the data file held converted samples.
using TAG_PAR_VALUE_OUT = loaded_record::TAG_PARAM_SAMPLE;

// What the 3-D dependence and histogram windows read besides the hits and conversions of the
// on-line kernel: the parametric and averaged records of the block just announced, the
// parametric inputs' coefficients, the noise conversion, the energy in joules, the location
// kind of the data and whether the main window has put the refreshes off. Spans point into the
// data manager's storage, valid during the call that announced the block.
class IPost3DData {
public:
    virtual ~IPost3DData() = default;

    virtual std::span<const TAG_COUNTERS_OUT> ParametricRecords() const = 0;
    virtual std::span<const TAG_PAR_VALUE_OUT> ConvertedParametric() const = 0;
    virtual std::span<const TAG_EV_AVG_OUT> AveragedRecords() const = 0;

    virtual double H_GetParChanK1(std::uint32_t channel, std::uint32_t input) const = 0;
    virtual double H_GetParChanK2(std::uint32_t channel, std::uint32_t input) const = 0;
    virtual bool H_GetParEnabled(std::uint32_t channel, std::uint32_t input) const = 0;
    virtual float H_GetChannelDadc(std::uint32_t channel) const = 0;
    virtual std::uint32_t H_GetDin() const = 0;
    virtual double Calc_Exact_Ener_J(double energy, std::uint32_t channel, std::int32_t gain) const = 0;
    // The location scheme the data were located with (6 and 10 keep a pack number in X).
    virtual int LocationKind() const = 0;
    // Both display flags of the main window: the windows then post themselves no refresh.
    virtual bool RefreshSuppressed() const = 0;
};
