#pragma once

#include "main/frame/alarms/CKernelAlarmHost.h"
#include "main/frame/alarms/CMarkerListAlarmMarkers.h"
#include "main/frame/alarms/HotKeyRules.h"
#include "main/frame/app/FrameAlarmLocation.h"

#include <memory>

class CFrameAlarms;
class CKernel;
class CMarkerList;
class CMainApp;
class CMainFrame;
class FrameCommands;
class FrameMeasurement;
class FrameNotifyHost;
struct MenuConditions;

// The frame's alarms and hot keys: the alarm list and key table restored and saved with the
// desktop, the commands "Alarm Manager", "Sound" and "HotKey settings", the sound switch in
// the menu's conditions, and the kernel's alarm markers on the measurement's marker list.
// Created after the frame, its commands and the measurement, and gone before them.
class FrameAlarms final {
public:
    FrameAlarms(CMainApp& app, CMainFrame& frame, FrameCommands& commands, FrameMeasurement& measurement);
    ~FrameAlarms();

    // Connects the dispatcher's alarm notifications.
    void Attach(FrameNotifyHost& notify);
    CFrameAlarms& Alarms() { return *m_alarms; }
    // The measurement's marker list the alarm markers go into.
    const CMarkerList& Markers() const { return m_markerList; }
    // What a pressed hot key is checked against now.
    HotKeyState HotKeyConditions() const;
    // The location manager the alarms tie areas to, attached once the frame's location exists.
    FrameAlarmLocation& Location() { return m_location; }

private:
    void RegisterCommands();
    void FillConditions(MenuConditions& c) const;

    CMainFrame& m_frame;
    FrameCommands& m_commands;
    FrameMeasurement& m_measurement;
    CKernel& m_kernel;
    CKernelAlarmHost m_host;
    CMarkerList& m_markerList;
    CMarkerListAlarmMarkers m_markers;
    FrameAlarmLocation m_location;
    std::unique_ptr<CFrameAlarms> m_alarms;
    int m_stateOwner = 0;
};
