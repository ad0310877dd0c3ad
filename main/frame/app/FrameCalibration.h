#pragma once

#include "main/calibration/CKernelCalibrOptions.h"
#include "main/location/CCalibrFacet.h"
#include "main/location/ICalibrProcess.h"

#include <cstdint>
#include <filesystem>

class CMainApp;
class CommandHandlers;
class FrameLocation;
class QWidget;
struct MenuConditions;

// The calibration commands of the Location menu (new, open, edit and close a calibration
// scheme) over the location manager's calibration group: schemes are edited in the
// calibration options dialog and read from .clb files. The calibration run itself is not
// part of the program yet, so a confirmed scheme builds no run.
class FrameCalibration final : private ICalibrHost {
public:
    FrameCalibration(CMainApp& app, FrameLocation& location, QWidget* parent);
    ~FrameCalibration() override;

    void RegisterCommands(CommandHandlers& handlers);
    void FillConditions(MenuConditions& c) const;
    // A .clb file named on the command line or picked from the project.
    void OpenCalibrFile(const std::filesystem::path& path);

    CCalibrFacet& Facet() { return m_facet; }

private:
    // --- ICalibrHost ---
    std::unique_ptr<ICalibrProcess> CreateProcess(bool) override { return nullptr; }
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
    QWidget* m_parent;
    CKernelCalibrOptions m_kernel;
    CCalibrFacet m_facet;
    std::uint8_t m_panel[4] = {};
};
