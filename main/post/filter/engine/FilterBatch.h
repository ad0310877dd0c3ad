#pragma once

#include "main/post/filter/engine/TagFilterSet.h"

#include <filesystem>
#include <ostream>

class CFileHeaderChecker;
class IFilterServices;

// The filter without a window, as the program's command line asks for it: a source data file
// filtered by one set into an output data file and, when one is named and the source's
// waveform file (named in its header) is there, an output waveform file. What was read and
// written goes to `out`; failures are reported through the services.
class FilterBatch {
public:
    FilterBatch(IFilterServices& services, const CFileHeaderChecker& checker);

    // 0 when the output was written whole; otherwise non-zero (the reason reported).
    int Run(const std::filesystem::path& source, const std::filesystem::path& outData,
            const std::filesystem::path& outOsc, const TAG_FILTER_SET& set, std::ostream& out);

private:
    IFilterServices& services_;
    const CFileHeaderChecker& checker_;
};
