/*
 * Turns the hits of a group's own channels into counted packs. ProcessData empties the other
 * channels' counts and hands over to the base class's MergeEvents; CloseEvent then judges the pack
 * held in eventSensor_ and eventHit_. An accepted pack has its members marked in the hit buffers,
 * takes the next number from eventCounter_ and goes to the table if there is one. SetupWindows
 * restarts that numbering.
 */
#include "main/location/CLocZonal.h"

#include "main/location/LocHitFields.h"

#include <algorithm>

CLocZonal::CLocZonal(ILocKernel& kernel, ILocGroupSink* sink, ILocTableSink* table)
    : CLoc3DBase(kernel, sink), table_(table)
{
    windowOnArrival_ = true;
}

std::string CLocZonal::TableTitle(int number, const std::string& name)
{
    return std::to_string(number) + ". " + name + " - [Zonary]";
}

std::string CLocZonal::RunOnTitle(int number, const std::string& name)
{
    return std::to_string(number) + ". " + name + " - Selected AE pack run-on / Time, s";
}

int CLocZonal::MinimumPack() const { return std::max(2, int(settings_.SensorImageSize)); }

void CLocZonal::CalculateAll()
{
    CLoc3DBase::CalculateAll();
    if (table_)
        table_->PrepareStorages(sensorCount_, sensorChannels_, MinimumPack() == 2);
}

int CLocZonal::SetupWindows(int, int)
{
    // Numbering restarts at 1 even when the table then refuses its channels and the set-up returns
    // 0.
    eventCounter_ = 1;
    if (table_ && !table_->RefreshChannels())
        return 0;
    ResetCounters(1, 1);
    return 1;
}

void CLocZonal::ProcessData(std::uint32_t, int flush, int)
{
    if (!ready_)
        return;
    const int gate = PrepareLocStorage(0);
    // Only the group's own channels take part; the others keep nothing.
    std::vector<char> own(channelCount_, 0);
    for (std::int32_t c : sensorChannels_)
        if (c >= 0 && std::uint32_t(c) < channelCount_)
            own[std::size_t(c)] = 1;
    for (std::uint32_t c = 0; c < channelCount_; ++c)
        if (!own[c])
            hitCounts_[c] = 0;
    MergeEvents(gate, flush);
}

bool CLocZonal::CheckAmplitudeOrder(const std::vector<int>& sensors, const std::vector<int>& hits) const
{
    const std::size_t m = std::min(sensors.size(), std::size_t(MinimumPack()));
    double previous = 0;
    // Equal levels pass and members past the minimum pack are ignored: with a minimum of 3, levels
    // 70, 64, 64, 80 pass, while 60, 61 fail at the second.
    for (std::size_t i = 0; i < m; ++i) {
        const TAG_EV_DATA_OUT& h = hitBuffers_[std::size_t(sensorChannels_[std::size_t(sensors[i])])][std::size_t(hits[i])];
        const double db = kernel_.Calc_Exact_Amp_dB(h.amplitude, std::uint32_t(sensorChannels_[std::size_t(sensors[i])]), h.gain);
        if (i > 0 && db > previous)
            return false;
        previous = db;
    }
    return true;
}

bool CLocZonal::CloseEvent(int gate)
{
    if (int(eventSensor_.size()) < MinimumPack() || !gate)
        return false;
    if (settings_.AmpCheckOn && !CheckAmplitudeOrder(eventSensor_, eventHit_))
        return false;
    for (std::size_t i = 0; i < eventSensor_.size(); ++i) {
        TAG_EV_DATA_OUT& h = hitBuffers_[std::size_t(sensorChannels_[std::size_t(eventSensor_[i])])][std::size_t(eventHit_[i])];
        LocHit::SetMark(h, LocHit::kMarkLocated);
        // The float field holds the number's bits, not its value, so a reader must bit_cast it
        // back: pack 1 reads as about 1.4e-45 when taken as a float.
        h.x = std::bit_cast<float>(eventCounter_);
    }
    ++eventCounter_;
    if (table_)
        table_->CountHit(eventSensor_);
    return true;
}
