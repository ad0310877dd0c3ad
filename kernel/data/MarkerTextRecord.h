#pragma once

#include "kernel/data/DataRecords.h"

#include <cstdint>
#include <string>

// The record of a marker's text as the data file keeps it.
class MarkerTextRecord {
public:
    // The record of the marker numbered `value` with the operator's text (UTF-8).
    static TAG_MARKER_TEXT_OUT Make(const std::string& textUtf8, std::uint32_t value);
};
