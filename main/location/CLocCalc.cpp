/*
 * Holds one location group's settings and the per-channel hit buffers that the location schemes
 * work on. Configure takes the settings, CalculateAll lists the sensors' channels and sizes the
 * buffers, and for each block PrepareLocStorage appends the kernel's fresh hits to those
 * MoveHeldToFront kept from the block before. hitBuffers_, hitValues_, hitCounts_ and hitCapacity_
 * describe the same hits and have to change together. Run-on counts go to the sink at interval
 * boundaries, and located events go to an output file object that exists only while an output host
 * is set.
 */
#include "main/location/CLocCalc.h"

#include "main/location/CLocOutputFile.h"
#include "main/location/LocFilterFields.h"
#include "main/location/LocHitFields.h"

#include "common/NoValue.h"
#include "common/RoundToInt.h"

#include "platform/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

CLocCalc::CLocCalc(ILocKernel& kernel, ILocGroupSink* sink)
    : kernel_(kernel), sink_(sink), pool_(&plat::WorkerPool::Shared())
{
}

void CLocCalc::Configure(const TAG_LOC_GROUP& group)
{
    const double keptVelocity = velocity_;
    settings_ = group;
    velocity_ = keptVelocity;
    sensorCount_ = group.UsedSensorCount();
    // A linear scheme's cells are the gaps between neighbouring sensors: 4 sensors make 3 cells,
    // and none must give 0 rather than -1.
    cellCount_ = group.SchemeType == LOC_LINEAR ? (sensorCount_ > 0 ? sensorCount_ - 1 : 0)
                                                : group.CellCount;
    // Reads the velocity limits and the tolerance from settings_, which must already hold the new
    // group. A velocity of 0 keeps the one in use before.
    SetVelocity(std::uint32_t(group.VelocityMs));
}

void CLocCalc::SetVelocity(std::uint32_t ms)
{
    if (ms == 0)
        return;
    // Metres per second become millimetres per microsecond: 5000 gives 5.0, so a distance in mm
    // divided by it is a time in µs.
    velocity_ = ms * 0.001;
    velocitySq_ = velocity_ * velocity_;
    const double vMax = settings_.VelocityMaxMs * 0.001, vMin = settings_.VelocityMinMs * 0.001;
    velocityMaxSq_ = vMax * vMax;
    velocityMinSq_ = vMin * vMin;
    residualToleranceSq_ = double(settings_.ResidualToleranceMm) * settings_.ResidualToleranceMm;
}

int CLocCalc::GetVelocityMs() const
{
    // Rounded, as a product that lands just below a whole number would lose 1 if it were cut off.
    return RoundToInt(velocity_ * 1000);
}

void CLocCalc::SetAreas(int on, const std::vector<TAG_LOC_AREA>& areas)
{
    // An empty list changes the switch alone, so it cannot be used to remove the areas.
    settings_.AreasOn = on;
    if (!areas.empty())
        settings_.Areas = areas;
}

int CLocCalc::GetArea(std::uint32_t index, TAG_LOC_AREA* area) const
{
    if (index >= settings_.Areas.size())
        return 0;
    if (area != nullptr)
        *area = settings_.Areas[index];
    return 1;
}

int CLocCalc::GetAreaInfo(std::uint32_t index, std::string* name, std::uint32_t* group) const
{
    if (index >= settings_.Areas.size())
        return 0;
    const TAG_LOC_AREA& area = settings_.Areas[index];
    if (group != nullptr)
        *group = std::uint32_t(area.visualGroup);
    if (name != nullptr)
        *name = AreaDisplayName(area);
    return 1;
}

int CLocCalc::ChooseArea(IAreaChooser& chooser, std::int32_t* index, std::string* name, std::uint32_t* group,
                         const std::vector<std::string>& groupNames,
                         const std::vector<std::uint32_t>& groupIndices) const
{
    // A negative or too large answer leaves index, name and group as the caller had them.
    const int chosen = chooser.ChooseArea(settings_.Areas, *index, groupNames, groupIndices);
    if (chosen < 0 || std::size_t(chosen) >= settings_.Areas.size())
        return 0;
    *index = chosen;
    GetAreaInfo(std::uint32_t(chosen), name, group);
    return 1;
}

void CLocCalc::CalculateAll()
{
    // The order of the settings is kept, so an index into sensorChannels_ is also the sensor's
    // index.
    sensorChannels_.clear();
    if (settings_.UsesSpatialSensors())
        for (const auto& s : settings_.Sensors3D)
            sensorChannels_.push_back(s.channel);
    else
        for (const auto& s : settings_.Sensors)
            sensorChannels_.push_back(s.channel);
    UpdateMaxChan(kernel_.H_GetMaxChannel());
    ready_ = 1;
}

// Starts every channel again with empty buffers; hits held over from the last block are dropped.
// Returns 0 after reporting a failed allocation.
int CLocCalc::UpdateMaxChan(std::uint32_t channels)
{
    channelCount_ = channels;
    blockTimes_.assign(channels, 0);
    intervalCounts_.assign(channels, 0);
    hitCounts_.assign(channels, 0);
    hitCapacity_.assign(channels, 0);
    hitBuffers_.clear();
    hitValues_.clear();
    try {
        hitBuffers_.resize(channels);
        hitValues_.resize(channels);
        for (std::uint32_t c = 0; c < channels; ++c) {
            hitBuffers_[c].resize(kInitialCapacity);
            hitValues_[c].resize(kInitialCapacity);
            // Recorded once both buffers have grown, so the capacity does not promise room that is
            // missing.
            hitCapacity_[c] = kInitialCapacity;
        }
    } catch (const std::bad_alloc&) {
        kernel_.MemFailed("UpdateMaxChan", std::size_t(kInitialCapacity) * (sizeof(TAG_EV_DATA_OUT) + 4));
        return 0;
    }
    return 1;
}

int CLocCalc::SetupWindows(int resetMap, int resetAmp)
{
    return ResetCounters(resetMap, resetAmp);
}

namespace {

TAG_AETIME AddMicros(TAG_AETIME t, std::uint32_t micros)
{
    // 0.7 s plus 2500000 µs: 700000 + 500000 = 1200000, so the seconds grow by 2 and a carry of 1,
    // leaving 200000 µs.
    const std::int64_t usec = std::int64_t(t.usec) + micros % 1000000;
    t.sec += micros / 1000000 + std::uint32_t(usec / 1000000);
    t.usec = std::int32_t(usec % 1000000);
    return t;
}

} // namespace

int CLocCalc::ResetCounters(int, int)
{
    std::fill(intervalCounts_.begin(), intervalCounts_.end(), 0u);
    for (auto& area : settings_.Areas) {
        area.integralValue = 0;
        area.differentialValue = 0;
        area.hitMark = 0;
    }
    // Without the run-on window the interval and its next boundary stay as they are.
    if (!settings_.RunOnWindowOn)
        return 1;
    std::uint32_t cycles = 0, mantissa = 0, measTime = 0, power = 0;
    kernel_.D_GetAvgParam(&cycles, &mantissa, &measTime, &power);
    // The interval is mantissa * 10^-power seconds, in microseconds: mantissa 5 and power 1 give 5
    // * 100000 = 500000. A power above 6 rounds the factor to 0, which PassRunOnBoundaries takes
    // as no interval.
    runOnIntervalUs_ = mantissa * std::uint32_t(RoundToInt(std::pow(10.0, 6.0 - double(power))));
    runOnCapacity_ = cycles;
    nextBoundary_ = AddMicros(measurementStart_, runOnIntervalUs_);
    return sink_ == nullptr || sink_->RestartRunOn() ? 1 : 0;
}

void CLocCalc::StartRunOn(std::uint32_t startSeconds)
{
    // Uses the interval that ResetCounters worked out, so that has to run first.
    nextBoundary_ = AddMicros({startSeconds, 0}, runOnIntervalUs_);
}

void CLocCalc::PassRunOnBoundaries(std::int64_t timeUs)
{
    const std::int64_t boundary = std::int64_t(std::int32_t(nextBoundary_.sec)) * 1000000 + nextBoundary_.usec;
    // The test for 0 also guards the division below.
    if (runOnIntervalUs_ == 0 || timeUs < boundary)
        return;
    // The boundary that was reached counts too, hence the 1: with a boundary at 1.0 s, an interval
    // of 0.5 s and a time of 2.2 s, 1200000 / 500000 + 1 = 3 are passed (1.0, 1.5 and 2.0) and the
    // next is 2.5 s.
    const std::int64_t passed = (timeUs - boundary) / runOnIntervalUs_ + 1;
    // The window's lines hold only so many intervals and drop the rest: a time stamp far past
    // the plot (a damaged record, a clock that jumped) hands it no more points than it keeps.
    const std::int64_t points = std::min<std::int64_t>(passed, std::max<std::uint32_t>(runOnCapacity_, 1));
    if (sink_ != nullptr)
        for (std::int64_t i = 0; i < points; ++i)
            sink_->RunOnValues(intervalCounts_);
    // Moves on by all the boundaries passed, even when fewer points were handed over, so the
    // boundaries keep their even spacing.
    const std::int64_t next = boundary + passed * std::int64_t(runOnIntervalUs_);
    nextBoundary_.sec = std::uint32_t(next / 1000000);
    nextBoundary_.usec = std::int32_t(next % 1000000);
}

bool CLocCalc::EnsureCapacity(std::uint32_t channel, std::uint32_t needed, const char* label)
{
    if (needed <= hitCapacity_[channel])
        return true;
    try {
        // Growing keeps the hits already stored, which PrepareLocStorage relies on for those held
        // over.
        hitBuffers_[channel].resize(needed);
        hitValues_[channel].resize(needed);
    } catch (const std::bad_alloc&) {
        kernel_.MemFailed(label, std::size_t(needed) * (sizeof(TAG_EV_DATA_OUT) + 4));
        return false;
    }
    hitCapacity_[channel] = needed;
    return true;
}

// Returns 0 only when a measured value speaks against the interval; a gate that is off, or a
// missing row for it, lets the interval through.
int CLocCalc::GateResult(std::uint32_t interval)
{
    if (!settings_.GateOn)
        return 1;
    // The element read must be one of the kernel's channels.
    const std::uint32_t element = settings_.GateChannel;
    if (element >= kernel_.H_GetMaxChannel())
        return 1;
    auto converted = [&](const double* values) {
        return RoundToInt(kernel_.Calc_Param(values[element], element, settings_.GateInput));
    };
    const double* now = kernel_.D_GetAvgParamet(interval, settings_.GateInput);
    // The first interval has no predecessor, so its trend is not judged.
    const double* before = interval != 0 ? kernel_.D_GetAvgParamet(interval - 1, settings_.GateInput) : nullptr;
    if (now == nullptr)
        return 1;
    const int g = converted(now);
    // Both limits belong to the allowed range.
    if (g < settings_.GateFrom || g > settings_.GateTo)
        return 0;
    if (before == nullptr)
        return 1;
    const int p = converted(before);
    // Trend 1 refuses a fall and trend 2 a rise; equal values pass both. With trend 1, 40 followed
    // by 38 gives 0, and 40 followed by 40 gives 1.
    if ((settings_.GateTrend == 1 && p > g) || (settings_.GateTrend == 2 && p < g))
        return 0;
    return 1;
}

int CLocCalc::PrepareLocStorage(std::uint32_t interval)
{
    const int gate = GateResult(interval);
    const std::uint32_t kernelChannels = kernel_.H_GetMaxChannel();
    for (std::uint32_t c = 0; c < channelCount_; ++c) {
        // A group that writes a file collects its hits even while the gate is closed; the returned
        // gate still tells the caller so.
        if ((gate || settings_.WriteFile) && c < kernelChannels) {
            std::uint32_t count = 0, valueCount = 0;
            const TAG_EV_DATA_OUT* fresh = kernel_.D_GetEvData(c, &count);
            const std::uint32_t* values = kernel_.D_GetEvPos(c, &valueCount);
            // Makes the copy below an empty one when there are no records.
            if (fresh == nullptr)
                count = 0;
            const std::uint32_t held = hitCounts_[c];
            if (!EnsureCapacity(c, held + count, "PrepareLocStorage"))
                return 0;
            std::copy(fresh, fresh + count, hitBuffers_[c].begin() + held);
            // Hits without a value of their own get 0, so both buffers stay equally long. With 3
            // held and 5 fresh hits, the new ones take places 3 to 7 and the count becomes 8.
            for (std::uint32_t i = 0; i < count; ++i)
                hitValues_[c][held + i] = values != nullptr && i < valueCount ? values[i] : 0;
            hitCounts_[c] = held + count;
        }
        // Runs over the held hits as well: a mark left from the last block would keep them out of
        // this one.
        for (std::uint32_t i = 0; i < hitCounts_[c]; ++i) {
            TAG_EV_DATA_OUT& hit = hitBuffers_[c][i];
            LocHit::SetMark(hit, LocHit::kMarkNone);
            hit.x = hit.y = hit.z = NO_VALUE;
        }
        SortHits(c);
    }
    // Needs the marks cleared and each channel sorted, since it walks the channels in arrival
    // order and sets marks of its own.
    if (settings_.MinGapOn)
        RejectCloseArrivals();
    return gate;
}

void CLocCalc::SortHits(std::uint32_t channel)
{
    const std::uint32_t n = hitCounts_[channel];
    if (n < 2)
        return;
    auto& hits = hitBuffers_[channel];
    // Blocks mostly come in arrival order already.
    bool ascending = true;
    for (std::uint32_t i = 1; i < n && ascending; ++i)
        ascending = Arrival(hits[i - 1]) <= Arrival(hits[i]);
    if (ascending)
        return;
    // A stable sort by arrival gives the order of exchanging only strictly later neighbours.
    std::vector<std::uint32_t> order(n);
    for (std::uint32_t i = 0; i < n; ++i)
        order[i] = i;
    // Indices are sorted instead of hits, so that one order can be applied to hits and values
    // alike.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return Arrival(hits[a]) < Arrival(hits[b]); });
    std::vector<TAG_EV_DATA_OUT> sortedHits(n);
    std::vector<std::uint32_t> sortedValues(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        sortedHits[i] = hits[order[i]];
        sortedValues[i] = hitValues_[channel][order[i]];
    }
    // Copied back rather than swapped in: the sorted vectors hold only n elements, fewer than
    // hitCapacity_ may promise.
    std::copy(sortedHits.begin(), sortedHits.end(), hits.begin());
    std::copy(sortedValues.begin(), sortedValues.end(), hitValues_[channel].begin());
}

// Excludes hits that reach different channels almost together. With a gap of 10 µs and hits at
// 100, 105 and 200 on three channels, the first two are both marked and the third is kept.
void CLocCalc::RejectCloseArrivals()
{
    std::vector<std::uint32_t> next(channelCount_, 0);
    auto hasCurrent = [&](std::uint32_t c) { return next[c] < hitCounts_[c]; };
    for (;;) {
        // channelCount_ stands for no channel found; on equal arrivals the lower channel is the
        // reference.
        std::uint32_t ref = channelCount_;
        for (std::uint32_t c = 0; c < channelCount_; ++c)
            if (hasCurrent(c) && (ref == channelCount_ ||
                                  Arrival(hitBuffers_[c][next[c]]) < Arrival(hitBuffers_[ref][next[ref]])))
                ref = c;
        if (ref == channelCount_)
            return;
        const std::int64_t t = Arrival(hitBuffers_[ref][next[ref]]);
        bool marked = false;
        // Only the current hit of each other channel is compared, so hits of one channel do not
        // exclude each other.
        for (std::uint32_t c = 0; c < channelCount_; ++c) {
            if (c == ref || !hasCurrent(c))
                continue;
            TAG_EV_DATA_OUT& other = hitBuffers_[c][next[c]];
            if (std::llabs(Arrival(other) - t) <= std::int64_t(settings_.MinGapUs)) {
                LocHit::SetMark(other, LocHit::kMarkExcluded);
                ++next[c];
                marked = true;
            }
        }
        if (marked)
            LocHit::SetMark(hitBuffers_[ref][next[ref]], LocHit::kMarkExcluded);
        // The reference moves on whether it was marked or not, which is what brings the loop to
        // its end.
        ++next[ref];
    }
}

bool CLocCalc::CheckAmplitudeSpread(const std::uint16_t* values, int count) const
{
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            // The smaller is taken from the larger, so the unsigned difference cannot wrap.
            const std::uint32_t diff = values[i] > values[j] ? values[i] - values[j] : values[j] - values[i];
            // A difference equal to the limit passes: with a limit of 5, the values 60, 66 and 63
            // fail because of 66 - 60 = 6. Fewer than two values pass as well.
            if (diff > settings_.SpreadLimitDb)
                return false;
        }
    return true;
}

void CLocCalc::ClearBlockTimes()
{
    std::fill(blockTimes_.begin(), blockTimes_.end(), 0);
}

void CLocCalc::MoveHeldToFront(const std::vector<int>& keepFrom)
{
    for (std::uint32_t c = 0; c < channelCount_; ++c) {
        const std::uint32_t from = std::uint32_t(keepFrom[c]);
        // keepFrom may be at most the channel's hit count, or this subtraction wraps. With 8 hits
        // and keepFrom 6, the last 2 move to places 0 and 1.
        const std::uint32_t kept = hitCounts_[c] - from;
        std::copy(hitBuffers_[c].begin() + from, hitBuffers_[c].begin() + hitCounts_[c], hitBuffers_[c].begin());
        std::copy(hitValues_[c].begin() + from, hitValues_[c].begin() + hitCounts_[c], hitValues_[c].begin());
        // Only the held bit is taken off; other marks go along with the hit.
        for (std::uint32_t i = 0; i < kept; ++i)
            LocHit::SetMark(hitBuffers_[c][i], std::uint16_t(LocHit::Mark(hitBuffers_[c][i]) & ~LocHit::kMarkHeld));
        hitCounts_[c] = kept;
    }
}

// Defined here, where CLocOutputFile is a complete type, because destroying output_ needs its
// destructor.
CLocCalc::~CLocCalc() = default;

void CLocCalc::SetOutputHost(ILocOutputHost* host)
{
    // A null host drops the output object, after which the output methods below do nothing.
    output_ = host != nullptr ? std::make_unique<CLocOutputFile>(*this, *host) : nullptr;
}

void CLocCalc::CreateOutputFile(const TAG_MEAS_HEADER& header, const LocFileGeometry& geometry,
                                std::span<const std::filesystem::path> otherOutputs)
{
    // WriteFile is asked only when a file is created; the other calls go to the output object
    // regardless of it.
    if (output_ && settings_.WriteFile)
        output_->Create(header, geometry, otherOutputs);
}

void CLocCalc::HoldIntervalLists(bool hold)
{
    if (output_)
        output_->HoldIntervalLists(hold);
}

void CLocCalc::WriteLocatedEvents(int last)
{
    if (output_)
        output_->WriteLocatedEvents(last);
}

void CLocCalc::RewriteOutputHeader(const TAG_MEAS_HEADER& header)
{
    if (output_)
        output_->Rewrite(header);
}

LocFilterOptions CLocCalc::FilterOptions() const
{
    return GroupFilterOptions(settings_, kernel_.H_GetMaxChannel(), settings_.SchemeType == LOC_3DIM);
}

void CLocCalc::ApplyFilterOptions(const LocFilterOptions& o)
{
    ApplyGroupFilterOptions(settings_, o, settings_.SchemeType == LOC_3DIM);
}
