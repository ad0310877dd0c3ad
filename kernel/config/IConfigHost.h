#pragma once

#include "platform/FileError.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// What the configuration store needs of its owner: the kernel's reporting services, the
// operator's answers and one hardware setting. Kept small so that the store can be tested
// without a kernel.
class IConfigHost {
public:
    virtual ~IConfigHost() = default;

    virtual int MemFailed(const std::string& label, std::size_t bytes) = 0;
    virtual void ShowFileError(const std::string& pathUtf8, const FileError& error) = 0;
    // An error box with the text of a string-table entry.
    virtual void ErrMsg(std::uint32_t stringId) = 0;
    // A Yes/No question; true for Yes.
    virtual bool YesNoMsg(const std::string& textUtf8) = 0;
    virtual std::string LoadString(std::uint32_t stringId) = 0;
    // Whether the operator wants to be asked to save a changed configuration at exit.
    virtual bool IsAutoSaveCfg() = 0;
    // A file dialog. On a choice the path is written to `path` and the result is true.
    virtual bool ChooseFile(bool open, const std::string& filterUtf8,
                            const std::string& defaultExtension,
                            std::filesystem::path& path) = 0;
};
