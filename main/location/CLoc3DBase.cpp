#include "main/location/CLoc3DBase.h"

#include "main/location/LocHitFields.h"

#include <algorithm>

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
        while (i < hitCounts_[c] && Stamp(hitBuffers_[c][i]) <= horizon)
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
    if (sink_ == nullptr)
        return;
    if (settings_.WriteFile || settings_.RunOnWindowOn || syncView_)
        sink_->WriteLocatedEvents(flush);
    sink_->RedrawMaps();
}
