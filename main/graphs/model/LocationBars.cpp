/*
 * Collects located events in bars laid side by side along a length, as hit counts, running
 * averages or maxima. Create lays out the bars, and Add updates one bar together with its saved
 * copy if there is one. Clear and Smooth overwrite bar values without saving them, so MakeSaved
 * has to run first if RestoreSaved is to undo them. A separate hit count per bar feeds TakeMaxBar.
 */
#include "main/graphs/model/LocationBars.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

std::int32_t Truncated(double v)
{
    // Clamped before the cast, because converting a double outside the int32 range is undefined.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), lo, hi));
}

void AddTo(LocalBar& bar, std::int32_t value, bool valueMode, bool averageRule)
{
    if (!valueMode) {
        ++bar.value;
    } else if (averageRule) {
        // From value 10 with averaged 1, a new 20 gives (20 + 10 * 1) / 2 = 15. With averaged 0
        // the reset value has no weight, so the first event replaces it.
        bar.value = RoundToInt((static_cast<double>(value) +
                                static_cast<double>(bar.value) * bar.averaged) /
                               (bar.averaged + 1.0));
        ++bar.averaged;
    } else {
        bar.value = std::max(bar.value, value);
    }
}

} // namespace

bool LocationBars::Create(std::uint32_t count, std::int32_t length, std::int32_t resetValue,
                          std::int32_t offset)
{
    if (count == 0)
        return false;
    try {
        std::vector<LocalBar> bars(count, LocalBar{});
        std::vector<WaveList> waves(count);
        step_ = static_cast<double>(length) / count;
        for (std::uint32_t i = 0; i < count; ++i) {
            LocalBar& bar = bars[i];
            // Neighbours share an edge since both use the same formula: length 10 in 4 bars gives
            // a step of 2.5 and edges 0, 3, 5, 8, 10 before the offset.
            bar.left = Truncated(i * step_ + 0.5) - offset;
            bar.right = Truncated((i + 1) * step_ + 0.5) - offset;
            if (bar.right == bar.left)
                bar.right = bar.left + 1;
            bar.value = resetValue;
            bar.baseline = resetValue;
        }
        bars_ = std::move(bars);
        waves_ = std::move(waves);
    } catch (const std::bad_alloc&) {
        return false;
    }
    saved_.clear();
    resetValue_ = resetValue;
    hitCounter_ = 0;
    hitsAtRepaint_ = 0;
    hitsAtClear_.reset();
    return true;
}

void LocationBars::Release()
{
    bars_.clear();
    saved_.clear();
    waves_.clear();
}

std::optional<std::int32_t> LocationBars::Add(std::uint32_t index, std::int32_t value,
                                              const WaveList& waves, bool valueMode,
                                              bool averageRule)
{
    if (index >= bars_.size())
        return std::nullopt;
    LocalBar& bar = bars_[index];
    AddTo(bar, value, valueMode, averageRule);
    // The copy takes the event too, so a later restore brings back the old values plus what
    // arrived since.
    if (index < saved_.size())
        AddTo(saved_[index], value, valueMode, averageRule);
    if (!valueMode)
        ++hitCounter_;
    ++bar.hits;
    if (waves.Size() != 0 && index < waves_.size())
        waves_[index].Append(waves);
    return bar.value;
}

bool LocationBars::MakeSaved()
{
    if (bars_.empty())
        return false;
    // An existing copy is kept: a second clear or smoothing must not replace the original values
    // with altered ones.
    if (saved_.empty())
        saved_ = bars_;
    return true;
}

void LocationBars::RestoreSaved()
{
    if (!bars_.empty() && saved_.size() == bars_.size())
        bars_ = saved_;
    saved_.clear();
}

void LocationBars::Clear(bool valueMode)
{
    // An unset hitsAtClear_ differs from any count, so the first clear runs. Value mode does not
    // move hitCounter_ and therefore clears each time.
    if (valueMode || hitsAtClear_ != hitCounter_) {
        for (LocalBar& bar : bars_) {
            bar.value = bar.baseline;
            bar.averaged = 0;
        }
        hitsAtClear_ = hitCounter_;
    }
}

void LocationBars::Smooth(const GaussianSmoothing& smoothing,
                          const GaussianSmoothing::Progress& progress)
{
    std::vector<std::int64_t> values(bars_.size());
    std::transform(bars_.begin(), bars_.end(), values.begin(),
                   [](const LocalBar& b) { return std::int64_t{b.value}; });
    const std::vector<std::int64_t> smoothed = smoothing.Smooth(values, progress);
    for (std::size_t i = 0; i < bars_.size(); ++i)
        bars_[i].value = static_cast<std::int32_t>(smoothed[i]);
}

std::int32_t LocationBars::TakeMaxBar()
{
    std::int32_t index = -1;
    std::int32_t best = 0;
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        if (bars_[i].hits > best) {
            best = bars_[i].hits;
            index = static_cast<std::int32_t>(i);
        }
        bars_[i].hits = 0;
    }
    return index;
}

std::int32_t LocationBars::LargestValue() const
{
    std::int32_t m = 0;
    for (const LocalBar& bar : bars_)
        m = std::max(m, bar.value);
    return m;
}
