#pragma once

#include "main/datafiles/IFileHeadHost.h"

#include "common/TagEvDataOut.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The kernel's records of the current interval other than hits, in place: counters,
// channel states, averaged values, time markers and service records, each list in file
// order, each record starting with its time stamp.
struct LocIntervalLists {
    enum List { kCounters = 0, kChannelStates = 1, kAverages = 2, kTimeMarkers = 3, kService = 4 };
    const std::uint8_t* records[5] = {};
    std::uint32_t counts[5] = {};
};

// What a group's located-event output needs beyond the file heads: the kernel's interval
// lists, the frame's marker texts, the synchronous view and the files the run reads (which an
// output must never replace).
class ILocOutputHost : public IFileHeadHost {
public:
    virtual LocIntervalLists IntervalLists() = 0;
    virtual std::vector<std::u16string> MarkerTexts() = 0;
    virtual void FeedSyncView(const std::vector<TAG_EV_DATA_OUT>& hits) = 0;
    virtual std::vector<std::filesystem::path> RunSources() = 0;
    // Bit 0 of the data file header's flags, as the frame sets it for its own data files.
    virtual bool RecordGain() = 0;
};

// What the group's windows say of its map, for the header of the output file.
struct LocFileGeometry {
    bool hasMap = false;
    bool hasModel = false;
    std::uint32_t xExtent = 0, yExtent = 0, zExtent = 0;
    std::int32_t xOrigin = 0, yOrigin = 0;
    std::uint32_t barWidth = 1;
    std::uint32_t gridMargin = 0;
    std::uint32_t clusterX = 200, clusterY = 200, clusterZ = 200;
};
