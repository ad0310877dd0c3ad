/*
 * Passes calls both ways between the kernel and the data manager: the kernel's requests go on to
 * CDataMan, and what the data manager, its oscillogram side and its file replay ask is answered
 * from the kernel's members and methods. The constructor wires this up in order: gateway, data
 * manager, then, given acquisition hardware, the host link, decoders and alarms, which are joined
 * to each other by raw pointers. This object owns those parts, so member order decides how long
 * the pointers stay good. Kernel flags are loaded anew at each question, so no answer is cached
 * here.
 */
#include "kernel/datalink/CKernelDataLink.h"

#include "kernel/CKernel.h"
#include "kernel/KernelHardware.h"
#include "kernel/data/CPelkorGateway.h"
#include "kernel/datalink/CAcqHostLink.h"
#include "kernel/datalink/CAlarmLink.h"
#include "kernel/datalink/COrvaneAcqHardware.h"
#include "kernel/datalink/CRecordDecoderLink.h"
#include "kernel/datalink/IAcqHardware.h"
#include "kernel/hardware/COrvaneHard.h"
#include "platform/FileError.h"
#include "platform/RecordingSoundPlayer.h"

#include <algorithm>
#include <mutex>

CKernelDataLink::CKernelDataLink(CKernel& kernel, const Parts& parts)
    : kernel_(kernel), systemState_(parts.systemState), gateway_(parts.gateway), board_(parts.board),
      acqHardware_(parts.acqHardware)
{
    // gateway_ is a raw pointer that InitGateway uses later, so a default gateway is held by a
    // member, and gateway_ is non-null from here on.
    if (gateway_ == nullptr) {
        ownGateway_ = std::make_unique<CPelkorGateway>();
        gateway_ = ownGateway_.get();
    }
    CDataMan::Services services;
    services.messenger = parts.messenger;
    // Handed out while this object is still being built: dataMan_ stays null until make_unique
    // returns, so CDataMan's constructor must not call back into a method that goes through
    // dataMan_, such as ClearHitStatistics.
    services.kernel = this;
    services.hardware = parts.hardware;
    services.devices = parts.devices;
    dataMan_ = std::make_unique<CDataMan>(services);
    // The data manager gets the address of the kernel's own clock, so the kernel must outlive this
    // link.
    dataMan_->SetReplayClock(&kernel.Clock());
    if (parts.loadHardware != nullptr)
        dataMan_->SetLoadHosts(this, parts.loadHardware);
    // Without acquisition hardware the host link, decoders and alarms stay null and the data
    // manager is never given them; the load hosts above do not depend on this.
    if (acqHardware_ == nullptr)
        return;

    CAcqHostLink::Parts host;
    host.dataMan = dataMan_.get();
    host.dataHardware = parts.hardware;
    host.hardware = acqHardware_;
    host.kernel = &kernel;
    host.messenger = parts.messenger;
    host.systemState = systemState_;
    host_ = std::make_unique<CAcqHostLink>(host);
    decoders_ = std::make_unique<CRecordDecoderLink>(*host_);

    plat::ISoundPlayer* player = parts.soundPlayer;
    if (player == nullptr) {
        silentPlayer_ = std::make_unique<plat::RecordingSoundPlayer>();
        player = silentPlayer_.get();
    }
    CAlarmLink::Parts alarms;
    alarms.dataMan = dataMan_.get();
    alarms.kernel = &kernel;
    alarms.hardware = acqHardware_;
    alarms.conversions = host_.get();
    alarms.player = player;
    alarms.systemState = systemState_;
    alarms_ = std::make_unique<CAlarmLink>(alarms);
    // Host link and alarms need each other: the alarms take the host for their conversions when
    // made, so the host can only learn their storage afterwards.
    host_->SetAlarms(&alarms_->Storage());

    dataMan_->SetOscHosts(this, host_.get());
    // Held to the end of the constructor, so code that takes the same lock sees the decoder and
    // the alarms set together, not one without the other.
    std::lock_guard guard(dataMan_->Lock());
    dataMan_->SetDecoder(decoders_.get());
    dataMan_->SetAlarms(alarms_.get());
}

// The data manager stops its thread and the driver's gateway before the decoders and alarms
// it calls go (members are destroyed in reverse order).
CKernelDataLink::~CKernelDataLink() = default;

std::unique_ptr<CKernelDataLink> CKernelDataLink::ForKernel(CKernel& kernel, plat::Messenger* messenger,
                                                            IGatewaySource* gateway,
                                                            plat::ISoundPlayer* soundPlayer)
{
    // Null when the hardware manager is of another type; the device record sink is then null too.
    auto* hardware = dynamic_cast<KernelHardware*>(kernel.GetHardwareManager());
    COrvaneHard* hard = kernel.GetHardPtr();
    auto acq = hard ? std::make_unique<COrvaneAcqHardware>(*hard) : nullptr;
    Parts parts;
    parts.messenger = messenger;
    // With a COrvaneHard one adapter serves as data, acquisition and load hardware. Without it
    // KernelHardware answers the data questions and the other two stay null, which ends the
    // constructor early. The cast gives both branches a common pointer type.
    parts.hardware = acq ? static_cast<IDataHardware*>(acq.get()) : hardware;
    parts.acqHardware = acq.get();
    parts.loadHardware = acq.get();
    parts.soundPlayer = soundPlayer;
    parts.devices = hardware;
    parts.gateway = gateway;
    parts.systemState = [&kernel] {
        // Looked up at each call rather than captured, so a kernel that has no model at that
        // moment reports 0, stopped.
        const COrvaneHard* model = kernel.GetHardPtr();
        return model ? model->GetSystemState() : 0;
    };
    auto link = std::make_unique<CKernelDataLink>(kernel, parts);
    // Moving the owner leaves the adapter at its address, so the raw pointers already given out
    // through parts stay valid.
    link->ownedAcq_ = std::move(acq);
    return link;
}

std::int32_t CKernelDataLink::InitGateway() { return dataMan_->InitGateway(gateway_); }

bool CKernelDataLink::StartGatewayThread() { return dataMan_->StartGatewayThread(); }

bool CKernelDataLink::StartBoardThread() { return board_ != nullptr && dataMan_->StartBoardThread(board_); }

std::uint64_t CKernelDataLink::WindowHandle() const { return dataMan_->WindowHandle(); }

void CKernelDataLink::OnStart() { dataMan_->OnStart(); }

void CKernelDataLink::OnPause() { dataMan_->OnPause(); }

void CKernelDataLink::D_SetDataFilePtr(BinaryFile* file)
{
    // The data manager lets go of the old file before its wrapper goes.
    auto wrapper = file ? std::make_unique<CBinaryStreamFile>(*file) : nullptr;
    // A null file gives a null wrapper, which leaves the data manager without a data file.
    dataMan_->D_SetDataFilePtr(wrapper.get());
    dataFile_ = std::move(wrapper);
}

// ---- IDataManager ---------------------------------------------------------------------------

void CKernelDataLink::EndCycle() { dataMan_->OnStop(); }

void CKernelDataLink::ResizeArrays() { dataMan_->H_UpdateMaxChan(); }

// Only a result of exactly 1 means yes; other non-zero values count as no.
bool CKernelDataLink::QueryStart() { return dataMan_->QueryStart() == 1; }

void CKernelDataLink::RecreateStorage() { dataMan_->CreateAvgStorage(); }

// ---- IDataKernel ----------------------------------------------------------------------------

int CKernelDataLink::GetSystemState() const { return systemState_ ? systemState_() : 0; }

bool CKernelDataLink::IsDataFileView() const { return kernel_.m_bDataLoaded.load() != 0; }

bool CKernelDataLink::IsReplayHistory() const { return kernel_.m_bReplayHistory.load() != 0; }

std::uint32_t CKernelDataLink::GetFlagWord() const
{
    return static_cast<std::uint32_t>(kernel_.m_nCalibrFlags.load());
}

void CKernelDataLink::SetFlagWord(std::uint32_t flags)
{
    // Replaces the whole word, so to change one bit, start from GetFlagWord. The signed member
    // keeps the bit pattern: 0x80000000 is stored as a negative number and reads back unchanged.
    kernel_.m_nCalibrFlags = static_cast<std::int32_t>(flags);
}

void CKernelDataLink::SetDiskFull() { kernel_.m_bDiskFull = 1; }

// The hit statistics of the last data file read are the data manager's.
void CKernelDataLink::ClearHitStatistics() { dataMan_->ClearHitStatistics(); }

void CKernelDataLink::N_StopSystem(int reason) { kernel_.N_StopSystem(reason); }

void CKernelDataLink::N_RepeatSystem(int reason) { kernel_.N_RepeatSystem(reason); }

void CKernelDataLink::N_ReadyNew(unsigned value) { kernel_.N_ReadyNew(value); }

void CKernelDataLink::N_ReadyLoc() { kernel_.N_ReadyLoc(); }

void CKernelDataLink::N_StopLoc(unsigned value) { kernel_.N_StopLoc(value); }

void CKernelDataLink::L_DirectMsg(const std::string& source, const std::string& textUtf8,
                                  int endLine)
{
    kernel_.L_DirectMsg(source, textUtf8, endLine);
}

int CKernelDataLink::MemFailed(const std::string& label, std::size_t bytes)
{
    return kernel_.MemFailed(label, bytes);
}

void CKernelDataLink::ShowFileError(const std::string& label, int osError)
{
    kernel_.ShowFileError(label, FileError::FromErrno(osError, label));
}

// ---- IOscKernel -----------------------------------------------------------------------------

bool CKernelDataLink::IsOscRecording() const { return kernel_.m_bOscRecording.load() != 0; }

void CKernelDataLink::SetOscRecording(bool on) { kernel_.m_bOscRecording = on ? 1 : 0; }

bool CKernelDataLink::IsDiskFull() const
{
    // Either flag counts: SetDiskFull raises the first, while a failed oscillogram write is kept
    // in the second.
    return kernel_.m_bDiskFull.load() != 0 || kernel_.m_bOscWriteFailed.load() != 0;
}

bool CKernelDataLink::IsOscFileView() const { return kernel_.m_bOscLoaded.load() != 0; }

std::uint32_t CKernelDataLink::GetWatchChannel(int watch) const
{
    // There are two watches, 0 and 1; another index gives 0 instead of reading outside the array.
    return watch == 0 || watch == 1 ? kernel_.m_nWatchChannel[watch] : 0;
}

void CKernelDataLink::SetWatchTime(int watch, TAG_AETIME time)
{
    if (watch == 0 || watch == 1)
        kernel_.m_WatchTime[watch] = time;
}

void CKernelDataLink::H_SetOSCRecFlag(int on)
{
    // Does nothing without acquisition hardware; any non-zero value switches the capture on.
    if (acqHardware_ != nullptr)
        acqHardware_->SetOscCapture(on != 0);
}

void CKernelDataLink::N_ReadyNewOSC() { kernel_.N_ReadyNewOSC(); }

void CKernelDataLink::N_UpdateSDONum(std::uint32_t count) { kernel_.N_UpdateSDONum(count); }

// ---- ILoadKernel ----------------------------------------------------------------------------

bool CKernelDataLink::IsReading() const { return kernel_.m_bLoading.load() != 0; }

void CKernelDataLink::SetDataFileView() { kernel_.m_bDataLoaded = 1; }

bool CKernelDataLink::IsAvgClock() const { return kernel_.m_bAvgClockOption.load() != 0; }

bool CKernelDataLink::IsHitMaxOption() const { return kernel_.m_bHitMaxOption.load() != 0; }

bool CKernelDataLink::IsMaxAmpOption() const { return kernel_.m_bMaxAmpOption.load() != 0; }

bool CKernelDataLink::IsCoordStatistics() const { return kernel_.m_bCoordStatistics.load() != 0; }

int CKernelDataLink::ReadSpeed() const { return kernel_.m_nReadSpeed.load(); }

void CKernelDataLink::ClearHitCounters()
{
    // Zeroes the counters but keeps the array's size, which CountHit checks channels against.
    std::fill(kernel_.m_HitCounters.begin(), kernel_.m_HitCounters.end(), 0u);
}

void CKernelDataLink::CountHit(std::uint32_t channel)
{
    // The kernel's arrays are sized for the channel count; a file may name more channels.
    if (channel < kernel_.m_HitCounters.size())
        ++kernel_.m_HitCounters[channel];
}

void CKernelDataLink::SetGainHistory(std::uint32_t channel, std::uint32_t row, std::int32_t gain)
{
    // One flat array holds GAIN_HISTORY rows per channel: channel 2, row 5 is at 2 * GAIN_HISTORY
    // + 5. The row needs its own check, since row GAIN_HISTORY of channel 2 would land on row 0 of
    // channel 3. Values out of range are dropped.
    const std::size_t at = std::size_t{channel} * CKernel::GAIN_HISTORY + row;
    if (row < CKernel::GAIN_HISTORY && at < kernel_.m_GainHistory.size())
        kernel_.m_GainHistory[at] = gain;
}

std::int32_t CKernelDataLink::GetGainHistory(std::uint32_t channel, std::uint32_t row) const
{
    return kernel_.GainHistory(channel, row);
}

void CKernelDataLink::N_SendMarker(std::int32_t seconds) { kernel_.N_SendMarker(seconds); }

void CKernelDataLink::N_SendTime(std::int64_t seconds) { kernel_.N_SendTime(seconds); }

void CKernelDataLink::CheckUserMessage() { kernel_.CheckUserMessage(); }
