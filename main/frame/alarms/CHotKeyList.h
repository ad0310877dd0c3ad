#pragma once

#include "main/frame/alarms/TagHotKey.h"

#include <cstdint>
#include <vector>

class IAlarmKernel;

// The frame's hot keys: the image of configuration block 31, changed only by the hot key
// dialog.
class CHotKeyList {
public:
    static constexpr std::uint32_t CFG_BLOCK_HOTKEYS = 31;

    // What an assignment did to the command's registration.
    enum class Change { None, Registered, Unregistered };

    // Replaces the list from block 31; 0 (list empty) when the copy could not be made.
    int InitHotKeys(IAlarmKernel& kernel);
    void SaveBlock(IAlarmKernel& kernel) const;

    // The command's new key (0: none): appended when the command has no record (also with
    // no key), replaced, or removed when the key is none.
    Change Assign(std::uint32_t command, std::uint16_t virtualKey, std::uint16_t flags, IAlarmKernel& kernel);

    const TAG_HOTKEY* Find(std::uint32_t command) const;
    const std::vector<TAG_HOTKEY>& Records() const { return m_pHotKeys; }
    void Clear() { m_pHotKeys.clear(); }

private:
    std::vector<TAG_HOTKEY> m_pHotKeys;
};
