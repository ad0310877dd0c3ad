/*
 * Builds the alarm and hot key object and ties it to the rest of the program. The constructor
 * gathers the kernel, marker, location and menu adapters into one set of parts, then hooks into
 * the frame's state saving, the menu's conditions and the command handlers. Pressed keys are
 * judged by HotKeyConditions, which starts from the same conditions as the menu, so the two agree.
 * Attach adds the kernel's alarm notifications in a separate step, and the location manager is
 * attached through Location().
 */
#include "main/frame/app/FrameAlarms.h"

#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "main/frame/alarms/CFrameAlarms.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameCommands.h"
#include "main/frame/app/FrameMeasurement.h"
#include "main/frame/app/FrameNotifyHost.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/bars/CViewBar.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/measurement/CMeasurementControl.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MenuCommandTable.h"
#include "main/frame/services/FilePrompts.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

std::map<std::uint32_t, QAction*> menuActions(const CMainMenu& menu)
{
    std::map<std::uint32_t, QAction*> actions;
    // Commands without a menu action are left out, so a lookup that finds nothing means the menu
    // has no entry for that id.
    for (const MenuCommand& command : MenuCommandTable::All())
        if (QAction* action = menu.Action(command.id))
            actions[static_cast<std::uint32_t>(command.id)] = action;
    return actions;
}

// The states a hot key is checked against, read as the menu reads them. The two waveform
// flags of OSC Record are the ones its menu rule reads: the header's switch against saving
// waveforms and the failed waveform file.
HotKeyState hotKeyState(const MenuConditions& c)
{
    HotKeyState s;
    s.systemState = c.state;
    s.offline = c.offline;
    s.loginAllowed0 = c.loginEnabled;
    s.loginAllowed1 = c.reloginEnabled;
    s.sdoState = c.sdoState;
    s.replayRunning = c.replaying;
    s.replayPaused = c.readPaused;
    s.newMeasPrepared = c.prepared;
    s.filterViews = c.filterViews;
    s.dataFileOpen = c.loaded;
    s.locationLoaded = c.location;
    s.velocityLoaded = c.velocity;
    s.nextWave = c.oscHasNext;
    s.previousWave = c.oscHasPrev;
    s.waveOutDevices = c.waveOutDevices;
    s.oscHeaderFlag = c.headerAvailable;
    s.oscFileOpen = c.oscLoaded;
    s.oscRecordingFlag = c.headerNoSaveOsc;
    s.oscFileFlag = c.oscWriteFailed;
    s.autoThresholdAllowed = c.autoThrAllowed;
    s.postRegionWindow = c.activeIsPostWindow;
    s.systemType = c.systemType;
    return s;
}

// The program's file dialog, starting from the proposed path. Saving asks nothing before an
// existing file is replaced: alarm files are written over as they stand.
bool ChooseFile(CMainApp& app, std::filesystem::path& path, bool open, const std::string& filter,
                const std::string& extension)
{
    std::filesystem::path chosen;
    // The proposed path is split into file name and folder for the dialog. Any answer but 1 leaves
    // the caller's path untouched.
    if (app.Prompts().ShowFileDialog(chosen, open ? 1 : 0, filter, extension, path.filename().string(),
                                     path.parent_path()) != 1)
        return false;
    path = chosen;
    return true;
}

} // namespace

FrameAlarms::FrameAlarms(CMainApp& app, CMainFrame& frame, FrameCommands& commands, FrameMeasurement& measurement)
    : m_frame(frame), m_commands(commands), m_measurement(measurement), m_kernel(app.Kernel()),
      m_host(app.Kernel(), app.Messages()), m_markerList(measurement.Markers()), m_markers(m_markerList)
{
    // The parts hold plain pointers to m_host, m_markers and m_location. These members are
    // declared before m_alarms and are therefore destroyed after it; keep that order.
    CFrameAlarms::Parts parts;
    parts.window = &frame;
    parts.kernel = &m_host;
    parts.markers = &m_markers;
    parts.location = &m_location;
    parts.player = &app.SoundPlayer();
    parts.strings = &sorvikStrings();
    parts.prompt = &app.Prompt();
    parts.chooser = [&app](std::filesystem::path& path, bool open, const std::string& filter,
                           const std::string& extension) { return ChooseFile(app, path, open, filter, extension); };
    // The unit is read at each call, so a later change in the hardware is followed; without
    // hardware it is 0.
    parts.units = [&kernel = app.Kernel()] {
        const COrvaneHard* hard = kernel.GetHardPtr();
        return hard ? static_cast<int>(hard->GetLengthUnit()) : 0;
    };
    parts.actions = menuActions(commands.Menu());
    parts.state = [this] { return HotKeyConditions(); };
    // A hot key runs its command through the same handler table that RegisterCommands fills, so
    // key and menu cannot drift apart.
    parts.run = [this](std::uint32_t command) { m_commands.Handlers().OnCommand(static_cast<int>(command)); };
    m_alarms = std::make_unique<CFrameAlarms>(std::move(parts));
    // The first function restores alarms and hot keys, the second saves them. The number returned
    // is kept because the destructor needs it to withdraw both.
    m_stateOwner = frame.AddStateOwner(
        [this] {
            m_alarms->InitAlarms();
            m_alarms->InitHotKeys();
        },
        [this] { m_alarms->SaveState(); });
    commands.fillConditions = [this](MenuConditions& c) { FillConditions(c); };
    RegisterCommands();
}

FrameAlarms::~FrameAlarms()
{
    // Both the state owner and the conditions hook capture this object, so they must be gone
    // before it is. The frame and the commands therefore have to outlive it.
    m_frame.RemoveStateOwner(m_stateOwner);
    m_commands.fillConditions = {};
}

void FrameAlarms::Attach(FrameNotifyHost& notify)
{
    notify.alarmMarker = [this](const std::vector<std::uint32_t>& words) { m_alarms->AlarmMarker(words); };
    notify.alarmPicture = [this](const std::vector<std::uint32_t>& words) { m_alarms->AlarmPicture(words); };
}

void FrameAlarms::RegisterCommands()
{
    CommandHandlers& handlers = m_commands.Handlers();
    handlers.Set(main_cmd::AlarmManager, [this] { m_alarms->OnAlarmman(); });
    handlers.Set(main_cmd::Sound, [this] { m_alarms->OnSound(); });
    handlers.Set(main_cmd::HotKeySettings, [this] {
        const QMdiSubWindow* child = m_frame.MdiArea().activeSubWindow();
        // The active child may be null when no window is open, which counts as not maximized.
        m_alarms->OnHotKeySettings(child != nullptr && child->isMaximized());
    });
}

// Only the fields this object knows about are written; the others keep what the caller put there.
void FrameAlarms::FillConditions(MenuConditions& c) const
{
    c.soundOn = m_alarms->Sound().IsOn();
    c.waveOutDevices = m_alarms->Sound().WaveOutDevices();
    // Show Header and OSC Record read these through the menu and through their keys alike.
    c.headerAvailable = m_measurement.Control().headerAvailable;
    // The header stores a switch against saving waveforms, so any value but 0 means that they are
    // not saved.
    c.headerNoSaveOsc = m_frame.MeasHeader().noOscData != 0;
    // The next and previous waveform of a waveform file, as the data manager reports them.
    c.oscHasNext = m_kernel.D_IsSDONext() != 0;
    c.oscHasPrev = m_kernel.D_IsSDOPrev() != 0;
}

HotKeyState FrameAlarms::HotKeyConditions() const
{
    HotKeyState s = hotKeyState(m_commands.Conditions());
    // The menu's conditions carry no selected group, so it is read from the view bar here. A
    // negative group means none and is never a picture group; neither is any group before the
    // location is attached.
    s.locGroup = m_commands.Bars().ViewBar().LocGroup();
    s.locGroupIsPicture = s.locGroup >= 0 && m_location.IsPictureGroup(s.locGroup);
    return s;
}
