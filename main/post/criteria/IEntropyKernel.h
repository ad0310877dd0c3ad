#pragma once

#include "main/post/criteria/engine/IStatHitValues.h"

#include <cstdint>
#include <string>

class FileError;

// What the entropy window asks of the kernel: its channels, the hits of the cycle just
// finished per channel, the kernel's conversions and the loaded file's statistics.
class IEntropyKernel : public IStatHitValues {
public:
    virtual std::uint32_t Channels() const = 0;
    // The channel's hits of the cycle that the new-data notice announced; null and 0 for none.
    virtual const TAG_EV_DATA_OUT* CycleHits(std::uint32_t channel, std::uint32_t* count) const = 0;
    // The loaded data file's smallest and largest value of the key's quantity; false when the
    // file gave none (the manual limits are used then).
    virtual bool FileRange(int key, double& lower, double& upper) const = 0;
    // A data file is being read.
    virtual bool Replaying() const = 0;
    // The kernel's file-error box for a file the window writes.
    virtual void ShowFileError(const std::string& pathUtf8, const FileError& error) = 0;
};
