#pragma once

#include "main/frame/alarms/AlarmFileChooser.h"
#include "main/frame/alarms/CAlarmList.h"
#include "main/frame/alarms/CAlarmNotifications.h"
#include "main/frame/alarms/CAlarmSoundSwitch.h"
#include "main/frame/alarms/CHotKeyList.h"
#include "main/frame/alarms/CHotKeyShortcuts.h"
#include "main/graphs/CLengthUnits.h"

#include <cstdint>
#include <map>
#include <vector>

class IAlarmKernel;
class IAlarmLocation;
class IAlarmMarkers;
class QAction;
class QMainWindow;

namespace plat {
class ISoundPlayer;
class IUserPrompt;
class StringTable;
} // namespace plat

// Everything the main frame keeps of alarms and hot keys, behind the frame's few calls: the
// state restore and save (blocks 12 and 31), the kernel's notifications 19 and 20, the
// commands "Alarm Manager", "Sound" and "HotKey settings", and the application's
// activation.
class CFrameAlarms {
public:
    static constexpr std::uint32_t KN_SENDALARMMARKER = 19;
    static constexpr std::uint32_t KN_SENDLDPICTURE = 20;

    struct Parts {
        QMainWindow* window = nullptr;
        IAlarmKernel* kernel = nullptr;
        IAlarmMarkers* markers = nullptr;
        IAlarmLocation* location = nullptr;
        plat::ISoundPlayer* player = nullptr;
        const plat::StringTable* strings = nullptr;
        plat::IUserPrompt* prompt = nullptr;
        CLengthUnits::UnitSource units;
        AlarmFileChooser chooser;
        // The menu's commands by identifier, for the key texts and the hot keys.
        std::map<std::uint32_t, QAction*> actions;
        CHotKeyShortcuts::StateSource state;
        CHotKeyShortcuts::CommandRunner run;
    };

    explicit CFrameAlarms(Parts parts);

    // The state restore: alarms (handed to the kernel) and hot keys (registered while the
    // application is active).
    int InitAlarms() { return alarms_.InitAlarms(*parts_.kernel); }
    int InitHotKeys();
    // The state save: blocks 12 and 31.
    void SaveState() const;
    // Notifications 19 and 20; false for any other code.
    bool OnKernelNotify(std::uint32_t code, const std::uint32_t* words);
    // The same for the dispatcher's copies of the kernel's word lists.
    void AlarmMarker(const std::vector<std::uint32_t>& words);
    void AlarmPicture(const std::vector<std::uint32_t>& words);

    int OnAlarmman();
    void OnSound();
    // The dialog; with the active child maximised the child's menu items are skipped.
    void OnHotKeySettings(bool childMaximised);
    void OnActivateApp(bool active) { shortcuts_->OnActivateApp(active); }

    const CAlarmList& Alarms() const { return alarms_; }
    const CHotKeyList& HotKeys() const { return hotKeys_; }
    const CAlarmSoundSwitch& Sound() const { return sound_; }
    CHotKeyShortcuts& Shortcuts() { return *shortcuts_; }

private:
    Parts parts_;
    CAlarmList alarms_;
    CHotKeyList hotKeys_;
    CAlarmSoundSwitch sound_;
    CAlarmNotifications notifications_;
    CHotKeyShortcuts* shortcuts_; // owned by the window
};
