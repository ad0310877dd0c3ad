#pragma once

#include "main/calibration/CCalibrStat.h"
#include "main/calibration/CalibrRunState.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ICalibrKernel;
class ICalibrView;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// The judgements of the run's stages: the noise test per channel on its average signal
// level (ASL) and spread (STD), the preliminary calibration per emitter, and the calibration
// per quality parameter. A failed judgement names one channel and asks the operator to
// repeat, exclude the channel or interrupt. While a box is open the run's active flag is 0,
// so that timer ticks arriving meanwhile do nothing.
class CCalibrJudge {
public:
    // Results of the Eval functions besides a member position (the excluded member).
    static constexpr int kPassed = -1;
    static constexpr int kRepeat = -2;
    static constexpr int kInterrupted = -3;
    static constexpr int kTooFew = -4;
    static constexpr int kPassedFlagged = -5;

    struct NoiseSummary {
        float meanAsl, meanStd, zAsl, zStd;
    };
    // Qualities per member: the seven parameters, then the total.
    using QualityTables = std::vector<std::array<float, 8>>;

    CCalibrJudge(CalibrRunState& run, ICalibrView& view, plat::IUserPrompt& prompt,
                 const plat::StringTable& strings);

    // A quality on a curve falling from 1 at `start` to 1/denominator at `end`.
    static float Quality(float value, float start, float end, float denominator);
    // The counting window of the noise statistics: `window`, or when 0 the smaller of the
    // test's duration less 3 and its counted time; 1 to 32.
    std::uint16_t NoiseWindow(std::uint32_t window) const;

    NoiseSummary CollectNoiseStatistics(ICalibrKernel& kernel, std::uint32_t window);
    void UpdateNoiseQuality(bool judge);
    int EvalNoiseTest(bool onAsl);
    int EvalPrelimCalibr(int emitterPosition, std::uint32_t packState);
    int EvalCalibration(const QualityTables& tables);

    std::string ParamName(int k) const;

private:
    int Ask(const std::string& text, bool twoLeft);
    void Inform(std::uint32_t id);
    // While a box is open the ticks leave the stage alone; when it closes the run goes on,
    // unless the measurement ended under it.
    void OpenBox();
    void CloseBox();
    std::string Text(std::uint32_t id) const;
    std::string ExcludedMarker(std::uint32_t channel) const;

    CalibrRunState& run_;
    ICalibrView& view_;
    plat::IUserPrompt& prompt_;
    const plat::StringTable& strings_;
    CCalibrStat stats_[8];
};
