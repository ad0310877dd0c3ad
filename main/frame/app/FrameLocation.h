#pragma once

#include "main/frame/app/FrameProjects.h"
#include "main/datafiles/CKernelHeadHost.h"
#include "main/frame/app/CSyncView.h"
#include "main/frame/app/FrameLocSetup.h"
#include "main/graphs/KernelDiagramAdapter.h"
#include "main/location/CKernelLocView.h"
#include "main/location/CLocNotifyHandler.h"
#include "main/location/CLocalMan.h"
#include "main/location/ILocOutputHost.h"

#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLengthUnits;
class CMainApp;
class CMainFrame;
class CommandHandlers;
class LocGroupWindows;
class VelocityWindows;
struct MenuConditions;
class QTimer;
class QWidget;

// The main window's side of source location: the location manager over the kernel, the
// location and velocity scheme commands with their report lines, the kernel's location
// notifications, and each group's windows in the frame.
class FrameLocation final : private ILocHost,
                            private ILocOutputHost,
                            private ILocWindowFactory,
                            private IProjectSubsystems {
public:
    FrameLocation(CMainApp& app, CMainFrame& frame);
    ~FrameLocation() override;

    void RegisterCommands(CommandHandlers& handlers);
    void FillConditions(MenuConditions& c) const;
    // The kernel's notifications: the four location codes reach the manager; code 10 (the
    // location windows' display actions) reaches the groups' windows.
    void OnKernelNotify(std::uint32_t code, std::intptr_t argument);
    // The measurement's heads are final: the located-event files of its groups and of the
    // calibration, written to its end, are completed with them.
    void CompleteFiles();
    // The measurement the modules' login prepared starts recording, its heads written and its
    // modules not started yet: the files of its groups and calibration are made now, once.
    void CreateFiles();
    // Another configuration was taken: the maps and the pulse view start empty, and no
    // location file is written for it.
    void ForgetData();
    // Create Config: what the questions about lost channels remove waits until the new
    // configuration is confirmed, and stays when it is given up.
    void HoldRemovals() { m_manager->HoldRemovals(); }
    void EndHeldRemovals(bool confirmed);

    // Opens a location file (an empty path lets the operator choose); with editIfOpen and the
    // same file open, the location is edited instead. Writes the report line.
    void OpenLocFile(const std::filesystem::path& path, int editIfOpen);
    void OnNewLocation();
    void OnOpenLocation() { OpenLocFile({}, 0); }
    void OnEditLocation();
    void OnCloseLocation();
    void OnNewVelScheme();
    void OnOpenVelScheme();
    void OnEditVelScheme();
    void OnCloseVelScheme();
    // Clear and Restore Locations: the display action goes to the frame as code 10.
    void OnClearLocations();
    void OnRestoreLocations();
    // Shows the synchronous pulse view when hidden, hides it when shown.
    void OnSyncView();
    CSyncView& SyncView() const { return *m_sync; }

    CLocalMan& Manager() { return *m_manager; }
    // The set-up dialogs' environment, which the alarms' area choice and the calibration options share.
    FrameLocSetup& SetUp() { return m_setup; }
    // The project tree's location and velocity items run through here.
    IProjectSubsystems& ProjectActions() { return *this; }
    // Where a group's located events are written; the calibration's packs go the same way.
    ILocOutputHost& OutputHost() { return *this; }
    // What a run-on plot reads of the kernel.
    IDiagramKernel& Diagram() { return m_diagram; }
    // The windows of the group with that index, or null.
    LocGroupWindows* GroupWindows(std::uint32_t index) const;
    // The velocity measurement's windows, or null.
    VelocityWindows* VelWindows() const { return m_velocity.get(); }
    // The index of the group the widget belongs to, or −1.
    int FindGroupOfWindow(const QWidget* widget) const;
    bool LocWindowsCleared() const { return m_locWindowsCleared; }
    // Location groups or a velocity measurement take the data the kernel reads.
    bool FeedsWindows() const;
    // A data file is being read: the synchronous view and the run-on plots count its times
    // from its start.
    void OnDataFileLoading();

    // Makes the open project's folder current; may be empty.
    std::function<void()> enterProjectFolder;
    // Reads the open data file's location data again (all of it with a parametric gate);
    // nonzero when it was read. May be empty: then nothing is read.
    std::function<int(int gate)> loadLocData;
    // After the groups, the velocity or the calibration were replaced, the file under review
    // is located through them.
    int LoadLocData(int gate) override;
    // The frame's marker texts and the data file being read (empty: none); may be empty.
    std::function<std::vector<std::string>()> markerTexts;
    std::function<std::string()> loadedDataFile;
    // The frame's title once the location is closed (system name, data and OSC file).
    std::function<std::string()> closedTitle;
    // Whether the open data file's reading is paused; may be empty.
    std::function<bool()> readingPaused;
    // Shows a wave of the open waveform file, counted from 0; may be empty.
    std::function<bool(long wave)> openWave;
    // Hands the velocity measured between the watched waves to the oscilloscopes; may be empty.
    std::function<void(std::uint32_t value)> showOscVelocity;
    // Ends the holding of the hits of selected located events; may be empty.
    std::function<void()> clearSelectedHits;
    // The view bar's group box: refilled with the groups' names (and the calibration entry),
    // and the group it shows (−1 none); may be empty.
    std::function<void(const std::vector<std::string>& groups, bool calibration)> fillGroupCombo;
    std::function<int()> shownGroup;

    // Remembers the active map's group and visible range: editing the location takes them as
    // that group's filter limits.
    void RememberActiveLocationView();
    // The view bar's Filter: the group's location filter is edited and applied; a result file
    // it wrote is opened when the operator wants it.
    void OnGroupFilter(int group);
    // Opens a data file for review; may be empty.
    std::function<void(const std::filesystem::path&)> loadDataFile;
    // Hands a display action to every group's windows and the velocity measurement's.
    void ApplyToWindows(int action);
    // Every group's maps mark the hits at these file positions (two words a hit).
    void ShowImpulses(std::uint32_t count, const std::uint32_t* words);
    // Locates the hits with a group; false for no group or when they could not be located.
    bool LocateHits(int group, std::vector<TAG_EV_DATA_OUT>& hits);
    // Refills the view bar's group box, which then shows no group.
    void FillGroupCombo();
    // A group chosen in the view bar (−1 none): the synchronous view takes its scheme's
    // location columns.
    void OnGroupSelected(int group);
    // The channels of a group's sensors.
    std::vector<int> GroupChannels(int group) const;

private:
    // --- ILocHost ---
    void ClearLocatedSelection() override;
    bool Selection(int groupNumber, LocSelection* rect) const override;
    bool SyncViewVisible() const override;
    // --- ILocOutputHost ---
    std::uint32_t GetContrVersion() override { return m_headHost.GetContrVersion(); }
    int DoSaveConfigData(BinaryFile& file) override { return m_headHost.DoSaveConfigData(file); }
    void ShowFileError(const std::string& path, const FileError& error) override
    {
        m_headHost.ShowFileError(path, error);
    }
    void SaveState() override { m_headHost.SaveState(); }
    void SetOscWriteFailed() override { m_headHost.SetOscWriteFailed(); }
    LocIntervalLists IntervalLists() override { return m_view.IntervalLists(); }
    std::vector<std::u16string> MarkerTexts() override;
    void FeedSyncView(const std::vector<TAG_EV_DATA_OUT>& hits) override;
    std::vector<std::filesystem::path> RunSources() override;
    bool RecordGain() override;
    // --- ILocWindowFactory ---
    ILocGroupSink* GroupSink(int index, const TAG_LOC_GROUP& group) override;
    ILocTableSink* TableSink(int index, const TAG_LOC_GROUP& group) override;
    IVelocitySink* VelocitySink(const VelocityScheme& scheme) override;
    // --- IProjectSubsystems ---
    void OpenLocation(const std::filesystem::path& path, bool edit) override { OpenLocFile(path, edit ? 1 : 0); }
    void OpenVelocity(const std::filesystem::path& path, bool edit) override;
    bool NewLocation(const std::filesystem::path& path) override;
    bool NewVelocity(const std::filesystem::path& path) override;

    void EnterProjectFolder();
    // The manager learns the frame's pages, on which its groups' windows are placed.
    void TellPages();
    // A waveform of a velocity channel arrived or its arrival was moved: the measurement
    // shows the velocity between the two.
    void OnVelocityWave();
    // Closes the windows of groups (and of a velocity measurement) the manager no longer holds.
    void DropStaleWindows();
    // Goes on locating the interval the manager left pending, a step per turn of the event
    // loop, so that the operator's windows are served in between.
    void ContinueLocating();
    void WriteReport(std::uint32_t textId, const std::string& path);

    CMainApp& m_app;
    CMainFrame& m_frame;
    CKernelLocView m_view;
    CKernelHeadHost m_headHost;
    // What the groups' run-on plots read of the kernel.
    KernelDiagramAdapter m_diagram;
    // The set-up dialogs the manager edits its schemes with.
    FrameLocSetup m_setup;
    std::vector<std::unique_ptr<LocGroupWindows>> m_windows;
    std::unique_ptr<VelocityWindows> m_velocity;
    std::unique_ptr<CLocalMan> m_manager;
    std::unique_ptr<CLocNotifyHandler> m_notify;
    std::unique_ptr<QTimer> m_locatingStep;
    std::unique_ptr<CLengthUnits> m_units;
    // A child of the frame, which may close it first.
    QPointer<CSyncView> m_sync;
    bool m_locWindowsCleared = false;
    // A measurement was asked to start: its first data tell the groups when it began.
    bool m_acquisitionStartPending = false;
    // The modules' login prepared a measurement whose location files are made as it starts.
    bool m_filesDueAtStart = false;
    // The group (from 1; 0 none) and range RememberActiveLocationView kept.
    int m_savedViewGroup = 0;
    LocSelection m_savedView{};
};
