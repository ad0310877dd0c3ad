#pragma once

#include "common/TagEvDataOut.h"
#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"
#include "common/TagSdoWave.h"
#include "main/post/filter/engine/RecordBuffer.h"
#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class DataFileSource;

// The data file, and the waveform file with it, that a filter run or Save As writes from a
// source: the source's heads (the measurement header given), the records appended, and the
// waves of the source that the hits written claim. Creating it refuses an output that is one
// of the sources (or the other output), so that no source is truncated. Both files are
// written beside the files of their names and take their places only at Finish(); every
// failure throws FileError and leaves earlier files of those names as they were.
class FilteredOutput {
public:
    // outOsc empty, or a source without waves: no waveform file. keepUnclaimed: the waves no
    // hit claims go to the output.
    FilteredOutput(const DataFileSource& source, const std::filesystem::path& outData,
                   const std::filesystem::path& outOsc, TAG_MEAS_HEADER header, bool keepUnclaimed);

    bool WritesWaves() const { return waves_; }
    void Append(std::uint16_t kind, const void* body, std::uint32_t length)
    {
        if (buffer_.Append(kind, body, length))
            buffer_.Flush(data_.file());
    }
    // The waves of a hit go with it or not: those recorded with it, or where its channel's hits
    // carry no wave flag, the one its span overlaps (searched from its channel's cursor).
    void ClaimWave(const TAG_EV_DATA_OUT& hit, bool kept);
    // Writes the rest of the records, the header with the hit count (-1 for none) and the
    // waves; the waves written.
    std::uint32_t Finish(std::uint64_t hitsWritten);

    // Copies the kept waves (keep[i] for wave i of the list) from a source waveform file to
    // an output waveform file, both at their first wave, and finishes the output's heads
    // with the header and the source's oscillogram block, each with the wave count. A wave of
    // kind 2 (a slave channel's) goes only with a kept companion of another kind within a
    // microsecond of it. Each descriptor written holds its new place. The waves written.
    static std::uint32_t WriteFilteredWaves(BinaryFile& source, BinaryFile& output,
                                            const std::vector<TAG_SDO_WAVE>& waves,
                                            const std::vector<std::uint8_t>& keep, TAG_SDO_HDR sdoHeader,
                                            TAG_MEAS_HEADER header);

private:
    const DataFileSource& source_;
    TAG_MEAS_HEADER header_;
    bool waves_;
    ReplacingFile data_;
    BinaryFile oscSource_;
    ReplacingFile oscOutput_;
    RecordBuffer buffer_;
    std::vector<std::uint8_t> keep_;
    std::vector<int> cursors_;
};
