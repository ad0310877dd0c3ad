#pragma once

#include "common/TagAlarm.h"

#include <cstdint>
#include <vector>

class IAlarmKernel;

// The frame's alarm list: the image of configuration block 12. The kernel receives the whole
// list after every replacement.
class CAlarmList {
public:
    static constexpr std::uint32_t CFG_BLOCK_ALARMS = 12;

    // Replaces the list from block 12 and hands it to the kernel; 0 (list empty, kernel not
    // called) when the copy could not be made.
    int InitAlarms(IAlarmKernel& kernel);
    // Replaces the list (the manager's OK) and hands it to the kernel; 0 when the copy could
    // not be made (the list is then empty, and the kernel receives that).
    int Replace(const std::vector<TAG_ALARM>& alarms, IAlarmKernel& kernel);
    // Block 12 from the list (part of the state save).
    void SaveBlock(IAlarmKernel& kernel) const;

    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_pAlarms.size()); }
    const TAG_ALARM* Find(std::uint32_t k) const { return k < Count() ? &m_pAlarms[k] : nullptr; }
    const std::vector<TAG_ALARM>& Alarms() const { return m_pAlarms; }

private:
    std::vector<TAG_ALARM> m_pAlarms;
};
