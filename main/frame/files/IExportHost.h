#pragma once

#include "main/frame/files/ExportChannels.h"

#include "common/TagEvAvgOut.h"
#include "common/TagEvDataOut.h"
#include "common/TagSdoWave.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class BinaryFile;
class CFileHeaderChecker;
class FileError;

// What the text exports need of the frame and the kernel: the export settings, the file
// prompts and questions, a file's conversion tables from a detached reading of its
// configuration (the kernel's configuration stays as it was), the kernel's energy
// conversion and thresholds, the waveform file open in the frame, and the progress dialog.
class IExportHost {
public:
    virtual ~IExportHost() = default;

    // The export settings record (1800 bytes), or null when there is none.
    virtual const std::uint8_t* ExportInfo() = 0;
    virtual const CFileHeaderChecker& Checker() = 0;
    virtual void ShowFileError(const std::string& path, const FileError& error) = 0;

    // The multiple-selection open prompt; false when cancelled.
    virtual bool PromptInputs(std::vector<std::filesystem::path>& paths, const std::string& filter,
                              const std::string& extension) = 0;
    // A question with Yes, No and Cancel: 1, 0 and -1.
    virtual int AskYesNoCancel(const std::string& text, const std::string& caption) = 0;
    // The save prompt proposing the path; false when cancelled.
    virtual bool PromptOutput(std::filesystem::path& path, const std::string& filter,
                              const std::string& extension) = 0;

    // The tables of the file whose configuration image lies at [offset, offset + length);
    // false when it cannot be read.
    virtual bool ReadChannels(BinaryFile& file, std::uint64_t offset, std::uint64_t length,
                              ExportChannels& channels) = 0;
    virtual std::uint32_t ChannelThresh(int channel) = 0;
    virtual double ConvertEnergy(const TAG_EV_DATA_OUT& hit) = 0;
    virtual double ConvertEnergy(const TAG_EV_AVG_OUT& average) = 0;
    // The wave list of the waveform file open in the frame, or null.
    virtual const std::vector<TAG_SDO_WAVE>* OpenWaveList() = 0;

    virtual void ProgressStart(const std::string& caption, const std::string& text) = 0;
    virtual void ProgressText(const std::string& text) = 0;
    virtual void ProgressPos(int percent) = 0;
    // The cancel button was pressed since the last call.
    virtual bool ProgressCancelled() = 0;
    // "Terminate operation?": true for Yes.
    virtual bool AskTerminate() = 0;
    virtual void ProgressEnd() = 0;
};
