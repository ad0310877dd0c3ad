#pragma once

#include <cstdint>
#include <string>

class FileError;

// What the location set-up dialogs ask of the kernel: the configuration's channels and their
// names, the controller version that file headers record, the length unit of the settings
// and the file-error box. The program hands an adapter over the kernel; tests a fake.
class ILocSetupKernel {
public:
    virtual ~ILocSetupKernel() = default;

    virtual std::uint32_t H_GetMaxChannel() const = 0;
    // The channel's name as lists show it: no suffix, two digits, the configured form.
    virtual std::string H_GetChanString(std::uint32_t channel) const = 0;
    virtual std::uint32_t GetContrVersion() const = 0;
    // 0 mm, 1 cm, 2 dm, 3 m.
    virtual int LengthUnitKind() const = 0;
    virtual void ShowFileError(const std::string& path, const FileError& error) = 0;
};
