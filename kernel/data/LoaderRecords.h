#pragma once

#include "kernel/data/DataRecords.h"

#include <cstdint>
#include <vector>

#pragma pack(push, 1)
// A 20-byte record of kind 34 (parametric samples), kept as read.
struct TAG_EXT_RECORD {
    std::uint8_t bytes[20];
};
#pragma pack(pop)
static_assert(sizeof(TAG_EXT_RECORD) == 20);

// The records that the data-file loaders collect for the windows of one cycle; emptied at
// every cycle end.
struct LoaderRecords {
    std::vector<TAG_EV_AVG_OUT> avg;
    std::vector<TAG_COUNTERS_OUT> par;
    std::vector<TAG_CHAN_STATUS_OUT> status;
    std::vector<TAG_TIME_MARKER_OUT> markers;
    std::vector<TAG_EXT_RECORD> ext;

    void Clear()
    {
        avg.clear();
        par.clear();
        status.clear();
        markers.clear();
        ext.clear();
    }
};
