/*
 * Takes a snapshot of the kernel's state, which the command rules then read in place of the
 * kernel. Fields not assigned here keep what the caller put there. The copy does not follow later
 * kernel changes, so it has to be filled anew before the rules are applied again.
 */
#include "main/frame/bars/KernelMenuConditions.h"

#include "kernel/core/CKernel.h"
#include "main/frame/menu/MenuConditions.h"

void KernelMenuConditions::Fill(const CKernel& kernel, MenuConditions& c)
{
    c.state = static_cast<int>(kernel.GetSystemState());
    c.sdoState = static_cast<int>(kernel.GetSdoState());
    c.systemType = kernel.GetSystemType();
    c.offline = kernel.IsOffline() != 0;
    c.loginEnabled = kernel.IsEnableLogin(0) != 0;
    c.reloginEnabled = kernel.IsEnableLogin(1) != 0;
    c.radio = kernel.IsRadioModuleSystem() != 0;
    c.prepared = kernel.m_bNewMeas != 0;
    c.loaded = kernel.m_bDataLoaded != 0;
    c.oscLoaded = kernel.m_bOscLoaded != 0;
    c.replaying = kernel.m_bLoading != 0;
    c.autoThrAllowed = kernel.m_bAutoThrAllowed != 0;
    c.autoThreshold = kernel.H_IsAutoThreshold();
    c.radioStatusShown = kernel.H_GetShowRadioStatus() != 0;
    c.syncScroll = kernel.m_bSyncScroll != 0;
    c.oscRecEnable = kernel.H_IsOSCRecEnable(0) != 0;
    c.oscRecEnableSwitchedOn = kernel.H_IsOSCRecEnable(1) != 0;
    c.oscRecording = kernel.m_bOscRecording != 0;
    // A limit of all ones is no limit.
    const std::uint32_t limit = kernel.D_GetNumSDO();
    // Strictly below: with a limit of 100, a count of 99 passes and 100 does not.
    c.oscBelowLimit = limit == 0xFFFFFFFFu || kernel.D_GetSDONum() < limit;
    // A full disk ends the recording of waveforms until the next measurement's files.
    c.oscWriteFailed = kernel.m_bOscWriteFailed != 0 || kernel.m_bDiskFull != 0;
}
