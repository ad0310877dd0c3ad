/*
 * Copies alarm records from the configuration block or the manager into one vector, forwards them
 * to the kernel and writes them back as a block.
 */
#include "main/frame/alarms/CAlarmList.h"

#include "main/frame/alarms/BlockRecords.h"
#include "main/frame/alarms/IAlarmKernel.h"

#include <new>

int CAlarmList::InitAlarms(IAlarmKernel& kernel)
{
    // Without memory the kernel keeps what it had.
    if (!ReadBlockRecords(kernel, CFG_BLOCK_ALARMS, "CMainFrame::InitAlarms", m_pAlarms))
        return 0;
    kernel.H_UpdateAlarmStorage(Count(), m_pAlarms.data());
    return 1;
}

int CAlarmList::Replace(const std::vector<TAG_ALARM>& alarms, IAlarmKernel& kernel)
{
    int result = 1;
    try {
        m_pAlarms = alarms;
    } catch (const std::bad_alloc&) {
        // Cleared so that the list and the kernel agree on zero alarms after a failed copy.
        m_pAlarms.clear();
        kernel.MemFailed("CMainFrame::OnAlarmman", alarms.size() * sizeof(TAG_ALARM));
        result = 0;
    }
    kernel.H_UpdateAlarmStorage(Count(), m_pAlarms.data());
    return result;
}

void CAlarmList::SaveBlock(IAlarmKernel& kernel) const
{
    // The size is in bytes, whereas H_UpdateAlarmStorage takes a record count.
    kernel.UpdateConfigBlock(CFG_BLOCK_ALARMS, m_pAlarms.data(), Count() * sizeof(TAG_ALARM));
}
