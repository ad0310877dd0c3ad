/*
 * Keeps the hot key records in memory and exchanges them with the kernel as one configuration
 * block. Assign looks a record up by its command, so a command gets at most one new record, and
 * its result tells the caller which shortcut change to make.
 */
#include "main/frame/alarms/CHotKeyList.h"

#include "main/frame/alarms/BlockRecords.h"
#include "main/frame/alarms/IAlarmKernel.h"

#include <algorithm>
#include <new>

int CHotKeyList::InitHotKeys(IAlarmKernel& kernel)
{
    return ReadBlockRecords(kernel, CFG_BLOCK_HOTKEYS, "CMainFrame::InitHotKeys", m_pHotKeys) ? 1 : 0;
}

void CHotKeyList::SaveBlock(IAlarmKernel& kernel) const
{
    // The records are stored as raw bytes, so the layout of TAG_HOTKEY is also the layout of the
    // saved block. An empty list passes length 0.
    kernel.UpdateConfigBlock(CFG_BLOCK_HOTKEYS, m_pHotKeys.data(),
                             static_cast<std::uint32_t>(m_pHotKeys.size() * sizeof(TAG_HOTKEY)));
}

const TAG_HOTKEY* CHotKeyList::Find(std::uint32_t command) const
{
    const auto it = std::find_if(m_pHotKeys.begin(), m_pHotKeys.end(),
                                 [command](const TAG_HOTKEY& r) { return r.command == command; });
    // The pointer leads into the vector and is valid only until the list next changes.
    return it == m_pHotKeys.end() ? nullptr : &*it;
}

CHotKeyList::Change CHotKeyList::Assign(std::uint32_t command, std::uint16_t virtualKey, std::uint16_t flags,
                                        IAlarmKernel& kernel)
{
    const auto it = std::find_if(m_pHotKeys.begin(), m_pHotKeys.end(),
                                 [command](const TAG_HOTKEY& r) { return r.command == command; });
    try {
        if (it == m_pHotKeys.end()) {
            m_pHotKeys.push_back({virtualKey, flags, command});
            return Change::Registered;
        }
    } catch (const std::bad_alloc&) {
        // A failed push_back leaves the vector as it was; the size reported is that of the list
        // with the new record.
        kernel.MemFailed("CHotKeyDlg::OnAssign", (m_pHotKeys.size() + 1) * sizeof(TAG_HOTKEY));
        return Change::None;
    }
    if (virtualKey != 0) {
        it->virtualKey = virtualKey;
        it->flags = flags;
        return Change::Registered;
    }
    m_pHotKeys.erase(it);
    return Change::Unregistered;
}
