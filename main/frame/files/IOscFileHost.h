#pragma once

#include "common/TagMeasHeader.h"
#include "common/TagSdoWave.h"

#include <cstdint>
#include <string>
#include <vector>

class BinaryFile;
class CFileHeaderChecker;
class FileError;

// What the waveform-file header dialog is shown with before a file is opened, and what it
// gives back.
struct OscOpenRequest {
    TAG_MEAS_HEADER header{};
    std::string path;
    std::uint32_t channels = 0;
    std::string hardInfo;
    // The channel names of the file's own configuration, with their radio modules.
    std::vector<std::string> channelNames;
    const std::vector<TAG_SDO_WAVE>* waves = nullptr;
    std::uint32_t waveCount = 0;   // in/out: an invalid channel shortens the list
    std::int32_t noFileOptions = 0;
    std::uint32_t curWave = 1;     // in/out, 1-based
    std::int32_t openDataFile = 0; // in/out
    std::int32_t readSettings = 0; // in/out
    std::string foundDataPath;     // out
};

// What opening a waveform file for review needs of the frame and the kernel.
class IOscFileHost {
public:
    virtual ~IOscFileHost() = default;

    virtual bool Busy() = 0;
    virtual const CFileHeaderChecker& Checker() = 0;
    virtual void ShowFileError(const std::string& path, const FileError& error) = 0;
    // What a progress report is about: counting the waves of a file that did not store their
    // number, or listing them.
    enum class Scan { Count, List };
    // Told the percentage of a count or listing; false when the operator cancels.
    virtual bool Progress(Scan scan, int percent) = 0;
    // The count or listing has ended, done, cancelled or failed.
    virtual void ProgressEnd() = 0;
    // The names of the channels of the image at its offset, as the wave list shows them; the
    // file's position is left where it was. Empty when the image names none.
    virtual std::vector<std::string> ChannelNames(BinaryFile& file, std::uint64_t imageOffset) = 0;
    virtual bool RunOscHeaderDialog(OscOpenRequest& request) = 0;
    // The file's wave (1-based) is damaged: only the waves before it are listed.
    virtual void WarnDamagedWave(const std::string& path, std::uint32_t wave) = 0;
    virtual void CloseMeasurementFiles() = 0;
    // The loaded data file, when one is loaded: its channel count and header.
    virtual bool DataLoaded() = 0;
    virtual std::uint32_t LoadedChannels() = 0;
    virtual const TAG_MEAS_HEADER& LoadedHeader() = 0;
    // The file's image (at its position) becomes the kernel's; false when refused.
    virtual bool OpenConfig(BinaryFile& file, std::int32_t readSettings) = 0;
    virtual void SetOscLoaded(std::uint32_t din) = 0;
    // The kernel reads the wave at the position and hands it to the windows.
    virtual bool LoadWave(BinaryFile& file, std::uint64_t position, std::uint32_t bufferSamples, int rebuild,
                          int forceReset) = 0;
    // A waveform file of another measurement: the loaded data and its extra windows go.
    virtual void DropLoadedData() = 0;
    virtual void ShowWaveInfo() = 0;
    virtual void OpenDataFile(const std::string& path) = 0;
};
