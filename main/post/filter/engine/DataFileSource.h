#pragma once

#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"
#include "common/TagSdoWave.h"
#include "main/datafiles/HitWaveMatcher.h"
#include "main/post/filter/engine/FileChannelTables.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CFileHeaderChecker;
class FilterChannels;
class IFilterServices;

// A recorded data file as the data-file view and the filter read it: its heads, the channel
// tables of its own configuration image (the kernel's configuration stays as it is), the
// table of its pages and of its gain changes, and the waves of the waveform file of the same
// measurement. Holds no open file: every operation opens the file for as long as it reads.
class DataFileSource {
public:
    enum class Result {
        Ok,
        Failed,     // reported already (file error, refused head)
        BadImage,   // the configuration image cannot be read; nothing reported
        Cancelled,  // the operator stopped it
        Damaged,    // the record stream breaks off; what came before it was read
    };
    // Progress in percent; false when the operator stopped the operation.
    using Progress = std::function<bool(int percent)>;

    DataFileSource(IFilterServices& services, const CFileHeaderChecker& checker);
    // The wave matcher points into the wave list, whose storage a move keeps and a copy
    // would not.
    DataFileSource(const DataFileSource&) = delete;
    DataFileSource& operator=(const DataFileSource&) = delete;
    DataFileSource(DataFileSource&&) = default;

    // Reads the heads and the channel tables (the file's general settings with readGeneral).
    Result Open(const std::filesystem::path& path, bool readGeneral);
    // Counts the hits into pages of PageSize() and notes the gain changes; the header's hit
    // count becomes the count (-1 without hits).
    Result ScanPages(const Progress& progress = {});

    // Reads one page: onHit gets every hit (kind 0 widened) with its number from 1, the
    // channels' gains following the gain changes up to it.
    Result ReadPage(std::uint32_t page, FilterChannels& channels,
                    const std::function<void(const TAG_EV_DATA_OUT& hit, std::uint64_t number)>& onHit,
                    const Progress& progress = {});

    // The waveform file named in the header, looked for beside the data file first.
    std::filesystem::path ProposedWaveFile() const;
    // The waveform file a header stores the name of, as a data file at `dataPath` finds it:
    // beside the data file first, else where the stored path leads; empty when the header
    // names none or neither place holds it.
    static std::filesystem::path FindWaveFile(const std::filesystem::path& dataPath, const std::string& stored);
    enum class WaveBinding { Bound, Missing, Incompatible, Refused };
    // Reads a waveform file's heads and its wave list; it must be of the same measurement.
    WaveBinding BindWaves(const std::filesystem::path& oscPath, const Progress& progress = {});
    // Binds the proposed waveform file, asking (by the string of the question and the path
    // that failed) for another one while ask gives one; without ask no question is asked.
    void BindWavesAsking(const std::function<std::optional<std::filesystem::path>(std::uint32_t question,
                                                                                  const std::filesystem::path& osc)>& ask,
                         const Progress& progress = {});
    void DropWaves();

    const std::filesystem::path& Path() const { return path_; }
    std::uint64_t FileLength() const { return fileLength_; }
    const TAG_FILE_HDR& FileHeader() const { return fileHeader_; }
    // The measurement header as the file holds it (outputs copy it byte for byte).
    const TAG_MEAS_HEADER& RawHeader() const { return rawHeader_; }
    // The measurement header as shown (averaging in microseconds, the hit count scanned).
    TAG_MEAS_HEADER& MeasHeader() { return measHeader_; }
    const TAG_MEAS_HEADER& MeasHeader() const { return measHeader_; }
    bool EventGainInRecord() const { return eventGainInRecord_; }
    std::uint64_t FirstRecord() const { return firstRecord_; }
    const FileChannelTables& Tables() const { return tables_; }
    std::uint32_t Channels() const { return tables_.channels; }
    std::uint32_t PageSize() const { return pageSize_; }
    std::uint32_t Pages() const { return pages_; }
    std::uint64_t Hits() const { return hits_; }
    std::uint64_t PageStart(std::uint32_t page) const { return pageStart_[page]; }
    std::size_t PageEntries() const { return pageStart_.size(); }
    const std::vector<std::uint64_t>& GainChanges() const { return gainChangePos_; }
    const std::string& ModuleInfo() const { return moduleInfo_; }

    // The waveform file in use: empty path and no waves when none.
    const std::filesystem::path& OscPath() const { return oscPath_; }
    void SetOscPath(const std::filesystem::path& path) { oscPath_ = path; }
    const std::vector<TAG_SDO_WAVE>& Waves() const { return waves_; }
    // Which wave belongs to which hit of the file.
    const HitWaveMatcher& WaveMatcher() const { return matcher_; }
    bool HasWaves() const { return !waves_.empty(); }
    std::uint64_t FirstWave() const { return firstWave_; }
    const TAG_FILE_HDR& OscFileHeader() const { return oscFileHeader_; }
    const TAG_MEAS_HEADER& OscRawHeader() const { return oscRawHeader_; }
    const TAG_SDO_HDR& SdoHeader() const { return sdoHeader_; }

    // Questions of the waveform binding.
    static constexpr std::uint32_t kWaveNotFound = 135;
    static constexpr std::uint32_t kWaveIncompatible = 136;

private:
    IFilterServices& services_;
    const CFileHeaderChecker& checker_;
    std::filesystem::path path_;
    std::uint64_t fileLength_ = 0;
    TAG_FILE_HDR fileHeader_{};
    TAG_MEAS_HEADER rawHeader_{};
    TAG_MEAS_HEADER measHeader_{};
    bool eventGainInRecord_ = false;
    std::uint64_t firstRecord_ = 0;
    FileChannelTables tables_;
    std::uint32_t pageSize_ = 1000;
    std::uint32_t pages_ = 0;
    std::uint64_t hits_ = 0;
    std::vector<std::uint64_t> pageStart_;
    std::vector<std::uint64_t> gainChangePos_;
    std::string moduleInfo_;

    std::filesystem::path oscPath_;
    std::vector<TAG_SDO_WAVE> waves_;
    HitWaveMatcher matcher_;
    std::uint64_t firstWave_ = 0;
    TAG_FILE_HDR oscFileHeader_{};
    TAG_MEAS_HEADER oscRawHeader_{};
    TAG_SDO_HDR sdoHeader_{};
};

// The file name part of a stored path, which may use either separator.
std::string StoredFileName(const std::string& stored);
