/*
 * Judges the noise test, the preliminary calibration and the calibration on the shared run state,
 * and lets the operator settle each failure. CollectNoiseStatistics first stores the kernel's
 * levels in the members; EvalNoiseTest then works from those, EvalPrelimCalibr from an emitter's
 * pack state, and EvalCalibration from tables of qualities. A yes to the question marks one member
 * and returns its position, so the caller can judge again without it, while the other outcomes are
 * negative codes. The members' state bits carry exclusions from one judgement to the next, and the
 * view is told of each change.
 */
#include "main/calibration/CCalibrJudge.h"

#include "main/calibration/ICalibrKernel.h"
#include "main/calibration/ICalibrView.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

#include <algorithm>
#include <cmath>

namespace {

// Bit 0 is set together with either failure bit below, and a member with any of the three is left
// out of the noise statistics.
constexpr std::uint32_t kExcludedBits = 0x07;
// Separate from the noise bits: a suspended member leaves the two calibration judgements but still
// counts in the noise test.
constexpr std::uint32_t kSuspended = 0x40;
constexpr std::uint32_t kAslFailed = 0x02;
constexpr std::uint32_t kStdFailed = 0x04;

// The causes lie above the low three bits, so masking with kExcludedBits drops them.
constexpr std::uint32_t kBelowMin = 0x100;
constexpr std::uint32_t kAboveMax = 0x200;
constexpr std::uint32_t kSpread = 0x400;
constexpr std::uint32_t kThreeSigma = 0x1000;
constexpr std::uint32_t kChauvenet = 0x2000;

// 0x803 is 0x800 | 0x02 | 0x01 and 0x805 is 0x800 | 0x04 | 0x01, so poor quality excludes a member
// from later noise statistics just as a failed limit does.
constexpr std::uint32_t kPoorAsl = 0x803;
constexpr std::uint32_t kPoorStd = 0x805;

// Texts of the boxes.
constexpr std::uint32_t kShortCircuit = 20078;
constexpr std::uint32_t kSuspiciousLevel = 20079;
constexpr std::uint32_t kUnstableLevel = 20080;
constexpr std::uint32_t kOnChannel = 20081;
constexpr std::uint32_t kNoiseRetry[] = {20082, 20083};
constexpr std::uint32_t kNoiseExclude[] = {20084, 20085, 20086};
constexpr std::uint32_t kNoiseCancel = 20087;
constexpr std::uint32_t kTooFewLeft = 20088;
constexpr std::uint32_t kNoPulses = 20089;
constexpr std::uint32_t kPrelimRetry[] = {20090, 20091};
constexpr std::uint32_t kPrelimExclude[] = {20092, 20093, 20094};
constexpr std::uint32_t kPrelimCancel = 20095;
constexpr std::uint32_t kOnParameter = 20096;
constexpr std::uint32_t kLowQuality = 20097;
constexpr std::uint32_t kForChannel = 20098;
constexpr std::uint32_t kCalibrRetry[] = {20099, 20100};
constexpr std::uint32_t kCalibrExclude[] = {20101, 20102, 20103};
constexpr std::uint32_t kCalibrCancel = 20104;
// The names follow one another: k = 0 reads text 20120 and k = 7, the total, reads 20127.
constexpr std::uint32_t kFirstParamName = 20120;
constexpr std::uint32_t kRadiationChannel = 21068;
constexpr std::uint32_t kExcludedByUser = 21069;

// The limits of one noise judgement.
struct NoiseLimits {
    std::uint32_t checkOn, minOn;
    float min;
    std::uint32_t maxOn;
    float max;
    std::uint32_t deltaOn;
    float delta;
};

NoiseLimits LimitsOf(const TAG_CLB_SETTINGS& s, bool onAsl)
{
    // The values fill the struct by position, so a field moved in NoiseLimits must move here and
    // in the line below too.
    if (onAsl)
        return {s.aslCheckOn, s.aslMinOn, s.aslMin, s.aslMaxOn, s.aslMax, s.aslDeltaOn, s.aslDelta};
    return {s.stdCheckOn, s.stdMinOn, s.stdMin, s.stdMaxOn, s.stdMax, s.stdDeltaOn, s.stdDelta};
}

} // namespace

CCalibrJudge::CCalibrJudge(CalibrRunState& run, ICalibrView& view, plat::IUserPrompt& prompt,
                           const plat::StringTable& strings)
    : run_(run)
    , view_(view)
    , prompt_(prompt)
    , strings_(strings)
{
}

std::string CCalibrJudge::Text(std::uint32_t id) const { return strings_.get(id); }

std::string CCalibrJudge::ParamName(int k) const { return Text(kFirstParamName + std::uint32_t(k)); }

std::string CCalibrJudge::ExcludedMarker(std::uint32_t channel) const
{
    return Text(kRadiationChannel) + view_.ChannelName(channel) + Text(kExcludedByUser);
}

// With two members left, excluding one would leave too few to judge, so the box offers only retry
// and cancel. Otherwise the default button is the second one, No, which the callers treat like
// retry.
int CCalibrJudge::Ask(const std::string& text, bool twoLeft)
{
    const unsigned type = twoLeft ? plat::MB_RETRYCANCEL | plat::MB_ICONQUESTION
                                  : plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION | plat::MB_DEFBUTTON2;
    OpenBox();
    const int answer = prompt_.messageBox(text, {}, type);
    CloseBox();
    return answer;
}

void CCalibrJudge::Inform(std::uint32_t id)
{
    OpenBox();
    prompt_.messageBox(Text(id), {}, plat::MB_OK | plat::MB_ICONINFORMATION);
    CloseBox();
}

void CCalibrJudge::OpenBox()
{
    run_.active = 0;
    run_.asking = true;
    // Cleared for each box, so that CloseBox sees only an end that came under this one.
    run_.endedWhileAsking = false;
}

void CCalibrJudge::CloseBox()
{
    run_.asking = false;
    run_.active = run_.endedWhileAsking ? 0 : 1;
}

float CCalibrJudge::Quality(float value, float start, float end, float denominator)
{
    // A level of zero or less rates 0, even though it may lie below start, where the quality is
    // otherwise 1.
    if (value <= 0)
        return 0;
    if (value <= start)
        return 1;
    const double d = denominator > 0 ? denominator : 1.0;
    // With start 20, end 40 and denominator 4, a value of 30 gives 0.5 and 40 gives 0.25; beyond
    // end the curve goes on falling. Equal start and end make k zero instead of dividing by zero,
    // and a denominator not above 0 counts as 1; both give a flat 1.
    const double k = end == start ? 0.0 : -std::log(d) / (double(end) - double(start));
    return float(std::exp(k * (double(value) - double(start))));
}

std::uint16_t CCalibrJudge::NoiseWindow(std::uint32_t window) const
{
    // Signed and wide, so that a duration below 3 goes negative and is clamped to 1 instead of
    // wrapping: duration 2 gives -1, then 1. Duration 20 with a counted time of 10 gives 10.
    std::int64_t w = window;
    if (w == 0)
        w = std::min<std::int64_t>(std::int64_t(run_.settings.noiseDuration) - 3, run_.settings.noiseCountedTime);
    return std::uint16_t(std::clamp<std::int64_t>(w, 1, 32));
}

CCalibrJudge::NoiseSummary CCalibrJudge::CollectNoiseStatistics(ICalibrKernel& kernel, std::uint32_t window)
{
    const std::uint16_t w = NoiseWindow(window);
    // Early in the test fewer seconds have passed than the window holds: at second 4 with a window
    // of 10, statistics over 4 seconds are asked for.
    const std::uint16_t seconds = std::uint16_t(std::clamp<std::int32_t>(run_.seconds, 1, w));
    CCalibrStat asl, std;
    for (std::size_t i = 0; i < run_.members.size(); ++i) {
        CalibrMember& m = run_.members[i];
        if (!kernel.GetNoiseStatistics(m.channel, seconds, &m.asl, &m.std)) {
            // Marks a member without statistics; UpdateNoiseQuality compares with exactly this
            // value and shows zeros for it.
            m.asl = m.std = -1.0f;
            continue;
        }
        // Excluded members still get fresh levels to show, but do not enter the means and z
        // values.
        if ((m.state & kExcludedBits) == 0) {
            asl.Add(m.asl, std::int32_t(i), true);
            std.Add(m.std, std::int32_t(i), true);
        }
    }
    asl.Finish();
    std.Finish();
    return {asl.mean, std.mean, asl.z, std.z};
}

// Without judge this only shows levels and qualities, with status -1. With judge it also sets
// exclusion bits for poor quality, so the call changes which members later judgements count.
void CCalibrJudge::UpdateNoiseQuality(bool judge)
{
    const TAG_CLB_SETTINGS& s = run_.settings;
    if (run_.seconds == 0)
        view_.SetNoiseLevels(-1, 0, 0, 0);
    for (CalibrMember& m : run_.members) {
        const std::int32_t channel = std::int32_t(m.channel);
        if (m.asl == -1.0f) {
            view_.SetNoiseLevels(channel, 0, 0, run_.seconds);
            view_.SetNoiseResult(channel, 0, 0, 0);
            continue;
        }
        view_.SetNoiseLevels(channel, m.asl, m.std, run_.seconds);
        const float aslQuality = Quality(m.asl, s.aslQualityStart, s.aslQualityEnd, s.aslQualityDenom);
        const float stdQuality = Quality(m.std, s.stdQualityStart, s.stdQualityEnd, s.stdQualityDenom);
        std::int32_t status = -1;
        if (judge) {
            // An excluded member keeps its first reason and gets no new bits: a state of 0x103 is
            // shown as status 3. Below, ASL is tested before STD, so a member poor in both is
            // marked for ASL alone.
            if ((m.state & 1) != 0) {
                status = std::int32_t(m.state & kExcludedBits);
            } else if (aslQuality < s.aslQualityMin) {
                m.state |= kPoorAsl;
                status = kPoorAsl;
            } else if (stdQuality < s.stdQualityMin) {
                m.state |= kPoorStd;
                status = kPoorStd;
            } else {
                status = 1;
            }
        }
        view_.SetNoiseResult(channel, status, aslQuality, stdQuality);
    }
    view_.FillTable(0);
}

// Tests the minimum, the maximum, the spread and then the statistical outliers, and stops at the
// first failure, so one call names at most one channel. NoiseTick calls it again while it returns
// a position, until the remaining members pass or another result ends the loop.
int CCalibrJudge::EvalNoiseTest(bool onAsl)
{
    const NoiseLimits limits = LimitsOf(run_.settings, onAsl);
    if (limits.checkOn == 0)
        return kPassed;
    std::string message = Text(onAsl ? kSuspiciousLevel : kUnstableLevel) + Text(kOnChannel);

    // Each value goes in with its member's index, so minPos, maxPos and maxDevPos lead straight
    // back into run_.members.
    CCalibrStat stat;
    for (std::size_t i = 0; i < run_.members.size(); ++i) {
        const CalibrMember& m = run_.members[i];
        if ((m.state & kExcludedBits) == 0)
            stat.Add(onAsl ? m.asl : m.std, std::int32_t(i), true);
    }
    stat.Finish();
    const std::uint32_t n = stat.count;
    if (onAsl && limits.minOn != 0 && stat.min < limits.min)
        message += Text(kShortCircuit);
    // Comes before the limits are applied: a single remaining member ends the judgement even when
    // its level is good.
    if (n < 2) {
        Inform(kTooFewLeft);
        return kTooFew;
    }
    const bool twoLeft = n == 2;
    if (twoLeft)
        for (std::uint32_t id : kNoiseRetry)
            message += Text(id);
    else
        for (std::uint32_t id : kNoiseExclude)
            message += Text(id);
    message += Text(kNoiseCancel);

    std::uint32_t cause = 0;
    std::int32_t position = -1;
    const TAG_CLB_SETTINGS& s = run_.settings;
    if (limits.minOn != 0 && stat.min < limits.min) {
        cause = kBelowMin, position = stat.minPos;
    } else if (limits.maxOn != 0 && stat.max > limits.max) {
        cause = kAboveMax, position = stat.maxPos;
    } else if (twoLeft && limits.deltaOn != 0 && stat.max - stat.min > limits.delta) {
        // Two values lie equally far from their mean, so their full difference is tested and the
        // higher one is named. Levels of 20 and 28 with a delta of 6 fail by their difference of
        // 8, though each is only 4 from the mean.
        cause = kSpread, position = stat.maxPos;
    } else {
        view_.SetNoiseLevels(-1, onAsl ? stat.mean : -1.0f, onAsl ? -1.0f : stat.mean, run_.seconds);
        if (limits.deltaOn != 0 && stat.maxDev > limits.delta) {
            cause = kSpread, position = stat.maxDevPos;
        } else {
            view_.SetNoiseLevels(-2, onAsl ? stat.z : -1.0f, onAsl ? -1.0f : stat.z, run_.seconds);
            // With the 3-sigma test on, a z of at most 3 passes without asking Chauvenet. Above 3,
            // Chauvenet decides if it is on; only without it does the 3-sigma test itself name the
            // channel.
            if (s.threeSigmaOn != 0 && stat.z <= 3) {
                // within 3 sigma: no statistical outlier
            } else if (s.chauvenetOn != 0) {
                if (stat.ChauvenetAccepts() == 0)
                    cause = kChauvenet, position = stat.maxDevPos;
            } else if (s.threeSigmaOn != 0) {
                cause = kThreeSigma, position = stat.maxDevPos;
            }
        }
    }
    if (cause == 0 || position < 0)
        return kPassed;

    CalibrMember& failed = run_.members[std::size_t(position)];
    const int answer = Ask(plat::format(message, view_.ChannelName(failed.channel)), twoLeft);
    if (answer == plat::IDRETRY || answer == plat::IDNO) {
        // Makes the stage count its whole duration again.
        run_.seconds = 0;
        return kRepeat;
    }
    // Only an explicit yes excludes; cancel or any other answer interrupts.
    if (answer != plat::IDYES)
        return kInterrupted;
    // The bits must be set before UpdateNoiseQuality runs, which then shows this member's reason
    // instead of judging its quality. That call may exclude further members of poor quality.
    failed.state |= cause | (onAsl ? kAslFailed : kStdFailed) | 1u;
    view_.SetExcluded(failed.channel, 1);
    UpdateNoiseQuality(true);
    return position;
}

int CCalibrJudge::EvalPrelimCalibr(int emitterPosition, std::uint32_t packState)
{
    // Only emitters count here, so many receivers with a single emitter left still end in kTooFew,
    // whatever the pack state says.
    const auto left = std::count_if(run_.members.begin(), run_.members.end(), [](const CalibrMember& m) {
        return m.emits && (m.state & kSuspended) == 0;
    });
    if (left < 2) {
        Inform(kTooFewLeft);
        return kTooFew;
    }
    // A state above 255 passes and its lowest bit selects the code: 256 gives kPassed, 257 gives
    // kPassedFlagged. Anything up to 255 leads to the question.
    if (packState > 255)
        return (packState & 1) != 0 ? kPassedFlagged : kPassed;
    // An emitter outside the member list comes with position -1; there is no member to suspend, so
    // it passes.
    if (emitterPosition < 0 || std::size_t(emitterPosition) >= run_.members.size())
        return kPassed;
    const bool twoLeft = left == 2;
    std::string message = Text(kNoPulses);
    if (twoLeft)
        for (std::uint32_t id : kPrelimRetry)
            message += Text(id);
    else
        for (std::uint32_t id : kPrelimExclude)
            message += Text(id);
    message += Text(kPrelimCancel);

    CalibrMember& emitter = run_.members[std::size_t(emitterPosition)];
    const int answer = Ask(plat::format(message, view_.ChannelName(emitter.channel)), twoLeft);
    if (answer == plat::IDRETRY || answer == plat::IDNO)
        return kRepeat;
    if (answer != plat::IDYES)
        return kInterrupted;
    // CCalibrProcess::NextEmitter skips suspended members, so this emitter gets no further turn
    // until the bit is cleared.
    emitter.state |= kSuspended;
    view_.SetSuspended(emitter.channel, 1);
    if (run_.settings.testMarkers != 0)
        view_.InsertMarkerText(ExcludedMarker(emitter.channel));
    return emitterPosition;
}

// Rebuilds the statistics on each call, so a member suspended by the call before drops out while
// the caller passes the same tables again.
int CCalibrJudge::EvalCalibration(const QualityTables& tables)
{
    for (CCalibrStat& stat : stats_)
        stat.Reset();
    const std::size_t rows = std::min(tables.size(), run_.members.size());
    for (std::size_t i = 0; i < rows; ++i)
        if ((run_.members[i].state & kSuspended) == 0)
            for (int k = 0; k < 8; ++k)
                stats_[k].Add(tables[i][std::size_t(k)], std::int32_t(i), true);
    // All eight statistics take the same members, so the first one's count stands for the rest.
    const std::uint32_t n = stats_[0].count;
    if (n < 2) {
        Inform(kTooFewLeft);
        return kTooFew;
    }
    const TAG_CLB_SETTINGS& s = run_.settings;
    int failedK = -1;
    // The first parameter whose lowest quality misses its level decides, and the member holding
    // that minimum is named. Index 7 is the total, which has a pass level of its own.
    for (int k = 0; k < 8 && failedK < 0; ++k) {
        const float passLevel = k < 7 ? s.quality[k].passLevel : s.passLevelTotal;
        if (stats_[k].min < passLevel)
            failedK = k;
    }
    if (failedK < 0)
        return kPassed;

    const bool twoLeft = n == 2;
    const std::int32_t position = stats_[failedK].minPos;
    CalibrMember& failed = run_.members[std::size_t(position)];
    // Only the part after the parameter's name is a format: the name is a text of its own.
    std::string tail = Text(kForChannel);
    if (twoLeft)
        for (std::uint32_t id : kCalibrRetry)
            tail += Text(id);
    else
        for (std::uint32_t id : kCalibrExclude)
            tail += Text(id);
    tail += Text(kCalibrCancel);
    const std::string message = Text(kLowQuality) + Text(kOnParameter) + " `" + ParamName(failedK) + "` " +
                                plat::format(tail, view_.ChannelName(failed.channel));
    const int answer = Ask(message, twoLeft);
    if (answer == plat::IDRETRY || answer == plat::IDNO) {
        run_.seconds = 0;
        return kRepeat;
    }
    if (answer != plat::IDYES)
        return kInterrupted;
    failed.state |= kSuspended;
    view_.SetSuspended(failed.channel, 1);
    view_.ClearStatistics(1);
    view_.FillTable(0);
    if (s.calibMarkers != 0)
        view_.InsertMarkerText(ExcludedMarker(failed.channel));
    return position;
}
