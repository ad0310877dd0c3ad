/*
 * Joins the alarm list, the hot key list, the sound switch, the notifications and the shortcuts,
 * which work on the services held in parts_. Kernel word lists go to the notifications, while the
 * menu commands run a dialog or flip the switch. The two lists are the shared state: they are
 * filled by the Init calls, handed to the dialogs and written back by SaveState.
 */
#include "main/frame/alarms/CFrameAlarms.h"

#include "common/ui/DialogRunner.h"
#include "main/frame/alarms/AlarmManCommand.h"
#include "main/frame/alarms/CAlarmMan.h"
#include "main/frame/alarms/CHotKeyDlg.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>

// parts_ is declared first, so the members after it can be built from it. The window is the parent
// of the shortcuts object and deletes it, so nothing is deleted here.
CFrameAlarms::CFrameAlarms(Parts parts)
    : parts_(std::move(parts)), sound_(*parts_.kernel, *parts_.player),
      notifications_(alarms_, *parts_.kernel, *parts_.markers, *parts_.location, *parts_.strings),
      shortcuts_(new CHotKeyShortcuts(*parts_.window, hotKeys_, parts_.actions, parts_.state, parts_.run))
{
    shortcuts_->FollowApplicationState();
}

int CFrameAlarms::InitHotKeys()
{
    // Must come before Clear: RegisterHotKeys walks the list's records, so the shortcuts of
    // records already gone would stay active.
    shortcuts_->RegisterHotKeys(true);
    hotKeys_.Clear();
    const int result = hotKeys_.InitHotKeys(*parts_.kernel);
    // In an inactive application the new records wait for the next activation, which registers
    // them.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        shortcuts_->RegisterHotKeys(false);
    return result;
}

void CFrameAlarms::SaveState() const
{
    alarms_.SaveBlock(*parts_.kernel);
    hotKeys_.SaveBlock(*parts_.kernel);
}

bool CFrameAlarms::OnKernelNotify(std::uint32_t code, const std::uint32_t* words)
{
    if (code == KN_SENDALARMMARKER)
        notifications_.OnAlarmMarker(words);
    else if (code == KN_SENDLDPICTURE)
        notifications_.OnPicture(words);
    else
        return false;
    return true;
}

// A list shorter than its own count (or than the two head words) is not read.
static bool wholeList(const std::vector<std::uint32_t>& words)
{
    // words[1] counts the two head words too: with 5 there, a vector of 4 words is refused and one
    // of 6 is read.
    return words.size() >= 2 && words[1] >= 2 && words[1] <= words.size();
}

void CFrameAlarms::AlarmMarker(const std::vector<std::uint32_t>& words)
{
    if (wholeList(words))
        notifications_.OnAlarmMarker(words.data());
}

void CFrameAlarms::AlarmPicture(const std::vector<std::uint32_t>& words)
{
    if (wholeList(words))
        notifications_.OnPicture(words.data());
}

int CFrameAlarms::OnAlarmman()
{
    CAlarmMan dialog(*parts_.strings, parts_.prompt, *parts_.kernel, *parts_.location, *parts_.player, parts_.units,
                     parts_.chooser, parts_.window);
    return ::OnAlarmman(alarms_, *parts_.kernel, dialog);
}

void CFrameAlarms::OnSound()
{
    sound_.OnSound();
}

void CFrameAlarms::OnHotKeySettings(bool childMaximised)
{
    CHotKeyDlg dialog(*parts_.strings, parts_.prompt, *parts_.window->menuBar(), hotKeys_, *shortcuts_, *parts_.kernel,
                      childMaximised, parts_.window);
    DialogRunner::run(dialog);
}
