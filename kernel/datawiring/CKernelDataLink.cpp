#include "kernel/datawiring/CKernelDataLink.h"

#include "kernel/core/CKernel.h"
#include "kernel/managers/IHardwareManager.h"
#include "kernel/data/CPelkorGateway.h"
#include "kernel/datawiring/CAcqHostLink.h"
#include "kernel/datawiring/CAlarmLink.h"
#include "kernel/datawiring/CLoadHardwareLink.h"
#include "kernel/datawiring/CLoadKernelLink.h"
#include "kernel/datawiring/COrvaneAcqHardware.h"
#include "kernel/datawiring/CRecordDecoderLink.h"
#include "kernel/datawiring/IAcqHardware.h"
#include "kernel/hardware/COrvaneHard.h"
#include "platform/FileError.h"
#include "platform/RecordingSoundPlayer.h"

#include <mutex>

CKernelDataLink::CKernelDataLink(CKernel& kernel, const Parts& parts)
    : kernel_(kernel), systemState_(parts.systemState), gateway_(parts.gateway), board_(parts.board),
      acqHardware_(parts.acqHardware)
{
    if (gateway_ == nullptr) {
        ownGateway_ = std::make_unique<CPelkorGateway>();
        gateway_ = ownGateway_.get();
    }
    CDataMan::Services services;
    services.messenger = parts.messenger;
    services.kernel = this;
    services.hardware = parts.hardware;
    services.devices = parts.devices;
    dataMan_ = std::make_unique<CDataMan>(services);
    // A replay is paced by the kernel's clock.
    dataMan_->SetReplayClock(&kernel.Clock());
    if (acqHardware_ == nullptr)
        return;
    if (COrvaneHard* hard = kernel.GetHardPtr()) {
        loadKernel_ = std::make_unique<CLoadKernelLink>(kernel);
        loadHardware_ = std::make_unique<CLoadHardwareLink>(*hard, *acqHardware_);
        dataMan_->SetLoadHosts(loadKernel_.get(), loadHardware_.get());
    }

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
    host_->SetAlarms(&alarms_->Storage());

    dataMan_->SetOscHosts(this, host_.get());
    std::lock_guard guard(dataMan_->Lock());
    dataMan_->SetDecoder(decoders_.get());
    dataMan_->SetAlarms(alarms_.get());
}

// The data manager stops its thread and the driver's gateway before the decoders and alarms
// it calls go (members are destroyed in reverse order).
CKernelDataLink::~CKernelDataLink() = default;

std::unique_ptr<CKernelDataLink> CKernelDataLink::ForKernel(CKernel& kernel, plat::Messenger* messenger,
                                                            IGatewaySource* gateway)
{
    IHardwareManager* manager = kernel.GetHardwareManager();
    COrvaneHard* hard = kernel.GetHardPtr();
    auto acq = hard ? std::make_unique<COrvaneAcqHardware>(*hard) : nullptr;
    Parts parts;
    parts.messenger = messenger;
    parts.hardware = acq.get();
    parts.acqHardware = acq.get();
    parts.devices = manager ? manager->DeviceRecords() : nullptr;
    parts.gateway = gateway;
    parts.systemState = [&kernel] {
        const COrvaneHard* model = kernel.GetHardPtr();
        return model ? model->GetSystemState() : 0;
    };
    auto link = std::make_unique<CKernelDataLink>(kernel, parts);
    link->ownedAcq_ = std::move(acq);
    return link;
}

std::int32_t CKernelDataLink::InitGateway() { return dataMan_->InitGateway(gateway_); }

bool CKernelDataLink::StartGatewayThread() { return dataMan_->StartGatewayThread(); }

bool CKernelDataLink::StartBoardThread() { return board_ != nullptr && dataMan_->StartBoardThread(board_); }

std::uint64_t CKernelDataLink::WindowHandle() const { return dataMan_->WindowHandle(); }

void CKernelDataLink::OnStart() { dataMan_->OnStart(); }

void CKernelDataLink::OnPause() { dataMan_->OnPause(); }

bool CKernelDataLink::WaitDataDrained(int timeoutMs) { return dataMan_->WaitDataDrained(timeoutMs); }

void CKernelDataLink::D_SetDataFilePtr(BinaryFile* file)
{
    // The data manager lets go of the old file before its wrapper goes.
    auto wrapper = file ? std::make_unique<CBinaryStreamFile>(*file) : nullptr;
    dataMan_->D_SetDataFilePtr(wrapper.get());
    dataFile_ = std::move(wrapper);
}

// ---- IDataManager ---------------------------------------------------------------------------

void CKernelDataLink::EndCycle() { dataMan_->OnStop(); }

void CKernelDataLink::ResizeArrays() { dataMan_->H_UpdateMaxChan(); }

std::unique_lock<DataManLock> CKernelDataLink::lockData() const
{
    DataManLock& lock = dataMan_->Lock();
    if (lock.heldByThisThread())
        return {};
    return std::unique_lock<DataManLock>(lock);
}

void CKernelDataLink::RunLocked(const std::function<void()>& change)
{
    const auto guard = lockData();
    change();
}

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
    kernel_.m_nCalibrFlags = static_cast<std::int32_t>(flags);
}

void CKernelDataLink::SetDiskFull() { kernel_.m_bDiskFull = 1; }

// The data manager asks with its lock released; a caller that holds it clears at once.
void CKernelDataLink::ClearHitStatistics()
{
    DataManLock& lock = dataMan_->Lock();
    if (lock.heldByThisThread()) {
        dataMan_->ClearHitStatistics();
        return;
    }
    std::lock_guard guard(lock);
    dataMan_->ClearHitStatistics();
}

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
    return kernel_.m_bDiskFull.load() != 0 || kernel_.m_bOscWriteFailed.load() != 0;
}

bool CKernelDataLink::IsOscFileView() const { return kernel_.m_bOscLoaded.load() != 0; }

std::uint32_t CKernelDataLink::GetWatchChannel(int watch) const
{
    return watch == 0 || watch == 1 ? kernel_.m_nWatchChannel[watch] : 0;
}

void CKernelDataLink::SetWatchTime(int watch, TAG_AETIME time)
{
    if (watch == 0 || watch == 1)
        kernel_.m_WatchTime[watch] = time;
}

void CKernelDataLink::H_SetOSCRecFlag(int on)
{
    if (acqHardware_ != nullptr)
        acqHardware_->SetOscCapture(on != 0);
}

void CKernelDataLink::N_ReadyNewOSC() { kernel_.N_ReadyNewOSC(); }

void CKernelDataLink::N_UpdateSDONum(std::uint32_t count) { kernel_.N_UpdateSDONum(count); }
