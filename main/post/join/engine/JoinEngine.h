#pragma once

#include "common/TagMeasHeader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class ReplacingFile;
class CFileHeaderChecker;
class IFilterServices;
struct JoinSource;

// The join of a chronological series of recordings: the data files into one data file and
// the waveform files into one waveform file. Each result starts with the head of the first
// source of its kind (its header part: common header, measurement header, oscillogram
// block, configuration image), then the records or waves of every source in list order;
// time markers are renumbered across the files, old hits written in the current layout. The
// sources are only read; no result may be one of them.
class JoinEngine {
public:
    struct Row {
        std::filesystem::path data;
        std::filesystem::path osc;
    };
    struct Request {
        std::vector<Row> rows;
        bool wantData = true;
        bool wantOsc = false;
        std::filesystem::path resultData;
        std::filesystem::path resultOsc;
    };
    enum class Status {
        Done,
        NothingToDo,   // fewer than two rows
        ResultIsSource,
        Failed,        // reported; a partly written result stays
    };
    struct Result {
        Status status = Status::Failed;
        // With ResultIsSource: whether the data result ("qrd") or the waveform result.
        bool dataResultIsSource = false;
        std::uint64_t events = 0;
        std::uint32_t markers = 0;
        std::uint32_t waves = 0;
        bool limitReached = false;
    };

    // Each file's results end below 4 GiB; a source that would pass it ends there.
    static constexpr std::uint64_t kSizeLimit = 0xFFFFFFFFull;

    JoinEngine(IFilterServices& services, const CFileHeaderChecker& checker);

    // Tells the source being copied (its file name) and the percentage of the current
    // result; false when the operator chose to stop: the source ends there and the results
    // are finished with what was copied.
    std::function<bool(const std::string& fileName, int percent)> progress;
    // Asked between records: the operator has asked to stop (the progress then decides).
    std::function<bool()> stopRequested;
    // Told when the data result (false) or the waveform result (true) is begun.
    std::function<void(bool waves)> resultStarted;
    // Told once per source that reaches the size limit.
    std::function<void()> sizeLimitReached;

    Result Run(const Request& request);

private:
    bool ReadSource(const std::filesystem::path& path, JoinSource& source);
    bool ReadAll(const std::vector<std::filesystem::path>& sources, std::vector<JoinSource>& read,
                 std::uint64_t& total);
    // Creates the result and copies the first source's head into it.
    bool PrepareResult(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& path,
                       const std::vector<std::filesystem::path>& others, ReplacingFile& output,
                       TAG_MEAS_HEADER& header, JoinSource& first);
    // Each writes its result whole; the caller puts the results in place together.
    bool JoinData(const Request& request, const std::vector<std::filesystem::path>& sources,
                  TAG_MEAS_HEADER& header, ReplacingFile& output, Result& result);
    bool JoinWaves(const Request& request, const std::vector<std::filesystem::path>& sources,
                   TAG_MEAS_HEADER& header, bool keepHeader, ReplacingFile& output, Result& result);
    // Shows the progress when it grew or a stop was asked for; false once the operator stopped.
    bool Report(const std::string& name, std::uint64_t written, std::uint64_t total, int& shown);

    IFilterServices& services_;
    const CFileHeaderChecker& checker_;
    bool stopped_ = false;
};

// The measurement header of a result: the first source's, with the last source's stop, the
// upper time limit covering the whole series, no events counted yet, marked as joined.
TAG_MEAS_HEADER JoinedHeader(const TAG_MEAS_HEADER& first, const TAG_MEAS_HEADER& last);
