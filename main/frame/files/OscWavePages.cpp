/*
 * Page and row counts are worked out from waves_ on each call, so when TruncateAtInvalid shortens
 * waves_ they all follow at once.
 */
#include "main/frame/files/OscWavePages.h"

#include <algorithm>

OscWavePages::OscWavePages(std::uint32_t perPage, std::uint32_t waves)
    : perPage_(std::max(perPage, MIN_PER_PAGE)), waves_(waves)
{
}

std::uint32_t OscWavePages::Pages() const
{
    // Rounds up without overflow: at 100 per page, 200 waves give 2 pages and 201 give 3.
    return waves_ == 0 ? 1 : (waves_ - 1) / perPage_ + 1;
}

std::uint32_t OscWavePages::RowsOn(std::uint32_t page) const
{
    if (page >= Pages())
        return 0;
    const std::uint32_t rest = waves_ % perPage_;
    // A remainder of 0 means a full last page, except with no waves, where the single page has no
    // rows.
    if (page + 1 < Pages() || (rest == 0 && waves_ != 0))
        return perPage_;
    return rest;
}

bool OscWavePages::TruncateAtInvalid(const std::vector<TAG_SDO_WAVE>& list, std::uint32_t page,
                                     std::uint32_t channels)
{
    const std::uint32_t first = FirstIndex(page);
    const std::uint32_t rows = RowsOn(page);
    for (std::uint32_t r = 0; r < rows; ++r) {
        const std::uint32_t index = first + r;
        if (index >= list.size() || list[index].channel < 0 ||
            static_cast<std::uint32_t>(list[index].channel) >= channels) {
            waves_ = index;
            return true;
        }
    }
    return false;
}
