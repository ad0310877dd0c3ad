/*
 * Cuts progress to whole percentages and passes on only the changed ones.
 */
#include "wave/files/PercentShown.h"

#include "wave/files/IProgress.h"

PercentShown::PercentShown(IProgress* progress, int lastShown)
    : progress_(progress)
    , last_(lastShown)
{
}

void PercentShown::show(std::uint64_t done, std::uint64_t total)
{
    if (!progress_ || total == 0)
        return;
    // Multiplied before dividing: 2 of 3 gives 66.
    const int percent = static_cast<int>(done * 100 / total);
    if (percent != last_) {
        last_ = percent;
        progress_->setPos(percent);
    }
}
