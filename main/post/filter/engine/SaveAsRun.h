#pragma once

#include "main/post/filter/engine/FilterRun.h"

#include <cstdint>
#include <filesystem>
#include <functional>

class DataFileSource;
class IFilterServices;

// Save As of the data-file view: a copy of the data file without the hits the operator
// deleted from the page shown, and a copy of its waveform file without their waves. Old
// hits are written in the current layout; records of kinds the view does not know are left
// out. No output may be one of the sources.
class SaveAsRun {
public:
    struct Request {
        std::filesystem::path outData;
        // Empty: the data file alone is written.
        std::filesystem::path outOsc;
        std::function<bool(std::uint64_t index)> deleted;
    };

    SaveAsRun(const DataFileSource& source, IFilterServices& services);

    std::function<void(int percent)> progress;

    FilterRunResult Run(const Request& request);

private:
    const DataFileSource& source_;
    IFilterServices& services_;
};
