#include "kernel/datawiring/CAlarmLink.h"

#include "kernel/alarms/AlarmBatch.h"
#include "kernel/core/CKernel.h"
#include "kernel/strings/LumbraStrings.h"
#include "kernel/data/CDataMan.h"
#include "kernel/datawiring/IAcqHardware.h"

#include <algorithm>

namespace {

constexpr const char* kLogSource = "DATAMAN:";
// A batch goes out once it holds this many words, so that a block full of alarms never
// keeps the frame waiting long nor grows without bound.
constexpr std::size_t kBatchWords = 16384;

} // namespace

CAlarmLink::CAlarmLink(const Parts& parts)
    : dm_(*parts.dataMan), kernel_(*parts.kernel), hardware_(*parts.hardware), systemState_(parts.systemState),
      storage_(*this, *parts.conversions, *parts.player, lumbraStrings())
{
}

CAlarmLink::~CAlarmLink() = default;

void CAlarmLink::OnAlarmCycleEnd() { storage_.OnCycleEnd(*this); }

// ---- a block's pictures and markers in one send ---------------------------------------------

void CAlarmLink::BeginAlarmBlock()
{
    gathering_ = std::this_thread::get_id();
    if (gathered_.size() < 2)
        startBatch();
}

// The batch is gathered as the block it is sent as: its head (the batch's alarm number and
// word count) first, then the notifications.
void CAlarmLink::startBatch()
{
    gathered_.assign({alarm_batch::kAlarmBatch, 2});
}

void CAlarmLink::EndAlarmBlock()
{
    DeliverAlarms();
    gathering_ = std::thread::id();
}

void CAlarmLink::DeliverAlarms()
{
    if (gathering_.load() != std::this_thread::get_id() || gathered_.size() <= 2)
        return;
    // Only this thread touches the batch, and it waits in the send: the batch goes out as it
    // stands and keeps its capacity for the next one.
    gathered_[1] = static_cast<std::uint32_t>(gathered_.size());
    {
        DataManLock::Release release(dm_.Lock());
        kernel_.N_SendAlarmBlock(gathered_);
    }
    startBatch();
}

bool CAlarmLink::gather(std::uint32_t code, unsigned alarm, const std::vector<std::uint32_t>* items)
{
    if (gathering_.load() != std::this_thread::get_id())
        return false;
    const std::size_t n = items != nullptr ? items->size() : 0;
    // Room for a whole batch at once: growing it for each of thousands of markers would cost
    // the data thread more than the tests that fired them.
    if (gathered_.capacity() < kBatchWords)
        gathered_.reserve(2 * kBatchWords);
    gathered_.push_back(code);
    gathered_.push_back(alarm);
    gathered_.push_back(static_cast<std::uint32_t>(n + 2));
    if (items != nullptr)
        gathered_.insert(gathered_.end(), items->begin(), items->end());
    if (gathered_.size() >= kBatchWords)
        DeliverAlarms();
    return true;
}

// ---- IAlarmNotify ---------------------------------------------------------------------------

void CAlarmLink::N_SendLDPicture(unsigned alarm, const std::vector<std::uint32_t>* items)
{
    if (gather(alarm_batch::kPictureCode, alarm, items))
        return;
    DataManLock::Release release(dm_.Lock());
    kernel_.N_SendLDPicture(alarm, items);
}

void CAlarmLink::N_SendAlarmMarker(unsigned alarm, const std::vector<std::uint32_t>* items)
{
    if (gather(alarm_batch::kMarkerCode, alarm, items))
        return;
    DataManLock::Release release(dm_.Lock());
    kernel_.N_SendAlarmMarker(alarm, items);
}

int CAlarmLink::GetSystemState() const { return systemState_ ? systemState_() : 0; }

void CAlarmLink::Log(const std::string& textUtf8)
{
    DataManLock::Release release(dm_.Lock());
    kernel_.L_DirectMsg(kLogSource, textUtf8, 1);
}

int CAlarmLink::MemFailed(const std::string& label, std::size_t bytes)
{
    DataManLock::Release release(dm_.Lock());
    return kernel_.MemFailed(label, bytes);
}

// ---- IAlarmIntervalValues -------------------------------------------------------------------
// Read afresh at every call: between two channels the main frame may have handled a picture
// or a marker and the storages may have been rebuilt.

std::uint32_t CAlarmLink::ChannelCount() const
{
    return std::min(dm_.Averages().Channels(), dm_.ChannelCount());
}

double CAlarmLink::Events(std::uint32_t channel) const
{
    const std::uint32_t* events = dm_.D_GetAvgEvents(dm_.Averages().FillRow());
    return events != nullptr && channel < dm_.Averages().Channels() ? events[channel] : 0.0;
}

double CAlarmLink::TotalEvents() const
{
    const std::uint32_t* events = dm_.D_GetAvgEvents(dm_.Averages().FillRow());
    double total = 0;
    for (std::uint32_t ch = 0; events != nullptr && ch < dm_.Averages().Channels(); ++ch)
        total += events[ch];
    return total;
}

double CAlarmLink::NoiseDb(std::uint32_t channel) const
{
    const double* noise = dm_.D_GetNoiseEvents(dm_.Averages().FillRow());
    if (noise == nullptr || channel >= dm_.Averages().Channels())
        return 0.0;
    return hardware_.AmplitudeDb(noise[channel], channel, hardware_.BaseGain(channel));
}

double CAlarmLink::ActiveIntervals(std::uint32_t channel) const
{
    const CAvgStorage::AlarmInputs* in = dm_.Averages().Alarm(channel);
    return in != nullptr ? in->consecutive : 0.0;
}

double CAlarmLink::Energy(std::uint32_t channel) const
{
    const CAvgStorage::AlarmInputs* in = dm_.Averages().Alarm(channel);
    return in != nullptr ? hardware_.EnergyValue(in->energy, channel, hardware_.BaseGain(channel)) : 0.0;
}

double CAlarmLink::TigSum(std::uint32_t channel) const
{
    const CAvgStorage::AlarmInputs* in = dm_.Averages().Alarm(channel);
    return in != nullptr ? in->tigSum : 0.0;
}

double CAlarmLink::Rate(std::uint32_t channel) const
{
    const CAvgStorage::AlarmInputs* in = dm_.Averages().Alarm(channel);
    return in != nullptr ? in->rate : 0.0;
}

double CAlarmLink::Parametric(std::uint32_t channel, int input) const
{
    if (input < 0 || channel >= dm_.Averages().Channels())
        return 0.0;
    const double* values = dm_.D_GetAvgParamet(dm_.Averages().FillRow(), static_cast<std::uint32_t>(input));
    return values != nullptr ? hardware_.Parametric(values[channel], channel, static_cast<std::uint32_t>(input)) : 0.0;
}

std::uint32_t CAlarmLink::FlagWord() const { return static_cast<std::uint32_t>(kernel_.m_nCalibrFlags.load()); }
