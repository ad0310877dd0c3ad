#include "main/location/CLoc3DBase.h"

#include "main/location/LocHitFields.h"

#include <algorithm>
#include <cstdlib>

namespace {
// A hit opens an event only when the block holds everything that may arrive within its
// window: the hits of the last half second wait for the next block.
constexpr std::int64_t kHoldBackUs = 500000;
}

void CLoc3DBase::CalculateAll()
{
    CLocCalc::CalculateAll();
    positions_.clear();
    for (const TAG_LOC_SENSOR3D& s : settings_.Sensors3D)
        positions_.push_back({double(s.x), double(s.y), double(s.z)});
    if (sensorChannels_.size() > sensorCount_)
        sensorChannels_.resize(sensorCount_);
    // A velocity of 0 would divide the window by zero: such a group locates nothing.
    if (!(velocity_ > 0.0) || sensorChannels_.size() < sensorCount_) {
        ready_ = 0;
        return;
    }
    timeWindowUs_ = int(settings_.TypeScale / velocity_);
}

int CLoc3DBase::UpdateMaxChan(std::uint32_t channels)
{
    if (CLocCalc::UpdateMaxChan(channels) == 0)
        return 0;
    for (std::int32_t c : sensorChannels_)
        if (c < 0 || std::uint32_t(c) >= channels)
            return -1;
    return 1;
}

int CLoc3DBase::SetupWindows(int resetMap, int resetAmp)
{
    if (!Setup3DWindow())
        return 0;
    ResetCounters(resetMap, resetAmp);
    return 1;
}

std::int64_t CLoc3DBase::Stamp(const TAG_EV_DATA_OUT& hit)
{
    return std::int64_t(std::int32_t(hit.sec)) * 1000000 + hit.usec;
}

int CLoc3DBase::NextFree(std::size_t sensor, int from) const
{
    const std::int32_t c = sensorChannels_[sensor];
    if (c < 0 || std::uint32_t(c) >= channelCount_)
        return -1;
    for (std::uint32_t i = std::uint32_t(from); i < hitCounts_[std::size_t(c)]; ++i)
        if (LocHit::Mark(hitBuffers_[std::size_t(c)][i]) == LocHit::kMarkNone)
            return int(i);
    return -1;
}

void CLoc3DBase::CarryOver(const std::vector<int>& current, std::int64_t horizon)
{
    std::vector<int> keepFrom(channelCount_, 0);
    for (std::uint32_t c = 0; c < channelCount_; ++c) {
        std::uint32_t i = 0;
        while (i < hitCounts_[c] && EventTime(hitBuffers_[c][i]) <= horizon)
            ++i;
        keepFrom[c] = int(i);
    }
    for (std::size_t s = 0; s < sensorChannels_.size(); ++s) {
        const std::int32_t c = sensorChannels_[s];
        if (c >= 0 && std::uint32_t(c) < channelCount_)
            keepFrom[std::size_t(c)] = int(hitCounts_[std::size_t(c)]);
    }
    for (std::size_t s = 0; s < sensorChannels_.size(); ++s) {
        const std::int32_t c = sensorChannels_[s];
        if (c >= 0 && std::uint32_t(c) < channelCount_ && current[s] >= 0)
            keepFrom[std::size_t(c)] = std::min(keepFrom[std::size_t(c)], current[s]);
    }
    for (std::uint32_t c = 0; c < channelCount_; ++c)
        for (std::uint32_t i = std::uint32_t(keepFrom[c]); i < hitCounts_[c]; ++i)
            LocHit::SetMark(hitBuffers_[c][i], std::uint16_t(LocHit::Mark(hitBuffers_[c][i]) | LocHit::kMarkHeld));
    EndOfBlock(0);
    MoveHeldToFront(keepFrom);
}

void CLoc3DBase::EndOfBlock(int flush)
{
    if (settings_.WriteFile || settings_.RunOnWindowOn || syncView_) {
        WriteLocatedEvents(flush);
        if (sink_)
            sink_->WriteLocatedEvents(flush);
    }
    RefreshWindows();
}

std::int64_t CLoc3DBase::EventTime(const TAG_EV_DATA_OUT& hit) const
{
    return windowOnArrival_ ? Arrival(hit) : Stamp(hit);
}

void CLoc3DBase::MergeEvents(int gate, int flush)
{
    const std::int64_t deadTime = settings_.DeadTimeOn ? std::int64_t(settings_.DeadTimeUs) : 0;
    inEvent_.assign(sensorChannels_.size(), 0);
    const std::size_t S = sensorChannels_.size();
    std::vector<int> current(S, -1);
    std::int64_t newest = 0;
    bool any = false;
    for (std::uint32_t c = 0; c < channelCount_; ++c)
        if (hitCounts_[c] > 0) {
            const std::int64_t t = EventTime(hitBuffers_[c][hitCounts_[c] - 1]);
            newest = any ? std::max(newest, t) : t;
            any = true;
        }
    // Each sensor's current hit's arrival, kept beside it: the merge compares them at every
    // step.
    std::vector<std::int64_t>& arrival = currentArrival_;
    arrival.assign(S, 0);
    for (std::size_t s = 0; s < S; ++s) {
        current[s] = NextFree(s, 0);
        if (current[s] >= 0)
            arrival[s] = Arrival(hitBuffers_[std::size_t(sensorChannels_[s])][std::size_t(current[s])]);
    }

    int state = 0;
    std::int64_t eventStart = 0;
    auto resetEvent = [&] {
        eventSensor_.clear();
        eventHit_.clear();
        eventArrival_.clear();
        std::fill(inEvent_.begin(), inEvent_.end(), 0);
    };
    auto hitOf = [&](std::size_t s) -> const TAG_EV_DATA_OUT& {
        return hitBuffers_[std::size_t(sensorChannels_[s])][std::size_t(current[s])];
    };
    auto add = [&](std::size_t s) {
        inEvent_[s] = 1;
        eventSensor_.push_back(int(s));
        eventHit_.push_back(current[s]);
        eventArrival_.push_back(double(arrival[s] - eventStart));
    };
    auto advance = [&](std::size_t s) {
        current[s] = NextFree(s, current[s] + 1);
        if (current[s] >= 0)
            arrival[s] = Arrival(hitOf(s));
    };
    // Without a dead time, events the merge does not wait for may be located later, several
    // at once; with one, each is closed on its own as before.
    auto closeUnread = [&] {
        if (deadTime == 0)
            DeferEvent(gate);
        else
            CloseEvent(gate);
    };
    resetEvent();
    for (;;) {
        std::size_t X = S;
        for (std::size_t s = 0; s < S; ++s)
            if (current[s] >= 0 && (X == S || arrival[s] < arrival[X]))
                X = s;
        if (X == S)
            break;
        const std::int64_t K = EventTime(hitOf(X));
        if (state == 0) {
            if (!flush && newest - K <= kHoldBackUs) {
                FinishEvents();
                CarryOver(current, K);
                return;
            }
            resetEvent();
            eventStart = K;
            add(X);
            advance(X);
            state = 1;
        } else if (state == 1) {
            if (std::llabs(K - eventStart) <= timeWindowUs_) {
                if (!inEvent_[X])
                    add(X);
                advance(X);
                continue;
            }
            // An accepted event skips the hits stamped up to its window and dead time after
            // its first: its outcome matters only when the hit at hand is one of them (even
            // without a dead time, a hit that rose long enough may be stamped before the
            // event's first).
            const bool steers = eventSensor_.size() > 1 && K - eventStart <= timeWindowUs_ + deadTime;
            const bool located = steers ? CloseEvent(gate) : (closeUnread(), false);
            resetEvent();
            if (located) {
                state = 2;
                advance(X);
            } else {
                state = 0;
            }
        } else {
            if (K - eventStart <= timeWindowUs_ + deadTime)
                advance(X);
            else
                state = 0;
        }
    }
    if (state == 1)
        closeUnread();
    FinishEvents();
    resetEvent();
    EndOfBlock(flush);
    std::fill(hitCounts_.begin(), hitCounts_.end(), 0u);
}
