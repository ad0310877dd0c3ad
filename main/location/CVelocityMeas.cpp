/*
 * Pairs the hits of two channels in time and turns the delay between them into a velocity or a
 * distance for the histogram. UpdateResult has to run before ProcessInterval, because it derives
 * the coincidence window the pairing uses and clears the dead times. ProcessInterval then fetches
 * both channels' hits from the kernel and hands them to MatchHits, which filters the pairs and
 * passes their values to the sink. The dead times in blockedUntil_ carry over from one interval to
 * the next. Without a sink the pairing still runs, but nothing is shown.
 */
#include "main/location/CVelocityMeas.h"

#include "common/AeTimeCompare.h"
#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Holds a 64-bit result at the ends of the 32-bit range: a lower bound of -2147483648 negated is
// 2147483648, one too many, and comes back as 2147483647.
std::int32_t Clamped32(std::int64_t value)
{
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace

CVelocityMeas::CVelocityMeas(ILocKernel& kernel, IVelocitySink* sink, const VelocityScheme& scheme)
    : kernel_(kernel), sink_(sink), scheme_(scheme)
{
    // Distance mode has no attenuation histogram.
    if (scheme_.mode != 0)
        scheme_.attenuationWindowOn = 0;
    ResizeChannels();
}

std::string CVelocityMeas::HistogramTitle(int mode)
{
    return mode == 0 ? "Velocity Measurement Histogram N/Velocity, m/s" : "Distance Measurement Histogram N/Distance, mm";
}

// Takes the kernel's current channel count and drops the dead times still running. ProcessInterval
// uses this size as its channel limit, so a channel beyond it is not counted until the table is
// resized.
void CVelocityMeas::ResizeChannels() { blockedUntil_.assign(kernel_.H_GetMaxChannel(), 0); }

std::vector<std::uint8_t> CVelocityMeas::PageConfig(IVelocitySink::Window window, std::int32_t page) const
{
    return sink_ != nullptr ? sink_->PageConfig(window, page) : std::vector<std::uint8_t>{};
}

void CVelocityMeas::SetPageConfig(IVelocitySink::Window window, const std::vector<std::uint8_t>& state,
                                  std::int32_t page)
{
    if (sink_ != nullptr)
        sink_->SetPageConfig(window, state, page);
}

void CVelocityMeas::SetPageCount(std::uint32_t count)
{
    if (sink_ != nullptr)
        sink_->SetPageCount(count);
}

void CVelocityMeas::Layout(std::int32_t page, bool restored, IVelocitySink::Window window)
{
    if (sink_ != nullptr)
        sink_->ShowOnlyOnPage(window, page, restored);
}

void CVelocityMeas::CloseWindows()
{
    if (sink_ != nullptr)
        sink_->CloseWindows();
    // The windows are gone: nothing is shown or counted in them from now on.
    sink_ = nullptr;
    // With this off, MatchHits fetches amplitudes for the amplitude check alone.
    scheme_.attenuationWindowOn = 0;
}

bool CVelocityMeas::Usable() const
{
    return scheme_.d != 0 && (scheme_.mode != 0 || scheme_.lowerBound != 0);
}

int CVelocityMeas::UpdateResult(int reset)
{
    // The longest delay in µs that can still give a value within the bounds. Velocity mode: 1000
    // mm at a lower bound of 1000 m/s gives 1000 µs. Distance mode: an upper bound of 6000 mm at
    // 3000 m/s gives 2000 µs. An unusable scheme keeps 0.
    windowUs_ = 0;
    if (Usable())
        windowUs_ = scheme_.mode == 0 ? RoundToInt(1000.0 * scheme_.d / scheme_.lowerBound)
                                      : RoundToInt(1000.0 * scheme_.upperBound / scheme_.d);
    if (sink_) {
        // Bounds far apart, or at the ends of the range, give the widest histogram there is.
        const IVelocitySink::Layout histogram{Clamped32(std::int64_t(scheme_.upperBound) - scheme_.lowerBound),
                                              Clamped32(-std::int64_t(scheme_.lowerBound)), scheme_.bars, 0,
                                              scheme_.channelA, scheme_.channelB};
        if (!sink_->SetupHistogram(IVelocitySink::kHistogram, histogram, reset))
            return 0;
        if (scheme_.attenuationWindowOn) {
            const IVelocitySink::Layout attenuation{50, 0, scheme_.bars, 1, scheme_.channelA, scheme_.channelB};
            if (!sink_->SetupHistogram(IVelocitySink::kAttenuation, attenuation, reset))
                return 0;
        }
    }
    // A failed layout returns above, so the old dead times then stay in place.
    std::fill(blockedUntil_.begin(), blockedUntil_.end(), 0);
    return 1;
}

std::int64_t CVelocityMeas::Arrival(const TAG_EV_DATA_OUT& hit) const
{
    // Widened before the multiplication: from 2148 s on, the microseconds no longer fit 32 bits.
    std::int64_t t = std::int64_t(std::int32_t(hit.sec)) * 1000000 + hit.usec;
    if (scheme_.timeReference == 1)
        t += hit.riseTime;
    return t;
}

void CVelocityMeas::ProcessInterval()
{
    const std::uint32_t n = std::uint32_t(blockedUntil_.size());
    const std::int32_t a = scheme_.channelA, b = scheme_.channelB;
    if (!Usable() || a < 0 || b < 0 || std::uint32_t(a) >= n || std::uint32_t(b) >= n)
        return;
    std::uint32_t countA = 0, countB = 0;
    const TAG_EV_DATA_OUT* hitsA = kernel_.D_GetEvData(std::uint32_t(a), &countA);
    const TAG_EV_DATA_OUT* hitsB = kernel_.D_GetEvData(std::uint32_t(b), &countB);
    if (hitsA == nullptr || hitsB == nullptr || countA == 0 || countB == 0)
        return;
    // The shorter list drives the outer loop, A's when the counts are equal. The last argument
    // tells MatchHits which one it is: 1 for A's hits, 2 for B's.
    if (countB < countA)
        MatchHits(hitsB, countB, hitsA, countA, 2);
    else
        MatchHits(hitsA, countA, hitsB, countB, 1);
    if (sink_)
        sink_->Repaint();
}

void CVelocityMeas::MatchHits(const TAG_EV_DATA_OUT* first, std::uint32_t firstCount, const TAG_EV_DATA_OUT* second,
                              std::uint32_t secondCount, int order)
{
    const bool dead = scheme_.deadTimeOn != 0;
    const bool idle = kernel_.GetSystemState() == 0;
    // The end of the dead time is included: blocked until 2500 µs, a hit at 2500 is passed over
    // and one at 2501 counts.
    auto blocked = [&](const TAG_EV_DATA_OUT& h) {
        return dead && h.channel < blockedUntil_.size() && Arrival(h) <= blockedUntil_[h.channel];
    };
    std::uint32_t cursor = 0;
    for (std::uint32_t f = 0; f < firstCount; ++f) {
        const TAG_EV_DATA_OUT& F = first[f];
        if (blocked(F))
            continue;
        for (std::uint32_t s = cursor; s < secondCount; ++s) {
            const TAG_EV_DATA_OUT& S = second[s];
            if (blocked(S))
                continue;
            std::int64_t dt = 0;
            // A negative bound can make the window negative; it then counts as 0.
            const int within =
                AeTimeDiffWithin(F, S, scheme_.timeReference == 1, std::uint32_t(std::max(0, windowUs_)), &dt);
            if (!within) {
                // dt is used as F's time less S's. Outside the window, a negative dt means S is
                // already too late, and with hits in time order so are those after it; a positive
                // one means S is too early and the next is tried.
                if (dt < 0)
                    break;
                continue;
            }
            // Moved before the checks below, so a hit once found within the window is not offered
            // to a later F, even if this pair is rejected.
            cursor = s + 1;
            // Makes dt B's time less A's in both orders, so a positive one means A was hit first.
            if (order == 1)
                dt = -dt;
            if (dt < 0)
                continue;
            if (dt == 0)
                break;
            // 1000 mm in 200 µs is 5000 m/s; 5000 m/s over 200 µs is 1000 mm.
            const double v = scheme_.mode == 0 ? double(scheme_.d) * 1000.0 / double(dt)
                                               : double(scheme_.d) * double(dt) * 0.001;
            // Compared before it is made an integer: a far distance over a short time gives a
            // value no integer holds, and it lies beyond the bounds anyway.
            const double whole = std::trunc(v);
            if (!(whole >= scheme_.lowerBound && whole <= scheme_.upperBound))
                break;
            const std::int32_t value = std::int32_t(whole);
            const TAG_EV_DATA_OUT& A = order == 1 ? F : S;
            const TAG_EV_DATA_OUT& B = order == 1 ? S : F;
            std::uint32_t positions[2] = {};
            const std::uint32_t* pairPositions = nullptr;
            if (idle) {
                std::uint32_t na = 0, nb = 0;
                const std::uint32_t* pa = kernel_.D_GetEvPos(A.channel, &na);
                const std::uint32_t* pb = kernel_.D_GetEvPos(B.channel, &nb);
                // f and s index the channels' own hit lists, so they also index the position
                // lists; if either falls outside, the pair goes out without positions.
                const std::uint32_t ia = std::uint32_t(order == 1 ? f : s), ib = std::uint32_t(order == 1 ? s : f);
                if (pa && pb && ia < na && ib < nb) {
                    positions[0] = pa[ia];
                    positions[1] = pb[ib];
                    pairPositions = positions;
                }
            }
            if (scheme_.attenuationWindowOn || scheme_.ampCheckOn) {
                const double ampA = kernel_.Calc_Exact_Amp_dB(A.amplitude, A.channel, A.gain);
                const double ampB = kernel_.Calc_Exact_Amp_dB(B.amplitude, B.channel, B.gain);
                // With a limit of 6 dB and A at 60 dB, B passes at 66 dB and is dropped at 67 dB.
                if (scheme_.ampCheckOn && ampB - scheme_.ampCheckDb > ampA)
                    break;
                if (scheme_.attenuationWindowOn && sink_) {
                    // A B louder than A gives 0, not a negative attenuation. 80 dB at A and 70 dB
                    // at B over 2000 mm give 5000, in thousandths of a dB per metre.
                    const double top = std::max(ampA, ampB);
                    sink_->AddValue(IVelocitySink::kAttenuation, RoundToInt((top - ampB) * 1000000.0 / scheme_.d),
                                    pairPositions);
                }
            }
            if (sink_)
                sink_->AddValue(IVelocitySink::kHistogram, value, pairPositions);
            // Only a pair that was counted starts the dead time, on both channels and from each
            // hit's own arrival.
            if (dead) {
                if (A.channel < blockedUntil_.size())
                    blockedUntil_[A.channel] = Arrival(A) + scheme_.deadTimeUs;
                if (B.channel < blockedUntil_.size())
                    blockedUntil_[B.channel] = Arrival(B) + scheme_.deadTimeUs;
            }
            break;
        }
    }
}

void CVelocityMeas::UpdateOscVelocity(const TAG_AETIME& a, const TAG_AETIME& b)
{
    if ((a.sec == 0 && a.usec == 0) || (b.sec == 0 && b.usec == 0))
        return;
    const std::int64_t dt = (std::int64_t(std::int32_t(b.sec)) * 1000000 + b.usec) -
                            (std::int64_t(std::int32_t(a.sec)) * 1000000 + a.usec);
    // Stays 0 in distance mode and when B's arrival is not after A's, which clears the readout; an
    // unset stamp returned above and leaves the readout as it was.
    std::uint32_t value = 0;
    // The readout shows a signed velocity: one beyond it shows its largest.
    if (scheme_.mode == 0 && dt > 0)
        value = std::uint32_t(std::min(std::trunc(double(scheme_.d) * 1000.0 / double(dt)),
                                       double(std::numeric_limits<std::int32_t>::max())));
    if (sink_)
        sink_->ShowOscVelocity(value);
}
