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

    // A list's records for the windows, with their number when asked.
    template <class T>
    static const T* Of(const std::vector<T>& list, std::uint32_t* count)
    {
        if (count)
            *count = static_cast<std::uint32_t>(list.size());
        return list.data();
    }

    void Clear()
    {
        avg.clear();
        par.clear();
        status.clear();
        markers.clear();
        ext.clear();
    }
};
