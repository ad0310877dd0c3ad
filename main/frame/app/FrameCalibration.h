#pragma once

#include "main/calibration/CKernelCalibrOptions.h"
#include "main/calibration/CKernelCalibrTable.h"
#include "main/location/CCalibrFacet.h"
#include "main/location/ICalibrProcess.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

class CCalibrWnd;
class CMainApp;
class CMainFrame;
class ICalibrKernel;
class CommandHandlers;
class FrameLocation;
struct MenuConditions;

// The calibration commands of the Location menu (new, open, edit and close a calibration
// scheme) over the location manager's calibration group: schemes are edited in the
// calibration options dialog and read from .clb files. A confirmed scheme builds the run that
// makeProcess makes (none while it is empty); the run's results window is made in the frame.
class FrameCalibration final : private ICalibrHost {
public:
    FrameCalibration(CMainApp& app, FrameLocation& location, CMainFrame* frame);
    ~FrameCalibration() override;

    void RegisterCommands(CommandHandlers& handlers);
    void FillConditions(MenuConditions& c) const;
    // A .clb file named on the command line or picked from the project.
    void OpenCalibrFile(const std::filesystem::path& path);

    CCalibrFacet& Facet() { return m_facet; }

    // The run's results window, made when the run is made: an MDI child of the frame at its
    // corner, in the frame's window list (pages, printing) until the run destroys it.
    CCalibrWnd* MakeResultsWindow(const ICalibrKernel& kernel);
    // Makes the calibration run of a scheme (runOn: with its pack run-on window).
    std::function<std::unique_ptr<ICalibrProcess>(bool runOn)> makeProcess;

private:
    // --- ICalibrHost ---
    std::unique_ptr<ICalibrProcess> CreateProcess(bool runOn) override
    {
        return makeProcess ? makeProcess(runOn) : nullptr;
    }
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

    CMainApp& m_app;
    FrameLocation& m_location;
    CMainFrame* m_parent;
    CKernelCalibrOptions m_kernel;
    CKernelCalibrTable m_tableKernel;
    CCalibrFacet m_facet;
    std::uint8_t m_panel[4] = {};
};
