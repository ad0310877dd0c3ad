// System control: the kernel's exports that start, stop, pause and continue acquisition.
#include "kernel/core/CKernel.h"

#include "kernel/managers/IDataManager.h"
#include "kernel/managers/IDataManagerExports.h"
#include "kernel/managers/IHardwareManager.h"
#include "kernel/hardware/COrvaneHard.h"

namespace {

constexpr std::uint32_t kRelogin = 60;
// Longest wait of a pause for the records the modules sent before they paused.
constexpr int kPauseDrainMs = 2000;

} // namespace

void CKernel::H_StartSystem()
{
    if (hardware_)
        hardware_->StartSystem();
    if (afterModulesStarted)
        afterModulesStarted();
    if (dataMan_)
        dataMan_->OnStart();
}

void CKernel::H_StopSystem()
{
    oscStoppedByPause_ = false;
    if (dataMan_)
        dataMan_->EndCycleAtStop();
    if (hardware_)
        hardware_->StopSystem();
    // The hardware located the last cycle once it had drained the modules, unless it found
    // nothing to stop: then it ends here.
    if (dataMan_)
        dataMan_->OnStopDrained();
}

void CKernel::H_PauseSystem()
{
    const COrvaneHard* hard = GetHardPtr();
    if (hardware_ && hard && hard->GetSdoState() && GetSystemState() == 1) {
        hardware_->StopOscillograms();
        oscStoppedByPause_ = true;
    }
    if (hardware_)
        hardware_->PauseSystem();
    // What the modules sent before they paused is decoded first: its hits end the interval the
    // pause cuts short and are on the disk while the system waits. Bounded as the stop's wait.
    if (dataMan_) {
        (void)dataMan_->WaitDataDrained(kPauseDrainMs);
        dataMan_->OnPause();
    }
}

void CKernel::H_ContinueSystem()
{
    // Told before the modules start again, so that their first records find it.
    if (dataMan_)
        dataMan_->OnContinue();
    if (hardware_)
        hardware_->ContinueSystem();
    // The operator who paused a measurement that captured waveforms expects them to go on:
    // the inputs the pause stopped are armed again once the modules run.
    if (oscStoppedByPause_ && hardware_ && GetSystemState() == 1) {
        oscStoppedByPause_ = false;
        hardware_->StartOscillograms();
    }
}

void CKernel::H_StartSdo()
{
    oscStoppedByPause_ = false;
    // A stop mark left by the last capture must not end the new one.
    if (exports_)
        exports_->OnStartSdo();
    if (hardware_)
        hardware_->StartOscillograms();
}

void CKernel::H_StopSdo()
{
    oscStoppedByPause_ = false;
    // Only a capture this program started is stopped: a program that reviews recorded waves
    // while it measures nothing leaves the modules' capture alone, for another program on the
    // same modules may be recording their waveforms.
    if (hardware_ && GetSdoState() != 0)
        hardware_->StopOscillograms();
}

void CKernel::H_SetUpAllGain()
{
    if (hardware_)
        hardware_->SetUpAllGain();
}

void CKernel::H_PutTuningMode(int mode)
{
    if (hardware_)
        hardware_->PutTuningMode(mode);
}

void CKernel::Relogin()
{
    if (!hardware_)
        return;
    hardware_->Relogin();
    hardware_->WriteReportLine(kRelogin);
}

int CKernel::IsEnableLogin(int relogin) const
{
    return hardware_ ? hardware_->IsEnableLogin(relogin) : 0;
}

bool CKernel::IsStartUnderWay() const
{
    return hardware_ && hardware_->IsStartUnderWay();
}
