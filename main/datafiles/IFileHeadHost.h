#pragma once

#include <cstdint>
#include <string>

class BinaryFile;
class FileError;

// What writing a file head needs of the kernel and the frame. CKernelHeadHost gives it over
// the kernel object; tests give their own.
class IFileHeadHost {
public:
    virtual ~IFileHeadHost() = default;

    // The controller version stored in the common header.
    virtual std::uint32_t GetContrVersion() = 0;
    // Writes the configuration image at the file's position; non-zero on success. On failure
    // it has reported the cause itself (and may have closed the file).
    virtual int DoSaveConfigData(BinaryFile& file) = 0;
    virtual void ShowFileError(const std::string& pathUtf8, const FileError& error) = 0;
    // The frame's desktop state into its configuration blocks, so that the image written
    // into a new data file is current.
    virtual void SaveState() = 0;
    // Writing the waveform file failed for a reason other than a file error: no more waves
    // may be recorded into it.
    virtual void SetOscWriteFailed() = 0;
};
