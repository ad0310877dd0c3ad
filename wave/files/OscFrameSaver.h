#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "common/TagSdoHdr.h"
#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"
#include "wave/files/IProgress.h"
#include "wave/files/SaveFailure.h"
#include "wave/files/TagOscFrameInfo.h"

// Writes new waveform files from frames of an open one: the selected frames, the filtered
// frames, or the selected frames of one channel joined into one. Every output starts with
// the source's bytes before its first descriptor, holds descriptors that give their own
// position in the new file, and ends with the oscillogram block's frame count rewritten.
class OscFrameSaver {
public:
    // How a save ended. The program shows for each failure:
    //   OpenFailed, SameAsSource  "Error occurred while opening file"
    //   HeaderMemFailed           "MemFailed in CMainFrame::SaveHdrToFile", then the saver's
    //   HeaderCopyFailed          "File (<source><destination>) \nerror in
    //                             CMainFrame::SaveHdrToFile", then the saver's
    //   BufferFailed              the saver's "MemFailed in CMainFrame::Save…SDO"
    //   FramesFailed              nothing when a frame of the source could not be read (the
    //                             output keeps what was written); a destination that could
    //                             not be written leaves a file of its name as it was
    //   NothingSelected           nothing; no file was created
    // Whatever the status, failure() names the destination and the cause when writing it
    // failed, and the program tells that.
    enum class Status {
        Written,
        OpenFailed,
        SameAsSource,
        HeaderMemFailed,
        HeaderCopyFailed,
        BufferFailed,
        FramesFailed,
        NothingSelected,
    };

    // In-place filter of a frame's n samples.
    using FrameFilter = std::function<void(std::int16_t* samples, std::uint32_t n)>;

    static constexpr std::uint8_t MarkSelected = 1;
    static constexpr std::uint8_t MarkHidden = 2;

    // source is open for reading; headerLength is the offset of its first descriptor;
    // info the slot's oscillogram block; marks one byte per frame (1 selected, 2 hidden).
    OscFrameSaver(BinaryFile& source, std::uint64_t headerLength, const TAG_SDO_HDR& info,
                  std::span<TAG_OSC_FRAME_INFO> frames, std::span<const std::uint8_t> marks,
                  IProgress* progress = nullptr);

    // The selected frames as they are.
    Status SaveSelectSDO(const std::filesystem::path& destination);
    // Selected and plain frames, hidden ones left out, each run through filter and given
    // mark 2. With launchFiltered the in-memory records keep mark 2 too.
    Status SaveFilteredSDO(const std::filesystem::path& destination, const FrameFilter& filter,
                           bool launchFiltered);
    // One frame: the first selected frame, then each later selected frame of its channel
    // that keeps the joined count below 65,536 samples.
    Status SaveUnitedSDO(const std::filesystem::path& destination);

    // Copies the first size bytes of source to destination in chunks of at most 4096 bytes;
    // leaves the source at size.
    // failure, when given, keeps a write error of the destination.
    static Status SaveHdrToFile(BinaryFile& source, BinaryFile& destination, std::uint64_t size,
                                SaveFailure* failure = nullptr);

    // The error that ended the writing of the last destination, if it failed there.
    const SaveFailure& failure() const { return failure_; }

    // "a.osc" becomes "a_filtered.osc": the suffix goes before the last four characters.
    static std::filesystem::path FilteredDefaultName(const std::filesystem::path& source);

private:
    // The output is written beside a file of its name and replaces it once whole; a save that
    // fails leaves that file as it was.
    Status begin(const std::filesystem::path& destination, ReplacingFile& out, std::vector<std::int16_t>& buffer);
    // These throw FileError; a frame that cannot be read counts as a file failure.
    void writeFrame(BinaryFile& out, TAG_SDO_WAVE descriptor, const std::int16_t* samples);
    void writeInfo(BinaryFile& out, std::uint32_t frameCount, std::uint32_t largestFrame);
    void readFrame(const TAG_SDO_WAVE& wave, std::int16_t* buffer, std::size_t capacity);
    static void RestorePosition(BinaryFile& file, std::uint64_t position);
    Status finish(Status status);
    Status failed(ReplacingFile& out, const FileError& error);
    std::uint8_t markOf(std::size_t i) const { return i < marks_.size() ? marks_[i] : 0; }
    void showProgress(std::size_t index);

    BinaryFile& source_;
    std::uint64_t headerLength_;
    TAG_SDO_HDR info_;
    std::span<TAG_OSC_FRAME_INFO> frames_;
    std::span<const std::uint8_t> marks_;
    IProgress* progress_;
    int lastPercent_ = -1;
    SaveFailure failure_;
};
