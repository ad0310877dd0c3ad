#pragma once

#include <vector>

// The program's attenuation table, which the location options and the attenuation table
// dialog edit: pairs of 32-bit floats, distance in metres then amplitude in dB. The set-up
// puts a group's points there before a details dialog runs and takes them back after its OK.
class IAttenTableHost {
public:
    virtual ~IAttenTableHost() = default;
    virtual std::vector<float> AttenTable() const = 0;
    // An odd count drops the unpaired value.
    virtual void SetAttenTable(const std::vector<float>& pairs) = 0;
};
