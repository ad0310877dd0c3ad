#include "kernel/datalink/CKernelDataLink.h"

#include "kernel/CKernel.h"
#include "kernel/KernelHardware.h"
#include "kernel/data/CPelkorGateway.h"
#include "kernel/hardware/COrvaneHard.h"
#include "platform/FileError.h"

CKernelDataLink::CKernelDataLink(CKernel& kernel, const Parts& parts)
    : kernel_(kernel), systemState_(parts.systemState), gateway_(parts.gateway), board_(parts.board)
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
}

// The data manager stops its thread and the driver's gateway before this link goes.
CKernelDataLink::~CKernelDataLink()
{
    dataMan_.reset();
}

std::unique_ptr<CKernelDataLink> CKernelDataLink::ForKernel(CKernel& kernel, plat::Messenger* messenger,
                                                            IGatewaySource* gateway)
{
    auto* hardware = dynamic_cast<KernelHardware*>(kernel.GetHardwareManager());
    Parts parts;
    parts.messenger = messenger;
    parts.hardware = hardware;
    parts.devices = hardware;
    parts.gateway = gateway;
    parts.systemState = [&kernel] {
        const COrvaneHard* hard = kernel.GetHardPtr();
        return hard ? hard->GetSystemState() : 0;
    };
    return std::make_unique<CKernelDataLink>(kernel, parts);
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
    dataMan_->D_SetDataFilePtr(wrapper.get());
    dataFile_ = std::move(wrapper);
}

void CKernelDataLink::EndCycle() { dataMan_->OnStop(); }

void CKernelDataLink::ResizeArrays() { dataMan_->H_UpdateMaxChan(); }

bool CKernelDataLink::QueryStart() { return dataMan_->QueryStart() == 1; }

void CKernelDataLink::RecreateStorage() { dataMan_->CreateAvgStorage(); }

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

// The kernel keeps no hit statistics of its own yet; the data-file loaders will fill them.
void CKernelDataLink::ClearHitStatistics() {}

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
