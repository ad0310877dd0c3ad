/*
 * Merges the members' stored hits in time order and cuts the stream into packs. ProcessData keeps
 * taking the earliest free hit of all members and runs it through three states: no pack, pack open
 * and dead time. A finished pack is checked for size, gate and amplitudes and offered to the sink,
 * and its stored hits are marked if it is taken. Finally the sink sees the storage, and what is
 * done with is erased, so that only waiting hits carry over to the next call.
 */
#include "main/calibration/CCalibrPackDetector.h"

#include "main/calibration/ICalibrKernel.h"

#include "common/AeTimeCompare.h"
#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CCalibrPackDetector::Params CCalibrPackDetector::FromSettings(const TAG_CLB_SETTINGS& s)
{
    Params p;
    const double velocity = std::max(std::uint32_t(s.velocity), 1u);
    // A distance of 1500 at a velocity of 3000 gives 500 µs.
    p.maxDelay = std::uint32_t(std::max(0, RoundToInt(double(s.maxDistance) * 1000.0 / velocity)));
    // The emitter's own hit counts too: 2 receivers need 3 hits.
    p.minHits = s.minReceivers + 1;
    // The top bit is the switch and the other 31 hold the time: 0x800003E8 gives 1000 µs,
    // 0x000003E8 gives 0.
    p.deadTime = (s.deadTime & 0x80000000u) != 0 ? s.deadTime & 0x7FFFFFFFu : 0;
    p.minStartAmp = s.minStartAmp;
    p.moduleEmission = s.moduleEmission != 0;
    p.ampCriterion = s.ampCriterionOn != 0;
    p.ampTolerance = s.ampTolerance;
    p.timeOnMaximum = s.timeOnMaximum != 0;
    return p;
}

CCalibrPackDetector::CCalibrPackDetector(const ICalibrKernel& kernel, Params params)
    : kernel_(kernel)
    , params_(params)
{
}

TAG_AETIME CCalibrPackDetector::TimeOf(const TAG_EV_DATA_OUT& hit) const
{
    TAG_AETIME t{hit.sec, std::int32_t(hit.usec)};
    if (params_.timeOnMaximum)
        t.usec += std::int32_t(hit.riseTime);
    return t;
}

double CCalibrPackDetector::AmpDb(const TAG_EV_DATA_OUT& hit) const
{
    return kernel_.Calc_Exact_Amp_dB(hit.amplitude, hit.channel, hit.gain);
}

std::uint32_t CCalibrPackDetector::PackNumberOf(const TAG_EV_DATA_OUT& hit)
{
    std::uint32_t number = 0;
    // Copies the bytes as ProcessData put them into x, without converting the value; they are a
    // pack number only in a marked hit.
    std::memcpy(&number, &hit.x, sizeof number);
    return number;
}

bool CCalibrPackDetector::CheckPackAmplitudes(const std::vector<const TAG_EV_DATA_OUT*>& pack) const
{
    if (pack.size() < 2)
        return true;
    std::vector<double> a;
    for (const TAG_EV_DATA_OUT* hit : pack)
        a.push_back(AmpDb(*hit));
    if (a[0] == 0) // a module's own emission carries no amplitude
        a[0] = a[1];
    const double tolerance = std::abs(double(params_.ampTolerance));
    // Each hit is compared with the one before it, and only a rise beyond the tolerance fails: 80,
    // 60, 63 dB passes with a tolerance of 3 and fails with 2.
    for (std::size_t i = 1; i < a.size(); ++i)
        if (a[i] > a[i - 1] + tolerance)
            return false;
    return true;
}

void CCalibrPackDetector::ProcessData(std::vector<std::vector<TAG_EV_DATA_OUT>>& storage,
                                      const std::vector<bool>& emits, bool flush, bool gateOpen, bool viewOne,
                                      const Sink& sink)
{
    const std::size_t n = storage.size();
    constexpr std::size_t kNone = SIZE_MAX;

    // The newest stored time, and each member's first free hit.
    TAG_AETIME newest{0, 0};
    bool any = false;
    std::vector<std::size_t> pending(n, kNone);
    for (std::size_t m = 0; m < n; ++m) {
        if (!storage[m].empty()) {
            const TAG_AETIME last = TimeOf(storage[m].back());
            if (!any || AeTimeAfter(last, newest))
                newest = last;
            any = true;
        }
        for (std::size_t i = 0; i < storage[m].size(); ++i)
            if ((storage[m][i].reserved3 & kInPack) == 0) {
                pending[m] = i;
                break;
            }
    }
    // Steps to the member's next unmarked hit, or to kNone when there is none left.
    auto consume = [&](std::size_t m) {
        std::size_t i = pending[m] + 1;
        while (i < storage[m].size() && (storage[m][i].reserved3 & kInPack) != 0)
            ++i;
        pending[m] = i < storage[m].size() ? i : kNone;
    };

    struct Member {
        std::size_t member, hit;
    };
    std::vector<Member> pack;
    std::vector<bool> inPack(n, false);
    int state = 0; // 0 none, 1 open, 2 dead time
    TAG_AETIME t1{0, 0}, t{0, 0};
    std::uint32_t count = 0;

    auto endPack = [&] {
        bool took = false;
        std::vector<const TAG_EV_DATA_OUT*> hits;
        for (const Member& p : pack)
            hits.push_back(&storage[p.member][p.hit]);
        // count leaves out the hit that opened the pack, hence the + 1.
        const bool enough = count + 1 >= params_.minHits || (viewOne && count >= 1);
        if (enough && gateOpen && (!params_.ampCriterion || CheckPackAmplitudes(hits))) {
            // The sink works on copies, so nothing it writes there reaches the stored hits.
            std::vector<TAG_EV_DATA_OUT> buffer;
            for (const TAG_EV_DATA_OUT* hit : hits)
                buffer.push_back(*hit);
            took = sink.addPack && sink.addPack(buffer.data(), count + 1, flush ? 1 : 0) != 0;
            if (took) {
                const std::uint32_t number = sink.packNumber ? sink.packNumber() : 0;
                for (const Member& p : pack) {
                    TAG_EV_DATA_OUT& hit = storage[p.member][p.hit];
                    hit.reserved3 = kInPack;
                    std::memcpy(&hit.x, &number, sizeof number);
                }
            }
        }
        std::fill(inPack.begin(), inPack.end(), false);
        pack.clear();
        // Dead time follows only a taken pack with at least one joined hit, and is measured from
        // its first hit: with a delay of 500 and a dead time of 1000, hits up to 1500 µs after t1
        // are dropped.
        const bool dead = count >= 1 && took && AeTimeDiffAbs(t1, t) <= params_.maxDelay + params_.deadTime;
        state = dead ? 2 : 0;
        count = 0;
    };

    while (true) {
        std::size_t m = kNone;
        for (std::size_t k = 0; k < n; ++k)
            if (pending[k] != kNone &&
                (m == kNone || AeTimeAfter(TimeOf(storage[m][pending[m]]), TimeOf(storage[k][pending[k]]))))
                m = k;
        if (m == kNone) {
            if (state == 1)
                endPack();
            break;
        }
        const TAG_EV_DATA_OUT& hit = storage[m][pending[m]];
        t = TimeOf(hit);
        if (state == 0) {
            // Tested only while no pack is open, because hits that would join this one may not be
            // stored yet. With the newest hit at 10.0 s, one at 9.6 s waits and one at 9.4 s is
            // worked on.
            if (!flush && AeTimeDiffAbs(newest, t) <= kWaitForMore)
                break;
            // With module emission on, only a hit of amplitude 0 can open a pack.
            const bool opens = m < emits.size() && emits[m] && (!params_.moduleEmission || hit.amplitude == 0) &&
                               AmpDb(hit) >= params_.minStartAmp;
            if (opens) {
                pack = {{m, pending[m]}};
                inPack[m] = true;
                t1 = t;
                count = 0;
                state = 1;
            }
            consume(m);
        } else if (state == 1) {
            if (AeTimeDiffAbs(t1, t) <= params_.maxDelay) {
                if (!inPack[m]) {
                    pack.push_back({m, pending[m]});
                    inPack[m] = true;
                    ++count;
                }
                consume(m);
            } else {
                // The hit is not consumed: the next turn looks at it again in the new state, so it
                // can open the following pack. The same holds when the dead time ends below.
                endPack();
            }
        } else if (AeTimeDiffAbs(t1, t) > params_.maxDelay + params_.deadTime) {
            state = 0;
        } else {
            consume(m);
        }
    }

    // Must come before the erasing, since keepFrom indexes the storage as it stands now.
    if (sink.stored) {
        std::vector<std::size_t> keepFrom(n);
        for (std::size_t m = 0; m < n; ++m)
            keepFrom[m] = pending[m] == kNone ? storage[m].size() : pending[m];
        sink.stored(storage, keepFrom);
    }
    // What waits for the next call moves to the front; everything before it goes.
    for (std::size_t m = 0; m < n; ++m) {
        std::vector<TAG_EV_DATA_OUT>& hits = storage[m];
        if (pending[m] == kNone) {
            hits.clear();
            continue;
        }
        hits.erase(hits.begin(), hits.begin() + std::ptrdiff_t(pending[m]));
    }
}
