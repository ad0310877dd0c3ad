#pragma once

#include "main/graphs/model/GaussianSmoothing.h"
#include "main/graphs/model/GraphRecords.h"
#include "main/graphs/model/WaveList.h"

#include <cstdint>
#include <optional>
#include <vector>

// The bars of the linear location along the scheme's length, their waveform lists and the
// copy kept before a clear or a smoothing.
class LocationBars {
public:
    // count bars over length, each starting at the reset value. False for 0 bars.
    bool Create(std::uint32_t count, std::int32_t length, std::int32_t resetValue,
                std::int32_t offset);
    void Release();

    // One located event in bar `index`; the bar's new value, or nothing for a bad index.
    // valueMode: values averaged (averageRule) or their maximum kept; else hits counted.
    std::optional<std::int32_t> Add(std::uint32_t index, std::int32_t value, const WaveList& waves,
                                     bool valueMode, bool averageRule);

    // The copy before a clear or a smoothing, made when there is none. False without bars.
    bool MakeSaved();
    bool HasSaved() const { return !saved_.empty(); }
    // Copies the saved bars back and frees the copy.
    void RestoreSaved();
    // Every bar back to its reset value when anything arrived since the last clear.
    void Clear(bool valueMode);
    // The last clear is undone (its saved bars are back): the next clear empties them again.
    void ForgetClear() { hitsAtClear_.reset(); }
    void Smooth(const GaussianSmoothing& smoothing, const GaussianSmoothing::Progress& progress);
    // The first bar with the largest hit count (above 0), or -1; every hit count returns to 0.
    std::int32_t TakeMaxBar();
    std::int32_t LargestValue() const;

    std::vector<LocalBar>& Bars() { return bars_; }
    const std::vector<LocalBar>& Bars() const { return bars_; }
    const std::vector<WaveList>& Waves() const { return waves_; }
    double Step() const { return step_; }
    std::uint32_t HitCounter() const { return hitCounter_; }
    std::uint32_t HitsAtRepaint() const { return hitsAtRepaint_; }
    void SetHitsAtRepaint(std::uint32_t hits) { hitsAtRepaint_ = hits; }

private:
    std::vector<LocalBar> bars_;
    std::vector<LocalBar> saved_;
    std::vector<WaveList> waves_;
    std::int32_t resetValue_ = 0;
    double step_ = 0;
    std::uint32_t hitCounter_ = 0;
    std::uint32_t hitsAtRepaint_ = 0;
    // The hit counter at the clear in effect; none before a clear or after it was undone.
    std::optional<std::uint32_t> hitsAtClear_;
};
