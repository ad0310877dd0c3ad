#pragma once

#include "main/calibration/CCalibrResults.h"
#include "main/calibration/CKernelCalibr.h"
#include "main/calibration/CKernelCalibrOptions.h"
#include "main/calibration/CalibrResultsView.h"
#include "main/calibration/ICalibrControl.h"
#include "main/location/CKernelLocView.h"
#include "main/location/CCalibrFacet.h"
#include "main/location/ICalibrProcess.h"

#include "main/calibration/CKernelCalibrTable.h"
#include "main/frame/menu/CalibrPanelCommands.h"
#include "main/frame/menu/ICalibrPanelHost.h"

#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CCalibrWnd;
class CMainApp;
class CMyWnd;
class LocGroupWindows;
class CMainFrame;
class CommandHandlers;
class FrameLocation;
struct MenuConditions;

// The calibration commands of the Location menu (new, open, edit and close a calibration
// scheme) over the location manager's calibration group: schemes are edited in the
// calibration options dialog and read from .clb files; a confirmed scheme builds the
// calibration run, which the location manager feeds and the frame's second tick steps, with
// its results window in the frame. A scheme created or opened shows the calibration panel,
// whose state and commands choose, start, pause and stop the run's stages; closing it hides
// the panel.
class FrameCalibration final : private ICalibrHost, private ICalibrRunHost, private ICalibrPanelHost {
public:
    FrameCalibration(CMainApp& app, FrameLocation& location, CMainFrame* frame);
    ~FrameCalibration() override;

    void RegisterCommands(CommandHandlers& handlers);
    void FillConditions(MenuConditions& c) const;
    // A .clb file named on the command line or picked from the project; writes the report
    // line.
    void OpenCalibrFile(const std::filesystem::path& path);
    void OnNewCalibr();
    void OnOpenCalibr();
    void OnEditCalibr();
    void OnCloseCalibr();

    CalibrPanelCommands& Panel() { return m_panel; }
    const CalibrPanelCommands& Panel() const { return m_panel; }

    CCalibrFacet& Facet() { return m_facet; }
    const CCalibrResults& Results() const { return m_results; }
    const std::string& Caption() const { return m_caption; }

    // The frame's text markers in the running measurement.
    std::function<void(const std::string&)> insertMarker;
    // The channel panel's box of a channel (not below the count: every box) drawn again.
    std::function<void(std::uint32_t)> redrawChannelBox;
    // Shows or hides the calibration panel; may be empty.
    std::function<void(bool)> showPanel;
    // The profile box enabled or not, and filled again; may be empty.
    std::function<void(bool)> enableProfileBox;
    std::function<void()> fillProfileBox;

    // The run's results window, made when the run is made: an MDI child of the frame at its
    // corner, in the frame's window list (pages, printing) until the run closes it.
    CCalibrWnd* MakeResultsWindow(const ICalibrKernel& kernel);
    CCalibrWnd* ResultsWindow() const;
    // The pack run-on window of a run that shows one, or null.
    CMyWnd* RunOnWindow() const;
    // Shows where a channel is in the channel panel; may be empty.
    std::function<void(std::uint32_t)> showChannelInfo;
    // The text of time marker n of the measurement shown (or of the recording read).
    std::function<std::string(std::uint32_t)> markerText;
    // Makes the calibration run of a scheme in place of the program's own (tests).
    std::function<std::unique_ptr<ICalibrProcess>(bool runOn)> makeProcess;

private:
    // --- ICalibrHost ---
    std::unique_ptr<ICalibrProcess> CreateProcess(bool) override;
    bool EditScheme(CalibrConfig& config) override;
    bool LoadScheme(const std::string& name, CalibrConfig& config) override;
    void SetCalibrValues(bool noiseTest, bool prelim, bool option) override
    {
        m_panel.SetCalibrValues(noiseTest, prelim, option);
    }
    void SetPanelState(const std::uint8_t state[4]) override;
    void GetPanelState(std::uint8_t state[4]) override;
    // An opened scheme's run starts in the stage the panel shows.
    void OnCalibrTick() override { m_panel.PassCalibrState(); }
    std::string CopyProfile(const std::string& name, int createNew, int makeCurrent) override;
    void FillProfileCombo(bool enabled) override;
    void LoadLocData(int gate) override;
    // The calibration's packs go to the synchronous view while the operator shows it.
    bool SyncViewVisible() const override;
    std::uint32_t SystemState() const override;
    std::uint32_t MaxChannel() const override;
    // --- ICalibrRunHost ---
    void SetCaption(const std::string& caption) override { m_caption = caption; }
    void SetPanelState(int phase, int mode, int view, int flag) override;
    void RestoreProfile() override { m_facet.CopyCalibrProfile(0); }
    // The panel's start, as the operator's command runs it.
    void StartCalibrationCommand() override { m_panel.OnStart(); }
    void ShowChannelInfo(std::uint32_t channel) override
    {
        if (showChannelInfo)
            showChannelInfo(channel);
    }
    void CloseWindows() override;
    std::string MarkerText(std::uint32_t number) const override
    {
        return markerText ? markerText(number) : std::string();
    }
    void RedrawChannelBox(std::uint32_t channel) override
    {
        if (redrawChannelBox)
            redrawChannelBox(channel);
    }
    std::vector<std::uint8_t> ResultsConfig() const override;
    void PlaceResults(const std::vector<std::uint8_t>& block, std::uint32_t pageCount, std::int32_t page) override;
    std::vector<std::uint8_t> RunOnConfig() const override;
    void PlaceRunOn(const std::vector<std::uint8_t>& block, std::uint32_t pageCount, std::int32_t page) override;
    // --- ICalibrPanelHost ---
    bool HasCalibration() const override { return m_facet.Present(); }
    void SetCalibrRunMode(int run, int kind, int testKind, int option) override
    {
        m_facet.SetCalibrRunMode(run, kind, testKind, option);
    }
    void CopyCalibrProfile(int toTesting) override { m_facet.CopyCalibrProfile(toTesting); }
    void StartNoiseTest() override { m_facet.StartNoiseTest(); }
    void StartPrelimCalibr() override { m_facet.StartPrelimCalibr(); }
    void StartCalibration() override { m_facet.StartCalibration(); }
    bool DataLoaded() const override;
    bool Replaying() const override;
    std::int32_t CalibrFlags() const override;
    void SetCalibrFlags(std::int32_t flags) override;
    void CommandProcessing(std::uint32_t code) override;
    void EnableProfileBox(bool enabled) override
    {
        if (enableProfileBox)
            enableProfileBox(enabled);
    }

    std::unique_ptr<LocGroupWindows> MakeRunOnWindows();
    // After a scheme was built: the group box refilled and the current page shown again.
    void ShowScheme();
    void ShowPanel(bool shown);
    void SchemeOpened(bool opened);

    CMainApp& m_app;
    FrameLocation& m_location;
    CMainFrame* m_parent;
    CKernelCalibrOptions m_kernel;
    CKernelCalibrTable m_tableKernel;
    // What the run reaches; they outlive the facet's run.
    CKernelLocView m_hits;
    CKernelCalibr m_calKernel;
    CCalibrResults m_results;
    // Where the results go while no window can be made.
    CalibrResultsView m_resultsView;
    QPointer<CCalibrWnd> m_window;
    // The pack run-on plot, as a location group's run-on window is made and fed. Declared
    // before the facet, whose run feeds it: the run goes first.
    std::unique_ptr<LocGroupWindows> m_runOn;
    std::string m_caption;
    CCalibrFacet m_facet;
    CalibrPanelCommands m_panel;
};
