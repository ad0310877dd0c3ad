#pragma once

#include <cstdint>
#include <string>

class FileError;

// What the location set-up asks of the kernel, with the kernel's own names: the channels'
// names, colours and lines, the controller and system types, the length unit, and the
// kernel's report of a failed file. The program hands an adapter over CKernel; tests hand a
// fake.
class ILocSetupKernel {
public:
    virtual ~ILocSetupKernel() = default;

    virtual std::uint32_t H_GetMaxChannel() const = 0;
    // The channel's display name; a suffix other than 0 is appended as "(n)". numbering −1
    // takes the configured form.
    virtual std::string H_GetChanString(std::uint32_t channel, std::uint32_t suffix, int twoDigits,
                                        int numbering) const = 0;
    virtual std::uint32_t H_GetChannelColor(std::uint32_t channel) const = 0;
    // Nonzero when both channels lie on the same line.
    virtual int H_IsBoardEqual(std::uint32_t a, std::uint32_t b) const = 0;
    virtual std::uint32_t GetContrVersion() const = 0;
    virtual std::uint16_t GetSystemType() const = 0;
    // 0 not a gate channel, 1 listed by its name, 2 listed as "P%02d".
    virtual int IsEnableParametChan(std::uint32_t channel) const = 0;
    // The system's length unit: 0 mm, 1 cm, 2 dm, 3 m.
    virtual int LengthUnitKind() const = 0;
    virtual void ShowFileError(const std::string& pathUtf8, const FileError& error) = 0;
};
