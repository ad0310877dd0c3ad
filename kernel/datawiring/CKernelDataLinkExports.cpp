// CKernelDataLink: the kernel's exports that reach the data manager, its decoders and its
// alarm sets.
#include "kernel/datawiring/CKernelDataLink.h"

#include "common/TagPreFilterData.h"
#include "kernel/datawiring/CAcqHostLink.h"
#include "kernel/datawiring/CAlarmLink.h"
#include "kernel/datawiring/CRecordDecoderLink.h"
#include "kernel/datawiring/IAcqHardware.h"
#include "kernel/hardware/IDeviceApi.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Stored limits, condition bounds and sums are whole numbers; the cast keeps the wrap of the
// stored arithmetic instead of overflowing.
int WrapToInt(std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); }

} // namespace

// Puts the whole state of one channel back to its default values in a single assignment. A channel
// number the data manager has no state for is ignored.
void CKernelDataLink::ResetChannelData(std::uint32_t channel)
{
    // Held over both lookup and assignment, so the state found cannot be changed by another holder
    // of the lock before it is overwritten.
    std::lock_guard guard(dataMan_->Lock());
    if (ChannelState* state = dataMan_->Channel(channel))
        *state = ChannelState{};
}

void CKernelDataLink::H_RestartOSC(std::uint32_t group)
{
    // The group number travels as the message parameter of the broadcast.
    dataMan_->BroadcastOscRestart(static_cast<plat::Messenger::LParam>(group));
}

// ---- measurement settings ---------------------------------------------------------------------

void CKernelDataLink::D_SetMeasTime(std::uint32_t hours, std::uint32_t minutes)
{
    dataMan_->D_SetMeasTime(hours, minutes);
}

void CKernelDataLink::D_SetUpperLimitTime(std::uint32_t hours, std::uint32_t minutes, std::uint32_t intervalUs)
{
    dataMan_->D_SetUpperLimitTime(hours, minutes, intervalUs);
}

void CKernelDataLink::D_SetRealLimitTime(std::int64_t startSeconds, std::int64_t endSeconds,
                                         std::uint32_t intervalUs)
{
    dataMan_->D_SetRealLimitTime(startSeconds, endSeconds, intervalUs);
}

void CKernelDataLink::D_StartTime(std::int64_t seconds) { dataMan_->D_StartTime(seconds); }

// The array must hold at least four values, since its length is not passed and elements 0 to 3 are
// read. A null pointer leaves the limits as they were.
void CKernelDataLink::D_SetMeasType(const std::uint32_t* limits)
{
    if (limits != nullptr)
        dataMan_->D_SetMeasType(limits[0], limits[1], limits[2], limits[3]);
}

void CKernelDataLink::D_SetIsType(int time, int hits, int counts, int fileSize, int waveforms)
{
    dataMan_->D_SetIsType(time, hits, counts, fileSize, waveforms);
}

void CKernelDataLink::D_SetRepeat(int on) { dataMan_->D_SetRepeat(on); }

void CKernelDataLink::D_SetNumSDO(std::uint32_t count) { dataMan_->D_SetNumSDO(count); }

void CKernelDataLink::D_DontWriteData(int on) { dataMan_->D_DontWriteData(on); }

void CKernelDataLink::D_DontWritePar(int on) { dataMan_->D_DontWritePar(on); }

void CKernelDataLink::D_DontWriteNoise(int on) { dataMan_->D_DontWriteNoise(on); }

void CKernelDataLink::D_DontWriteSDO(int on) { dataMan_->D_DontWriteSDO(on); }

// The switch lives in the host, not in the data manager, and any non-zero value turns it on. It
// sends nothing by itself: D_StartPreFilter reads it later.
void CKernelDataLink::D_UsePrefilter(int on)
{
    if (host_)
        host_->SetUsePrefilter(on != 0);
}

// Hands the settings to the decoder, whose filter is also the source of the device calls. This
// method makes no device call; D_StartPreFilter does that, so new settings need another start to
// reach the hardware. Null settings, or a link without decoders, change nothing.
void CKernelDataLink::D_SetPreFilter(const TAGPreFilterData* settings)
{
    if (settings == nullptr || !decoders_)
        return;
    std::lock_guard guard(dataMan_->Lock());
    decoders_->Decoder().SetPreFilter(*settings);
}

void CKernelDataLink::D_StartPreFilter()
{
    // The constructor sets the host and the decoders together, and only with acquisition hardware,
    // so this one test also covers the pointers sendPreFilter uses unchecked.
    if (host_ && host_->UsePrefilter())
        sendPreFilter();
}

// Turns the decoder's filter settings into device calls, made in the order the filter lists them.
// Precondition: the link has its decoders and acquisition hardware.
void CKernelDataLink::sendPreFilter()
{
    // The list is fetched under the lock into a local vector and worked through after the lock is
    // released, so the device calls do not hold up threads waiting for it.
    std::vector<CPreFilter::HardwareCall> calls;
    {
        std::lock_guard guard(dataMan_->Lock());
        calls = decoders_->Decoder().PreFilter().HardwareCalls();
    }
    IDeviceApi& device = acqHardware_->Device();
    using Kind = CPreFilter::HardwareCall::Kind;
    for (const CPreFilter::HardwareCall& call : calls) {
        switch (call.kind) {
        case Kind::PrmType:
            device.Pelkor_PrefPrmType(kPreFilterKey, call.channel, call.a);
            break;
        case Kind::Mask:
            device.Pelkor_PrefMask(kPreFilterKey, call.channel, call.a);
            break;
        // The flags call takes no channel argument, unlike the other kinds.
        case Kind::Flags:
            device.Pelkor_PrefFlags(kPreFilterKey, call.a);
            break;
        case Kind::PrmRange:
            // An ordinary parameter range is the same for every connection, so one call with the
            // common key is enough.
            if (!call.channelBounds) {
                device.Pelkor_PrefPrmRange(kPreFilterKey, call.channel, call.a, call.b);
                break;
            }
            // A range of channel numbers (from 1): each module hears whether it is inside,
            // as a range of its own module number, or else a range no module number meets.
            for (std::uint32_t ch = 0; ch < acqHardware_->ChannelCount(); ++ch) {
                // Both are filled in by DeviceOfChannel; a channel it finds no device for is
                // skipped and gets no call.
                std::uint32_t deviceId = 0;
                std::uint16_t module = 0;
                if (!acqHardware_->DeviceOfChannel(ch, &deviceId, &module))
                    continue;
                // The loop counts from 0 but the bounds count from 1, hence the added one. The
                // signed 64-bit type lets the number be compared with a negative bound without
                // turning that bound into a huge unsigned value.
                const std::int64_t number = std::int64_t{ch} + 1;
                // A negative upper bound leaves the range open. With bounds 3 and 5, index 2 is
                // number 3 and inside, while index 5 is number 6 and outside; with 3 and -1, index
                // 5 is inside as well.
                const bool inside = number >= call.a && (call.b < 0 || number <= call.b);
                // Both ends of the range get this value: a channel inside on module 2 sends 2 to
                // 2, a channel outside sends 0 to 0.
                const std::int32_t bound = inside ? module : 0;
                // Goes to the channel's own device instead of the common key, because the answer
                // differs from channel to channel.
                device.Pelkor_PrefPrmRange(deviceId, call.channel, bound, bound);
            }
            break;
        }
    }
}

void CKernelDataLink::H_SetDataSize(std::uint32_t size) { dataMan_->H_SetDataSize(size); }

// Kept by the host; without one the call has no effect and reports nothing.
void CKernelDataLink::H_SetTimeQuant(std::uint32_t quantum)
{
    if (host_)
        host_->SetTimeQuant(quantum);
}

void CKernelDataLink::H_SetOscSize(std::uint32_t size)
{
    // The size does not change from here while another thread holds the lock, for instance during
    // a RunLocked change.
    std::lock_guard guard(dataMan_->Lock());
    dataMan_->H_SetOscSize(size);
}

std::uint32_t CKernelDataLink::H_GetOscSize() const { return dataMan_->H_GetOscSize(); }

std::int32_t CKernelDataLink::H_InsertTimeMarker(std::uint32_t marker)
{
    return dataMan_->H_InsertTimeMarker(marker);
}

void CKernelDataLink::H_InsertMarkerText(const std::string& textUtf8, std::uint32_t marker)
{
    dataMan_->H_InsertMarkerText(textUtf8, marker);
}

// ---- data access ------------------------------------------------------------------------------

const double* CKernelDataLink::D_GetAvgAmp(std::uint32_t row) { return dataMan_->D_GetAvgAmp(row); }
const double* CKernelDataLink::D_GetAvgEnergy(std::uint32_t row) { return dataMan_->D_GetAvgEnergy(row); }
const std::uint32_t* CKernelDataLink::D_GetAvgEvents(std::uint32_t row) { return dataMan_->D_GetAvgEvents(row); }
const std::uint32_t* CKernelDataLink::D_GetLostEvents(std::uint32_t row) { return dataMan_->D_GetLostEvents(row); }
const double* CKernelDataLink::D_GetNoiseEvents(std::uint32_t row) { return dataMan_->D_GetNoiseEvents(row); }
const double* CKernelDataLink::D_GetAvgTig(std::uint32_t row) { return dataMan_->D_GetAvgTig(row); }

const std::uint32_t* CKernelDataLink::D_GetAvgRadioPar(std::uint32_t row, int parameter)
{
    // The sign is tested before the cast, as -1 would otherwise become index 4294967295. A
    // negative parameter gives null.
    return parameter < 0 ? nullptr : dataMan_->D_GetAvgRadioPar(row, static_cast<std::uint32_t>(parameter));
}

const double* CKernelDataLink::D_GetAvgParamet(std::uint32_t row, std::uint32_t input)
{
    return dataMan_->D_GetAvgParamet(row, input);
}

const std::uint32_t* CKernelDataLink::D_GetAvgThresh(std::uint32_t row) { return dataMan_->D_GetAvgThresh(row); }
const std::int32_t* CKernelDataLink::D_GetAvgGain(std::uint32_t row) { return dataMan_->D_GetAvgGain(row); }
const std::int16_t* CKernelDataLink::D_GetMaxAmp(std::uint32_t row) { return dataMan_->D_GetMaxAmp(row); }

// Both are two 32-bit values, x then y.
static_assert(sizeof(POINT) == sizeof(AvgPoint));

const POINT* CKernelDataLink::D_GetMaxMaxAmp(std::uint32_t row)
{
    // The pointer is only retyped, not copied, so it refers to the data manager's own values, and
    // a null row stays null. This relies on the layout stated above; the assertion checks the size
    // alone.
    return reinterpret_cast<const POINT*>(dataMan_->D_GetMaxMaxAmp(row));
}

const POINT* CKernelDataLink::D_GetMaxCount(std::uint32_t row)
{
    return reinterpret_cast<const POINT*>(dataMan_->D_GetMaxCount(row));
}

const double* CKernelDataLink::D_GetAvgDuration(std::uint32_t row) { return dataMan_->D_GetAvgDuration(row); }
const double* CKernelDataLink::D_GetAvgRiseTime(std::uint32_t row) { return dataMan_->D_GetAvgRiseTime(row); }

void CKernelDataLink::D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                                    std::uint32_t* exponent)
{
    dataMan_->D_GetAvgParam(cycles, mantissa, measTime, exponent);
}

int CKernelDataLink::D_GetNoiseStatistics(std::uint32_t channel, std::uint16_t packs, float* mean, float* meanDb,
                                          float* deviation, float* deviationDb)
{
    // Held for the whole calculation, so the mean, the deviation and their dB values come from one
    // state of the data.
    std::lock_guard guard(dataMan_->Lock());
    return dataMan_->D_GetNoiseStatistics(channel, packs, mean, meanDb, deviation, deviationDb);
}

const std::int32_t* CKernelDataLink::D_GetServData(std::uint32_t row) { return dataMan_->D_GetServData(row); }
const std::uint32_t* CKernelDataLink::D_GetAvgIntervalNo(std::uint32_t row)
{
    return dataMan_->D_GetAvgIntervalNo(row);
}
double CKernelDataLink::H_GetSValue(std::uint32_t n) { return dataMan_->H_GetSValue(n); }
double CKernelDataLink::H_GetSkValue(std::uint32_t n) { return dataMan_->H_GetSkValue(n); }
// The hits the data file holds: the pulses sum its header gives must not claim more.
std::uint64_t CKernelDataLink::H_GetSumEvents() { return dataMan_->HitsInFile(); }

// Gives out the data manager's own sample pointer and returns the size it reports. A caller that
// wants just the size may pass a null buffer.
std::uint32_t CKernelDataLink::D_GetOSCData(void** buffer)
{
    // Starts as null, so the caller never receives an unset pointer.
    std::int16_t* samples = nullptr;
    const std::uint32_t size = dataMan_->D_GetOSCData(&samples);
    if (buffer != nullptr)
        *buffer = samples;
    return size;
}

// ---- service settings -------------------------------------------------------------------------

int CKernelDataLink::InitServ(std::uint32_t boards, int reset)
{
    // The lock keeps the table in place for GetServiceSettings and SetServiceSettings, which copy
    // from and to it under the same lock.
    std::lock_guard guard(dataMan_->Lock());
    return dataMan_->InitServ(static_cast<std::int32_t>(boards), reset);
}

std::uint16_t CKernelDataLink::GetMaxServ() const { return dataMan_->GetMaxServ(); }

// Copies the service table out as raw bytes, GetMaxServ entries long. Whatever the vector held is
// replaced, and without a table it comes back empty.
void CKernelDataLink::GetServiceSettings(std::vector<std::uint8_t>& out) const
{
    // InitServ may reallocate the table on the start-up worker meanwhile.
    const auto guard = lockData();
    const TAG_SERV_SETTING* table = dataMan_->Service().D_GetServSettings();
    // Table and entry count are read under the same guard, so the length belongs to the table
    // being copied.
    const std::size_t bytes = table != nullptr ? std::size_t{dataMan_->GetMaxServ()} * sizeof(TAG_SERV_SETTING) : 0;
    out.assign(bytes, 0);
    if (bytes != 0)
        std::memcpy(out.data(), table, bytes);
}

// Overwrites the service table in place with raw bytes in the layout GetServiceSettings produces.
// A missing table or null data leaves everything unchanged.
void CKernelDataLink::SetServiceSettings(const std::uint8_t* data, std::size_t size)
{
    const auto guard = lockData();
    TAG_SERV_SETTING* table = dataMan_->Service().D_GetServSettings();
    if (table == nullptr || data == nullptr)
        return;
    // The copy is limited to the shorter of the two. With a table of 4 entries, data for 2
    // replaces entries 0 and 1 and keeps the others, and data for 6 loses its last 2.
    const std::size_t bytes = std::min(size, std::size_t{dataMan_->GetMaxServ()} * sizeof(TAG_SERV_SETTING));
    std::memcpy(table, data, bytes);
}

// Scales a raw service value with the offset and factor of its type: offset 10 and factor 3 turn 5
// into 25. An unknown type or a missing table returns the value unscaled.
int CKernelDataLink::Calc_Serv(int value, std::uint32_t type) const
{
    const TAG_SERV_SETTING* table = dataMan_->Service().D_GetServSettings();
    if (table == nullptr || type >= dataMan_->GetMaxServ())
        return value;
    // The sum is formed in 64 bits and then cut to 32: value 1000000 with factor 3000 and offset 0
    // gives 3000000000, which is returned as -1294967296.
    return WrapToInt(std::int64_t{table[type].offset} + std::int64_t{value} * table[type].factor);
}

int CKernelDataLink::H_IsShowedServ(std::uint32_t type) const { return dataMan_->Service().H_IsShowedServ(type); }

int CKernelDataLink::H_IsShowedServText(std::uint32_t type) const
{
    return dataMan_->Service().H_IsShowedServText(type);
}

std::uint32_t CKernelDataLink::H_GetServColor(std::uint32_t type) const
{
    return dataMan_->Service().H_GetServColor(type);
}

// ---- handler lists and broadcasts -------------------------------------------------------------

std::uint32_t CKernelDataLink::D_RegisterHandler(std::uint32_t list, Handle window, std::uint32_t message)
{
    // List numbers above 255 are turned away with 0 and nothing is registered, so the cast to int
    // cannot produce a negative list.
    return list > 0xFF ? 0 : dataMan_->RegisterHandler(static_cast<int>(list), window, message);
}

void CKernelDataLink::D_UnRegisterHandler(std::uint32_t handle) { dataMan_->UnRegisterHandler(handle); }
void CKernelDataLink::D_UpdateShowChannel() { dataMan_->D_UpdateShowChannel(); }

void CKernelDataLink::D_UpdateShowThresh(std::uint32_t channel)
{
    // The channel number is sent along as the message parameter.
    dataMan_->D_UpdateShowThresh(static_cast<plat::Messenger::LParam>(channel));
}

void CKernelDataLink::D_UpdateColorChannel() { dataMan_->D_UpdateColorChannel(); }
void CKernelDataLink::D_SetColorToAll() { dataMan_->D_SetColorToAll(); }
void CKernelDataLink::D_SetBackColorToAll() { dataMan_->D_SetBackColorToAll(); }

// ---- measurement files and replay -------------------------------------------------------------

void CKernelDataLink::D_SetSDOFilePtr(BinaryFile* file) { dataMan_->D_SetSDOFilePtr(file); }
void CKernelDataLink::D_WriteSdoWave() { dataMan_->D_WriteSdoWave(); }
void CKernelDataLink::D_StopSDO() { dataMan_->D_StopSDO(); }
int CKernelDataLink::D_IsUnsavedData() const { return dataMan_->D_IsUnsavedData(); }
int CKernelDataLink::D_IsUnsavedSDO() const { return dataMan_->D_IsUnsavedSDO(); }

bool CKernelDataLink::D_LoadEndedCut() const { return dataMan_->D_LoadEndedCut(); }

int CKernelDataLink::D_LoadOSC(BinaryFile* file, std::uint64_t position, std::uint32_t samples, int rebuild,
                               int force)
{
    return dataMan_->D_LoadOSC(file, position, samples, rebuild, force);
}

void CKernelDataLink::OnStartSdo() { dataMan_->OnStartSdo(); }

// Browsing a waveform file: the number shown and whether there is one after or before it.
std::uint32_t CKernelDataLink::D_GetSDONum() const { return dataMan_->D_GetSDONum(); }
void CKernelDataLink::D_SetSDONum(std::uint32_t number) { dataMan_->D_SetSDONum(number); }
int CKernelDataLink::D_IsSDONext() const { return dataMan_->D_IsSDONext(); }
void CKernelDataLink::D_SetSDONext(int flag) { dataMan_->D_SetSDONext(flag); }
int CKernelDataLink::D_IsSDOPrev() const { return dataMan_->D_IsSDOPrev(); }
void CKernelDataLink::D_SetSDOPrev(int flag) { dataMan_->D_SetSDOPrev(flag); }
void CKernelDataLink::D_SetSDOSaved() { dataMan_->D_SetSDOSaved(); }
void CKernelDataLink::D_SetDataSaved() { dataMan_->D_SetDataSaved(); }
std::uint32_t CKernelDataLink::D_GetNumSDO() const { return dataMan_->D_GetNumSDO(); }
std::int32_t CKernelDataLink::D_GetSDOGroup() const { return dataMan_->D_GetSDOGroup(); }

// The file is passed on as it is, for this call, without the wrapper that D_SetDataFilePtr keeps
// for the recording file.
int CKernelDataLink::D_WriteEvData(BinaryFile* file) { return dataMan_->D_WriteEvData(file); }

// The location switch says whether the hits go on to location; the content flags which
// stored coordinates the hits keep.
int CKernelDataLink::D_LoadData(BinaryFile* file, int location, int resume,
                                CMarkerTexts* markerTexts, std::uint32_t contentFlags)
{
    return dataMan_->D_LoadData(file, location, resume, markerTexts, contentFlags);
}

int CKernelDataLink::D_UpdatePostWndMassiv(BinaryFile* file, std::uint32_t contentFlags)
{
    return dataMan_->D_UpdatePostWndMassiv(file, contentFlags);
}

int CKernelDataLink::D_LoadLocalData(BinaryFile* file, std::uint32_t contentFlags)
{
    return dataMan_->D_LoadLocalData(file, contentFlags);
}

int CKernelDataLink::H_ReadDataOnPosition(BinaryFile* file, TAG_EV_DATA_OUT* record)
{
    return dataMan_->H_ReadDataOnPosition(file, record);
}

// ---- alarms -----------------------------------------------------------------------------------

int CKernelDataLink::H_UpdateAlarmStorage(std::uint32_t count, const TAG_ALARM* alarms)
{
    // Without the acquisition side there is no storage to fill, and the caller gets 0.
    if (!alarms_)
        return 0;
    // More alarms than an int counts cannot have been handed over whole.
    const int n = count > 0x7FFFFFFFu ? 0 : static_cast<int>(count);
    // The storage counts in int: a count of 5 arrives as 5, while 0x80000000 arrives as 0 instead
    // of a negative number.
    return alarms_->Storage().H_UpdateAlarmStorage(n, alarms);
}

void CKernelDataLink::H_SetSound(int on)
{
    // With no alarms the switch is dropped, not remembered for later.
    if (alarms_)
        alarms_->Storage().H_SetSound(on);
}

int CKernelDataLink::H_AlarmProcessing(const TAG_EV_DATA_OUT* hit, int located)
{
    // The storage takes the hit by reference, so a null hit has to be answered here; it gives 0,
    // as does a link without alarms.
    return alarms_ && hit != nullptr ? alarms_->Storage().H_AlarmProcessing(*hit, located) : 0;
}

int CKernelDataLink::H_CommandProcessing(std::uint32_t code)
{
    // Codes above 0x7FFFFFFF would turn negative in the cast, so they return 0 without reaching
    // the storage.
    return alarms_ && code <= 0x7FFFFFFFu ? alarms_->Storage().H_CommandProcessing(static_cast<int>(code)) : 0;
}
