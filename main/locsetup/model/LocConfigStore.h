#pragma once

#include "main/location/TagLocGroup.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class IClusterLegendHost;
class ILocSetupHost;
class ILocSetupKernel;
class LocSetupModel;
class LocSetupPrompt;

// Reads and writes the set-up's configuration as .lfg files, with the operator's questions and
// the program's messages. Nothing of the set-up changes unless a file was read whole and
// accepted.
class LocConfigStore {
public:
    // Without a legend host the files' legends stay the set-up's.
    LocConfigStore(const LocSetupPrompt& prompt, ILocSetupKernel& kernel, ILocSetupHost& host,
                   IClusterLegendHost* legend)
        : prompt_(prompt), kernel_(kernel), host_(host), legend_(legend)
    {
    }
    // The prompt is kept by reference: a temporary one would be gone before the first box.
    LocConfigStore(LocSetupPrompt&&, ILocSetupKernel&, ILocSetupHost&, IClusterLegendHost*) = delete;

    // The Save button: the operator names the file (the set-up's file proposed); true when it
    // was written, and then it is the set-up's file. A group whose sensor list its block
    // cannot be written from asks for Details first and nothing is written.
    bool Save(LocSetupModel& model);
    // A new configuration written under the path; the set-up's file name stays.
    bool WriteNew(LocSetupModel& model, const std::filesystem::path& path);
    // Reads a file into the set-up: the path given, or (empty) one the operator opens. A file
    // opened by path also makes its cluster legend the program's. When the set-up holds groups
    // the operator chooses between replacing them and adding the file's; channels beyond the
    // system ask whether to go on. `tried`, when given, takes the file read or attempted (the
    // one the operator opened, empty when the choice was cancelled), whatever the outcome.
    bool Load(LocSetupModel& model, const std::filesystem::path& path, std::filesystem::path* tried = nullptr);

private:
    // The groups ready to be written; false (after asking for Details) when one is not.
    bool Prepare(LocSetupModel& model, std::vector<TAG_LOC_GROUP>* out) const;
    bool Write(const LocSetupModel& model, const std::vector<TAG_LOC_GROUP>& groups,
               const std::filesystem::path& path, std::uint32_t savedBy);
    // The program's version word, as its version text gives it.
    std::uint32_t AppVersion() const;

    const LocSetupPrompt& prompt_;
    ILocSetupKernel& kernel_;
    ILocSetupHost& host_;
    IClusterLegendHost* legend_;
};
