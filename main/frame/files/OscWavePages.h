#pragma once

#include "common/TagSdoWave.h"

#include <cstdint>
#include <vector>

// The pages of the waveform header dialog's wave list: a fixed number of rows per page (at
// least 100), one page when there are no waves.
class OscWavePages {
public:
    static constexpr std::uint32_t MIN_PER_PAGE = 100;

    OscWavePages(std::uint32_t perPage, std::uint32_t waves);

    std::uint32_t PerPage() const { return perPage_; }
    std::uint32_t Waves() const { return waves_; }
    std::uint32_t Pages() const;
    std::uint32_t RowsOn(std::uint32_t page) const;
    // The 0-based index of the page's first wave.
    std::uint32_t FirstIndex(std::uint32_t page) const { return page * perPage_; }

    // The page's rows as far as their channels are valid (below channels); the waves after an
    // invalid one are dropped. True when waves were dropped.
    bool TruncateAtInvalid(const std::vector<TAG_SDO_WAVE>& list, std::uint32_t page, std::uint32_t channels);

private:
    std::uint32_t perPage_;
    std::uint32_t waves_;
};
