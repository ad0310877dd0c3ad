/*
 * Builds the data manager and joins it to the kernel, the driver's gateway and, when there is an
 * acquisition side, to the time source, record decoders and alarms. The parts refer to one another
 * by raw pointer, so the constructor makes them in dependency order and closes the loops
 * afterwards with setters. From then on the kernel's calls are passed to the data manager. Changes
 * that must not mix with its work run under its lock, also when the calling thread already holds
 * that lock.
 */
#include "kernel/datawiring/CKernelDataLink.h"

#include "kernel/core/CKernel.h"
#include "kernel/managers/IHardwareManager.h"
#include "kernel/data/CPelkorGateway.h"
#include "kernel/datawiring/CAcqHostLink.h"
#include "kernel/datawiring/CAlarmLink.h"
#include "kernel/datawiring/CDataKernelLink.h"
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
    // gateway_ is never null after this step, so InitGateway can pass it on unchecked; ownGateway_
    // stays empty when the caller brought a gateway.
    if (gateway_ == nullptr) {
        ownGateway_ = std::make_unique<CPelkorGateway>();
        gateway_ = ownGateway_.get();
    }
    kernelLink_ = std::make_unique<CDataKernelLink>(kernel, systemState_, acqHardware_);
    CDataMan::Services services;
    services.messenger = parts.messenger;
    services.kernel = kernelLink_.get();
    services.hardware = parts.hardware;
    services.devices = parts.devices;
    dataMan_ = std::make_unique<CDataMan>(services);
    // The link and the data manager need each other: the link is made first because the services
    // carry its address, and it learns of the data manager here.
    kernelLink_->SetDataMan(dataMan_.get());
    // A replay is paced by the kernel's clock.
    dataMan_->SetReplayClock(&kernel.Clock());
    // Without an acquisition side host_, decoders_ and alarms_ stay null, which is why the exports
    // that use them test for null first.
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
    if (parts.model)
        parts.model->SetTimeSource(host_.get());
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
    // Closes the second loop: the alarms were given the host for conversions, and the host now
    // gets the same alarm storage that the exports update.
    host_->SetAlarms(&alarms_->Storage());

    // Decoders and alarms are installed last, fully built and under one lock, so a thread holding
    // the lock finds both or neither.
    std::lock_guard guard(dataMan_->Lock());
    dataMan_->SetDecoder(decoders_.get());
    dataMan_->SetAlarms(alarms_.get());
}

// The data manager stops its thread and the driver's gateway before the decoders and alarms
// it calls go (members are destroyed in reverse order).
CKernelDataLink::~CKernelDataLink() = default;

// One adapter object fills three roles: hardware view, timed model and acquisition side. With no
// COrvaneHard all three are null and the constructor stops before the decoders and alarms.
std::unique_ptr<CKernelDataLink> CKernelDataLink::ForKernel(CKernel& kernel, plat::Messenger* messenger,
                                                            IGatewaySource* gateway, plat::ISoundPlayer* soundPlayer)
{
    IHardwareManager* manager = kernel.GetHardwareManager();
    COrvaneHard* hard = kernel.GetHardPtr();
    auto acq = hard ? std::make_unique<COrvaneAcqHardware>(*hard) : nullptr;
    Parts parts;
    parts.messenger = messenger;
    parts.hardware = acq.get();
    parts.model = acq.get();
    parts.acqHardware = acq.get();
    parts.devices = manager ? manager->DeviceRecords() : nullptr;
    parts.gateway = gateway;
    parts.soundPlayer = soundPlayer;
    parts.systemState = [&kernel] {
        // The model is looked up on every call, so the state follows the kernel's current pointer;
        // no model reads as 0, stopped. The kernel is captured by reference and must outlive the
        // link.
        const COrvaneHard* model = kernel.GetHardPtr();
        return model ? model->GetSystemState() : 0;
    };
    auto link = std::make_unique<CKernelDataLink>(kernel, parts);
    // Moving the pointer leaves the adapter at its address, so the pointers handed out above stay
    // valid. The member is declared before the data manager and is therefore destroyed after it.
    link->ownedAcq_ = std::move(acq);
    return link;
}

std::int32_t CKernelDataLink::InitGateway() { return dataMan_->InitGateway(gateway_); }

bool CKernelDataLink::StartGatewayThread() { return dataMan_->StartGatewayThread(); }

// Without a board back-end the answer is false and the data manager is not asked; ForKernel sets
// none.
bool CKernelDataLink::StartBoardThread() { return board_ != nullptr && dataMan_->StartBoardThread(board_); }

std::uint64_t CKernelDataLink::WindowHandle() const { return dataMan_->WindowHandle(); }

void CKernelDataLink::OnStart() { dataMan_->OnStart(); }

void CKernelDataLink::OnPause() { dataMan_->OnPause(); }

void CKernelDataLink::OnContinue() { dataMan_->OnContinue(); }

bool CKernelDataLink::WaitDataDrained(int timeoutMs) { return dataMan_->WaitDataDrained(timeoutMs); }

void CKernelDataLink::OnStopDrained() { dataMan_->OnStopDrained(); }

void CKernelDataLink::OnOscCaptureStopped() { dataMan_->OnOscCaptureStopped(); }
std::uint64_t CKernelDataLink::HitsLost() const { return dataMan_ ? dataMan_->HitsLost() : 0; }

std::uint64_t CKernelDataLink::HitsNotWritten() const { return dataMan_ ? dataMan_->HitsNotWritten() : 0; }

std::uint64_t CKernelDataLink::WavesNotWritten() const { return dataMan_ ? dataMan_->WavesNotWritten() : 0; }

void CKernelDataLink::D_SetDataFilePtr(BinaryFile* file)
{
    // The data manager lets go of the old file before its wrapper goes.
    auto wrapper = file ? std::make_unique<CBinaryStreamFile>(*file) : nullptr;
    // A null file gives a null wrapper, which detaches the data manager from its file.
    dataMan_->D_SetDataFilePtr(wrapper.get());
    dataFile_ = std::move(wrapper);
}

// ---- IDataManager ---------------------------------------------------------------------------

void CKernelDataLink::EndCycle() { dataMan_->OnStop(); }

void CKernelDataLink::EndCycleAtStop() { dataMan_->OnStop(true); }

void CKernelDataLink::OnNewMeas(bool restart) { dataMan_->OnNewMeas(restart); }
void CKernelDataLink::EndSeries() { dataMan_->EndSeries(); }

std::uint32_t CKernelDataLink::CarriedFrom() const { return dataMan_->CarriedFrom(); }

bool CKernelDataLink::LimitStopped() const { return dataMan_->LimitStopped(); }
bool CKernelDataLink::RestartAwaitsStart() { return dataMan_->RestartAwaitsStart(); }

int CKernelDataLink::LimitStopCause() const { return dataMan_->LimitStopCause(); }

void CKernelDataLink::ResizeArrays() { dataMan_->H_UpdateMaxChan(); }

std::unique_lock<DataManLock> CKernelDataLink::lockData() const
{
    DataManLock& lock = dataMan_->Lock();
    // The empty guard releases nothing, so a nested call leaves the lock with the outer holder
    // until that one lets go.
    if (lock.heldByThisThread())
        return {};
    return std::unique_lock<DataManLock>(lock);
}

void CKernelDataLink::RunLocked(const std::function<void()>& change)
{
    // The guard lives until the change has returned or thrown. A change may itself call RunLocked
    // or the service settings exports, as these go through lockData too.
    const auto guard = lockData();
    change();
}

// Only the result 1 permits the start; any other value counts as a refusal.
bool CKernelDataLink::QueryStart() { return dataMan_->QueryStart() == 1; }

void CKernelDataLink::RecreateStorage() { dataMan_->ForgetData(); }
