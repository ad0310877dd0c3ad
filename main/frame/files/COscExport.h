#pragma once

#include "main/frame/files/ExportChannels.h"
#include "main/frame/files/IExportHost.h"

#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"
#include "common/TagSdoWave.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class BinaryFile;

// The text export of waveform files, in two forms: one text file with the file's description,
// a table of its waves and every sample; or a folder named after the file with a wave table
// "Hdr.txt" and one file of samples per wave. The file open in the frame is not touched.
class COscExport {
public:
    explicit COscExport(IExportHost& host);

    // The command: chooses the files and the form, and exports each.
    void ExportOscData();
    // The one-file form; 1 when done (also for a file without waves), 0 when stopped.
    int DoSDOExport(const std::filesystem::path& input, const std::filesystem::path& output,
                    const std::string& prefix);
    // The folder form; 1 when done (also when a folder above it is missing and nothing was
    // written), 0 when stopped.
    int DoSDOExports(const std::filesystem::path& input, const std::filesystem::path& folder,
                     const std::string& prefix);

private:
    struct Opened;
    // Opens the input, checks and reads its head, the channel names and the wave list; the
    // file is left at its first wave. false when the export ends here (result in `result`).
    bool Open(BinaryFile& file, const std::filesystem::path& input, const std::string& prefix, Opened& opened,
              int& result, const std::function<void(const Opened&)>& headerWritten);
    std::string ChannelName(const Opened& opened, std::int32_t channel) const;
    // Reads the next wave's samples (the descriptor skipped); false when cut short.
    static bool ReadSamples(BinaryFile& file, const TAG_SDO_WAVE& wave, std::vector<std::int16_t>& samples);
    // Progress after a wave, and the cancel question; false when the operator stops.
    bool WaveDone(std::size_t index, std::size_t count, int& shown);

    IExportHost& host_;
};
