#include "main/frame/app/FrameCalibration.h"

#include "kernel/core/CKernel.h"
#include "main/calibration/CCalibrProcess.h"
#include "main/calibration/ui/CCalibrOptionsDlg.h"
#include "main/frame/heads/SorvikStrings.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MenuConditions.h"
#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

#include <cstring>

namespace {

constexpr int kNewCalibration = 32930;
constexpr int kOpenCalibration = 32931;
constexpr int kEditCalibration = 32932;
constexpr int kCloseCalibration = 32933;

} // namespace

FrameCalibration::FrameCalibration(CMainApp& app, FrameLocation& location, QWidget* parent)
    : m_app(app)
    , m_location(location)
    , m_parent(parent)
    , m_kernel(app.Kernel())
    , m_hits(app.Kernel())
    , m_calKernel(app.Kernel())
    , m_results(m_calKernel)
    , m_resultsView(m_results)
    , m_facet(*static_cast<ICalibrHost*>(this))
{
    m_resultsView.channelName = [this](std::uint32_t channel) {
        return m_app.Kernel().H_GetChanString(channel, 0, 1, -1);
    };
    m_resultsView.insertMarker = [this](const std::string& text) {
        if (insertMarker)
            insertMarker(text);
    };
    m_location.Manager().SetCalibration(&m_facet);
}

FrameCalibration::~FrameCalibration()
{
    m_location.Manager().SetCalibration(nullptr);
}

void FrameCalibration::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(kNewCalibration, [this] { m_facet.NewCalibr(); });
    handlers.Set(kOpenCalibration, [this] { m_facet.OpenCalibr({}); });
    handlers.Set(kEditCalibration, [this] { m_facet.EditCalibr(); });
    handlers.Set(kCloseCalibration, [this] { m_facet.CloseCalibr(); });
}

void FrameCalibration::FillConditions(MenuConditions& c) const { c.calibration = m_facet.Present(); }

void FrameCalibration::OpenCalibrFile(const std::filesystem::path& path)
{
    m_facet.OpenCalibr(path.string());
}

bool FrameCalibration::EditScheme(CalibrConfig& config)
{
    CCalibrOptionsDlg dialog(m_location.SetUp().Environment(), m_kernel, m_parent);
    dialog.Model().config = config;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    config = dialog.Model().config;
    return true;
}

bool FrameCalibration::LoadScheme(const std::string& name, CalibrConfig& config)
{
    // The dialog's own reading: the file picked when no name is given, its messages and
    // file errors; the configuration changes only when the whole file was read.
    CCalibrOptionsDlg reader(m_location.SetUp().Environment(), m_kernel, m_parent);
    reader.Model().config = config;
    if (!reader.LoadClbFile(name, true) || reader.FileName().empty())
        return false;
    config = reader.Model().config;
    return true;
}

std::unique_ptr<ICalibrProcess> FrameCalibration::CreateProcess(bool)
{
    return std::make_unique<CCalibrProcess>(CCalibrProcess::Services{
        m_hits, m_calKernel, m_calKernel, m_results, m_resultsView, *this, m_app.Prompt(), sorvikStrings()});
}

void FrameCalibration::SetPanelState(const std::uint8_t state[4]) { std::memcpy(m_panel, state, 4); }

void FrameCalibration::SetPanelState(int phase, int mode, int view, int flag)
{
    const int values[4] = {phase, mode, view, flag};
    for (int i = 0; i < 4; ++i)
        if (values[i] >= 0)
            m_panel[i] = std::uint8_t(values[i]);
}

// The panel's start of the calibration: mode 1 running, then the run's start.
void FrameCalibration::StartCalibrationCommand()
{
    m_facet.SetCalibrRunMode(1, 1, -1, -1);
    m_facet.StartCalibration();
}

void FrameCalibration::GetPanelState(std::uint8_t state[4]) { std::memcpy(state, m_panel, 4); }

std::string FrameCalibration::CopyProfile(const std::string& name, int createNew, int makeCurrent)
{
    return m_app.Kernel().H_CopyProfile(name, createNew, makeCurrent);
}

std::uint32_t FrameCalibration::SystemState() const { return m_app.Kernel().GetSystemState(); }

std::uint32_t FrameCalibration::MaxChannel() const { return m_app.Kernel().H_GetMaxChannel(); }
