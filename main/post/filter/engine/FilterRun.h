#pragma once

#include "main/post/filter/engine/TagFilterSet.h"

#include <cstdint>
#include <filesystem>
#include <functional>

class DataFileSource;
class FilterChannels;
class IFilterServices;
struct FilterRegion;

// What one filtering run applies and where it writes.
struct FilterRunRequest {
    TAG_FILTER_SET set{};
    // The region is not part of a set: it travels beside it.
    bool regionOn = false;
    std::uint32_t regionJoin = 0;
    const FilterRegion* region = nullptr;
    std::filesystem::path outData;
    // Empty: no waveform file is written (also when the source has no waves).
    std::filesystem::path outOsc;
    // Hits the operator deleted from the page shown, by their index in the file (from 0).
    std::function<bool(std::uint64_t index)> deleted;
    // The waves no written hit claims stay in the output (Save As); otherwise they stay only
    // with a deleting set.
    bool keepUnclaimedWaves = false;
};

struct FilterRunResult {
    enum class Status {
        Done,
        Failed,   // reported; a partly written output stays
        Damaged,  // the source breaks off: the output holds what came before, reported
    };
    Status status = Status::Failed;
    std::uint64_t read = 0;     // hit records met
    std::uint64_t written = 0;  // hit records written
    std::uint32_t waves = 0;    // waves written
};

// Applies a filter set to a data file and writes the records that pass into a new data file,
// and the waves of the hits that pass into a new waveform file. The conditions are tested
// per hit; the synchronous-interference and pulse-pack marks (and the cluster counts) come
// from a first pass over the file. No output may be one of the run's sources.
class FilterRun {
public:
    FilterRun(const DataFileSource& source, IFilterServices& services);

    // The percentage of the current pass, whenever it grows.
    std::function<void(int percent)> progress;
    // The hit records met and written so far: told at the end of the main pass, and before
    // any box about a fault in it, so that the counts reached are shown behind the box.
    std::function<void(std::uint64_t read, std::uint64_t written)> counted;

    // The channels' state at the file's start is the source's.
    FilterRunResult Run(const FilterRunRequest& request);

private:
    bool FirstPass(const FilterRunRequest& request, class ClusterGrid& grid, class TimeEventTable& table,
                   FilterChannels& channels);
    FilterRunResult MainPass(const FilterRunRequest& request, const ClusterGrid& grid, const TimeEventTable& table,
                             FilterChannels& channels);
    void StartProgress(std::uint64_t start);
    // Cheap for every record: the percentage is worked out only when it may have grown.
    void Report(std::uint64_t position)
    {
        if (position >= nextReport_)
            ReportNow(position);
    }
    void ReportNow(std::uint64_t position);

    const DataFileSource& source_;
    IFilterServices& services_;
    int lastPercent_ = -1;
    std::uint64_t start_ = 0;
    std::uint64_t nextReport_ = 0;
};

// The run needs the time table when the set marks synchronous interference or packs, and the
// cluster counts when a condition counts locations per cluster.
bool NeedsTimeTable(const TAG_FILTER_SET& set);
bool NeedsClusterCounts(const TAG_FILTER_SET& set);
