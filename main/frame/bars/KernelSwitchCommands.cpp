/*
 * Ties four menu commands to switches in the kernel. RegisterCommands hands out lambdas that hold
 * this object's address, so it must outlive their use. Radio tuning is the one switch whose state
 * is kept here, which is why Fill reports it to the menu conditions.
 */
#include "main/frame/bars/KernelSwitchCommands.h"

#include "kernel/core/CKernel.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MenuConditions.h"

KernelSwitchCommands::KernelSwitchCommands(CKernel& kernel)
    : m_kernel(kernel)
{
}

// Anything but 1 counts as off, so an odd answer switches automatic thresholds on.
void KernelSwitchCommands::OnAutoThreshold()
{
    m_kernel.H_SetAutoThreshold(m_kernel.H_IsAutoThreshold() != 1 ? 1 : 0);
}

void KernelSwitchCommands::OnSyncScroll()
{
    m_kernel.m_bSyncScroll = m_kernel.m_bSyncScroll != 0 ? 0 : 1;
}

void KernelSwitchCommands::OnRadioTuning()
{
    m_bRadioTuning = !m_bRadioTuning;
    // The new value is sent: the first call passes 1, the next 0.
    m_kernel.H_PutTuningMode(m_bRadioTuning ? 1 : 0);
}

void KernelSwitchCommands::OnRadioPanel()
{
    m_kernel.H_OnShowRadioStatus();
}

void KernelSwitchCommands::EndRadioTuning()
{
    // Ending a mode that is off sends nothing to the kernel.
    if (!m_bRadioTuning)
        return;
    m_bRadioTuning = false;
    m_kernel.H_PutTuningMode(0);
}

void KernelSwitchCommands::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::AutoThreshold, [this] { OnAutoThreshold(); });
    handlers.Set(main_cmd::SyncScroll, [this] { OnSyncScroll(); });
    handlers.Set(main_cmd::RadioTuning, [this] { OnRadioTuning(); });
    handlers.Set(main_cmd::RadioChannelPanel, [this] { OnRadioPanel(); });
}

void KernelSwitchCommands::Fill(MenuConditions& c) const
{
    c.radioTuning = m_bRadioTuning;
}
