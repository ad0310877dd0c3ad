#include "main/frame/alarms/CAlarmList.h"

#include "main/frame/alarms/IAlarmKernel.h"

#include <cstring>
#include <new>

int CAlarmList::InitAlarms(IAlarmKernel& kernel)
{
    m_pAlarms.clear();
    std::uint32_t length = 0;
    const std::uint8_t* block = kernel.GetBlockPtr_T(CFG_BLOCK_ALARMS, &length);
    if (block != nullptr && length >= sizeof(TAG_ALARM)) {
        try {
            // A remainder of less than one record is not an alarm.
            m_pAlarms.resize(length / sizeof(TAG_ALARM));
        } catch (const std::bad_alloc&) {
            kernel.MemFailed("CMainFrame::InitAlarms", length);
            return 0;
        }
        std::memcpy(m_pAlarms.data(), block, m_pAlarms.size() * sizeof(TAG_ALARM));
    }
    kernel.H_UpdateAlarmStorage(Count(), m_pAlarms.data());
    return 1;
}

int CAlarmList::Replace(const std::vector<TAG_ALARM>& alarms, IAlarmKernel& kernel)
{
    int result = 1;
    try {
        m_pAlarms = alarms;
    } catch (const std::bad_alloc&) {
        m_pAlarms.clear();
        kernel.MemFailed("CMainFrame::OnAlarmman", alarms.size() * sizeof(TAG_ALARM));
        result = 0;
    }
    kernel.H_UpdateAlarmStorage(Count(), m_pAlarms.data());
    return result;
}

void CAlarmList::SaveBlock(IAlarmKernel& kernel) const
{
    kernel.UpdateConfigBlock(CFG_BLOCK_ALARMS, m_pAlarms.data(), Count() * sizeof(TAG_ALARM));
}
