#pragma once

#include "common/TagSdoHdr.h"
#include "common/TagSdoWave.h"
#include "main/frame/files/COscWaveCursor.h"
#include "main/frame/files/IOscFileHost.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Opens a recorded waveform file for review: checks its heads, counts and lists its waves
// (bounded by what the file can hold), shows its header dialog from a detached reading of its
// image, and only then makes the image the kernel's and shows the chosen wave. Next and
// previous step through the waves.
class COscFileOpener {
public:
    explicit COscFileOpener(IOscFileHost& host);

    // 1 when the file was opened; 0 when refused or cancelled (the kernel then unchanged).
    int SdoFileOpen(const std::string& path, int fromDataFile);
    void OnNextOscWave();
    void OnPrevOscWave();
    // Shows the wave of the 0-based index (the header dialog's choice).
    void ShowWaveAt(std::uint32_t index);
    // Reads the shown wave again, its windows started afresh (after a data file of the same
    // measurement was read); nothing when no wave is shown.
    void ShowCurrentAgain();
    // The review ends: no file, no waves, no wave shown.
    void CloseReview();

    // The file under review; empty before one was opened.
    const std::string& Path() const { return path_; }
    const std::vector<TAG_SDO_WAVE>& WaveList() const { return waveList_; }
    // The name of a wave's channel as the file's own configuration gives it, with its radio
    // module; empty beyond the file's channels.
    std::string ChannelName(std::int32_t channel) const;
    const std::vector<std::string>& ChannelNames() const { return channelNames_; }
    const TAG_SDO_HDR& SdoHeader() const { return sdoHeader_; }
    std::uint32_t OscChannels() const { return oscChannels_; }
    const std::string& OscDataPath() const { return oscDataPath_; }
    std::int32_t OscStartTime() const { return oscStart_; }
    bool Foreign() const { return foreign_; }

    COscWaveCursor cursor;
    std::int32_t openDataWithOsc = 0;
    std::int32_t readSettings = 0;
    // Set while the current wave is asked for again, so the windows are reset first.
    std::int32_t sdoStep = 0;

private:
    // The file's waves from its first one: counted when the file did not store their number
    // (storedCount 0), then listed. A stopped count gives no waves; nothing when the operator
    // stopped the listing.
    std::optional<std::vector<TAG_SDO_WAVE>> ScanWaves(BinaryFile& file, std::uint32_t storedCount);
    // Ends the list before its first damaged wave (see COscWaveList::WholeWaves), telling the
    // operator, unless the file is still being recorded and only its last wave is not yet all
    // there. A finished file that lists fewer waves than it counts is damaged as well.
    void KeepWholeWaves(const std::string& path, const BinaryFile& file, const TAG_SDO_HDR& sdoHeader,
                        std::uint64_t firstWave, std::vector<TAG_SDO_WAVE>& list);
    std::uint64_t WavePosition(std::uint32_t index) const;
    bool LoadWaveAt(std::uint32_t index);

    IOscFileHost& host_;
    std::string path_;
    std::uint64_t fileLength_ = 0;
    std::vector<TAG_SDO_WAVE> waveList_;
    std::vector<std::string> channelNames_;
    TAG_SDO_HDR sdoHeader_{};
    std::uint32_t oscChannels_ = 0;
    std::string oscDataPath_;
    std::int32_t oscStart_ = 0, oscStop_ = 0;
    bool foreign_ = false;
};
