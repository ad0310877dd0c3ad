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

#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class CCalibrWnd;
class CMainApp;
class CMainFrame;
class CommandHandlers;
class FrameLocation;
struct MenuConditions;

// The calibration commands of the Location menu (new, open, edit and close a calibration
// scheme) over the location manager's calibration group: schemes are edited in the
// calibration options dialog and read from .clb files; a confirmed scheme builds the
// calibration run, which the location manager feeds and the frame's second tick steps, with
// its results window in the frame.
class FrameCalibration final : private ICalibrHost, private ICalibrRunHost {
public:
    FrameCalibration(CMainApp& app, FrameLocation& location, CMainFrame* frame);
    ~FrameCalibration() override;

    void RegisterCommands(CommandHandlers& handlers);
    void FillConditions(MenuConditions& c) const;
    // A .clb file named on the command line or picked from the project.
    void OpenCalibrFile(const std::filesystem::path& path);

    CCalibrFacet& Facet() { return m_facet; }
    const CCalibrResults& Results() const { return m_results; }
    const std::string& Caption() const { return m_caption; }

    // The frame's text markers in the running measurement.
    std::function<void(const std::string&)> insertMarker;
    // The channel panel's box of a channel (not below the count: every box) drawn again.
    std::function<void(std::uint32_t)> redrawChannelBox;

    // The run's results window, made when the run is made: an MDI child of the frame at its
    // corner, in the frame's window list (pages, printing) until the run closes it.
    CCalibrWnd* MakeResultsWindow(const ICalibrKernel& kernel);
    CCalibrWnd* ResultsWindow() const;
    // Makes the calibration run of a scheme in place of the program's own (tests).
    std::function<std::unique_ptr<ICalibrProcess>(bool runOn)> makeProcess;

private:
    // --- ICalibrHost ---
    std::unique_ptr<ICalibrProcess> CreateProcess(bool) override;
    bool EditScheme(CalibrConfig& config) override;
    bool LoadScheme(const std::string& name, CalibrConfig& config) override;
    void SetCalibrValues(bool, bool, bool) override {}
    void SetPanelState(const std::uint8_t state[4]) override;
    void GetPanelState(std::uint8_t state[4]) override;
    void OnCalibrTick() override {}
    std::string CopyProfile(const std::string& name, int createNew, int makeCurrent) override;
    void FillProfileCombo(bool) override {}
    void LoadLocData(int) override {}
    bool SyncViewVisible() const override { return false; }
    std::uint32_t SystemState() const override;
    std::uint32_t MaxChannel() const override;
    // --- ICalibrRunHost ---
    void SetCaption(const std::string& caption) override { m_caption = caption; }
    void SetPanelState(int phase, int mode, int view, int flag) override;
    void RestoreProfile() override { m_facet.CopyCalibrProfile(0); }
    void StartCalibrationCommand() override;
    void ShowChannelInfo(std::uint32_t) override {}
    void CloseWindows() override;
    void RedrawChannelBox(std::uint32_t channel) override
    {
        if (redrawChannelBox)
            redrawChannelBox(channel);
    }
    std::vector<std::uint8_t> ResultsConfig() const override;
    void PlaceResults(const std::vector<std::uint8_t>& block, std::uint32_t pageCount, std::int32_t page) override;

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
    std::string m_caption;
    CCalibrFacet m_facet;
    std::uint8_t m_panel[4] = {};
};
