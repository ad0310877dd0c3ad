#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FileError;

// What the frame's small file formats (alarm files, filter-set files) need of the kernel and
// the frame: the error boxes and the controller version written into a header.
class IFrameFileHost {
public:
    virtual ~IFrameFileHost() = default;

    // A message box with a text of the main program's string table.
    virtual void ErrMsg(std::uint32_t stringId) = 0;
    virtual void ShowFileError(const std::string& pathUtf8, const FileError& error) = 0;
    virtual int MemFailed(const std::string& label, std::size_t bytes) = 0;
    virtual std::uint32_t GetContrVersion() = 0;
    // A text of the main program's string table.
    virtual std::string Text(std::uint32_t stringId) = 0;
};
