#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"
#include "platform/BinaryFile.h"
#include "wave/files/IProgress.h"
#include "wave/files/OscError.h"
#include "wave/files/TagOscFrameInfo.h"

// Opens a waveform file (osc, or osm of the same layout), checks its heads and reads its
// frame descriptors into frame records. The file stays open for the caller's further reads
// (frames, savers); nothing is read past the bytes present.
class OscFileReader {
public:
    static constexpr std::uint64_t MeasHeaderOffset = 96;
    static constexpr std::uint64_t SdoHeaderOffset = 3960;
    static constexpr std::uint64_t CfgImageOffset = 4044;
    static constexpr std::uint32_t OscVersion = 21;
    static constexpr std::uint32_t FftVersionMax = 41;
    // An older recorder marked its embedded configuration with this signature.
    static constexpr std::uint32_t CfgSignatureAlt = 0x1616CFCFu;

    // Signature, type and version of a waveform file, or of a spectrum file.
    static OscError CheckFileHeader(const TAG_FILE_HDR& header, bool spectrumFile);
    static OscError ReadFileHeader(BinaryFile& file, TAG_FILE_HDR& header, bool spectrumFile);
    static OscError ReadMeasRecord(BinaryFile& file, TAG_MEAS_HEADER& header);
    // Reads the oscillogram block and passes over the configuration image; leaves the file
    // at the first frame descriptor.
    static OscError ReadOscInfo(BinaryFile& file, TAG_SDO_HDR& info);

    // Opens the file read-only and runs the three reads above. On success the frame count is
    // the block's, or the scanned count when the block holds 0 (an unfinished recording).
    OscError open(const std::filesystem::path& path, IProgress* progress = nullptr);

    // Counts the frames from the current position to the end of the file: every whole
    // descriptor counts, even when its samples were cut short. The position is restored.
    std::uint32_t ScanOscFrames(IProgress* progress = nullptr);

    // Reads count descriptors into zeroed records and gives every frame of a channel the
    // marker times of that channel's first frame. The position is restored.
    OscError ReadOscFrames(std::vector<TAG_OSC_FRAME_INFO>& records, std::uint32_t count,
                           IProgress* progress = nullptr);

    // Checks before a file's frames are shown.
    static bool HasMixedFrames(std::span<const TAG_OSC_FRAME_INFO> records);
    static std::optional<std::uint32_t> FindTooLongFrame(std::span<const TAG_OSC_FRAME_INFO> records);
    // The first sampling rate above any an input can have (0 stays: it stands for an
    // unrecorded rate).
    static std::optional<std::uint32_t> FindImpossibleRate(std::span<const TAG_OSC_FRAME_INFO> records);
    static bool SameFormat(const TAG_OSC_FRAME_INFO& a, const TAG_OSC_FRAME_INFO& b);
    static std::uint32_t FormatKey(const TAG_OSC_FRAME_INFO& record);

    BinaryFile& file() { return file_; }
    const TAG_FILE_HDR& fileHeader() const { return fileHeader_; }
    const TAG_MEAS_HEADER& measHeader() const { return measHeader_; }
    const TAG_SDO_HDR& sdoHeader() const { return sdoHeader_; }
    std::uint64_t firstFrameOffset() const { return firstFrameOffset_; }
    std::uint32_t frameCount() const { return frameCount_; }

private:
    OscError ReadDescriptors(std::vector<TAG_OSC_FRAME_INFO>& records, IProgress* progress);
    static void ShareChannelMarkers(std::vector<TAG_OSC_FRAME_INFO>& records);

    BinaryFile file_;
    TAG_FILE_HDR fileHeader_{};
    TAG_MEAS_HEADER measHeader_{};
    TAG_SDO_HDR sdoHeader_{};
    std::uint64_t firstFrameOffset_ = 0;
    std::uint32_t frameCount_ = 0;
};
