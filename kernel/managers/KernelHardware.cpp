#include "kernel/managers/KernelHardware.h"

#include "common/CfgText.h"
#include "common/CfgTextRoom.h"
#include "kernel/config/CConfigMan.h"
#include "kernel/core/CKernel.h"
#include "kernel/hardware/IGatewayRequests.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstring>

namespace {

CConfigMan& StoreOf(CKernel& kernel)
{
    // The kernel makes its store before its hardware manager and keeps it as long.
    return *kernel.GetConfigMan();
}

// No gateway given: every request is refused, as a driver whose gateway never started.
class RefusingGateway : public IGatewayRequests {
public:
    // -1: the driver's answer when its gateway is not running.
    std::int32_t ORGM_Ctrl(std::int32_t, std::int32_t, std::int32_t, const void*, std::uint32_t*) override
    {
        return -1;
    }
    // -1, as above.
    std::int32_t ORGM_Cmd(std::uint32_t, std::int32_t, std::int32_t, std::int32_t, const void*) override
    {
        return -1;
    }
};

} // namespace

KernelHardware::KernelHardware(CKernel& kernel, IDeviceApi& device, IGatewayRequests* gateway)
    : m_kernel(kernel), m_blocks(StoreOf(kernel)),
      m_report(kernel.Strings(), kernel.Clock(), kernel.Prompt(),
               [&kernel](const std::string& text) { kernel.L_DirectMsg("ORVANEHARD:", text, 1); }),
      m_hard(*this, m_blocks, device, *this)
{
    if (gateway == nullptr) {
        m_ownGateway = std::make_unique<RefusingGateway>();
        gateway = m_ownGateway.get();
    }
    m_startup = std::make_unique<CHardStartup>(m_hard, device, *gateway, static_cast<IStartupHost&>(*this));
    m_hard.SetGatewayLink(m_startup.get());
}

KernelHardware::~KernelHardware()
{
    m_hard.SetGatewayLink(nullptr);
    m_startup.reset();
}

// --- IHardwareManager -----------------------------------------------------------------------

void KernelHardware::InitHardware()
{
    m_hard.InitHardware();
    m_startup->InitIPDevices();
}

bool KernelHardware::StartHardware()
{
    return m_startup->InitDriver() == 1;
}

void KernelHardware::GoOffLine()
{
    m_hard.SetOffline(1);
}

int KernelHardware::QueryExit()
{
    // The blocks went into the image before the store's save question; the exit now goes
    // ahead: acquisition stops, the boards are switched off and the driver is closed.
    m_startup->Shutdown();
    // The line is written whether or not a report file is open (closing one writes it).
    if (!m_report.IsOpen())
        m_report.WriteReportLine(34);
    m_report.Close();
    return 1;
}

void KernelHardware::PrepareNewMeas(int first, int second)
{
    m_startup->ResetForNewMeasurement();
    m_startup->ReloginDevices(first, second, 1);
}

void KernelHardware::StopSystem() { m_startup->StopSystem(); }
void KernelHardware::StartSystem() { m_startup->StartSystem(); }
void KernelHardware::PauseSystem() { m_startup->PauseSystem(); }
void KernelHardware::ContinueSystem() { m_startup->ContinueSystem(); }
void KernelHardware::StartOscillograms() { m_startup->StartOscillograms(); }
void KernelHardware::StopOscillograms() { m_startup->StopOscillograms(); }
void KernelHardware::SetUpAllGain() { m_startup->SetUpAllGain(); }
void KernelHardware::PutTuningMode(int mode) { m_startup->PutTuningMode(mode); }
void KernelHardware::Relogin() { m_startup->ReloginDevices(0, 0, 0); }
int KernelHardware::IsEnableLogin(int relogin) const { return m_startup->IsEnableLogin(relogin); }
bool KernelHardware::IsStartUnderWay() const { return m_startup->IsStartUnderWay(); }
std::uint64_t KernelHardware::RunsStarted() const { return m_startup->RunsStarted(); }
void KernelHardware::SetUpperLimitTime(std::uint32_t intervalUs) { m_startup->SetUpperLimitTime(intervalUs); }

// --- IDeviceRecordSink ----------------------------------------------------------------------

void KernelHardware::OnGatewayStatus(std::uint32_t source, std::uint32_t length, const std::uint8_t* payload)
{
    m_startup->OnGatewayStatus(source, length, payload);
}

void KernelHardware::OnDeviceInfo(std::uint32_t source, std::uint32_t length, const std::uint8_t* payload)
{
    m_startup->OnDeviceInfo(source, length, payload);
}

void KernelHardware::OnDeviceMessage(std::uint32_t code, std::uint32_t source)
{
    m_startup->OnDeviceMessage(code, source);
}

void KernelHardware::OnBoardAck(std::uint32_t source, std::uint16_t slot, std::uint16_t moduleCount)
{
    m_hard.BoardAcknowledge().OnBoardAck(source, slot, moduleCount);
}

bool KernelHardware::IsAutoSaveCfg() const
{
    return m_hard.H_IsAutoSaveCfg() != 0;
}

void KernelHardware::SaveConfigBlocks()
{
    m_hard.SaveConfigBlocks();
}

int KernelHardware::OpenConfig()
{
    return m_hard.OpenConfig();
}

void KernelHardware::WriteReportStr(const std::string& textUtf8, int list)
{
    m_hard.WriteReportStr(textUtf8, list);
}

// One override serves the kernel and the model alike: a dated line of a string-table text.
void KernelHardware::WriteReportLine(std::uint32_t stringId)
{
    m_report.WriteReportLine(stringId);
}

std::uint32_t KernelHardware::GetMaxChannel() const
{
    return m_hard.GetMaxChannel();
}

// --- IHardwareHost --------------------------------------------------------------------------

void KernelHardware::H_UpdateMaxChan(int mode)
{
    m_kernel.H_UpdateMaxChan(mode);
}

void KernelHardware::N_UpdateNamePar(int input)
{
    m_kernel.N_UpdateNamePar(static_cast<unsigned>(input));
}

void KernelHardware::D_UpdateShowThresh(int channel1)
{
    m_kernel.D_UpdateShowThresh(static_cast<std::uint32_t>(channel1));
}

void KernelHardware::D_UpdateColorChannel()
{
    m_kernel.D_UpdateColorChannel();
}

void KernelHardware::N_SelectFont(unsigned value)
{
    m_kernel.N_SelectFont(value);
}

void KernelHardware::D_UpdateShowChannel()
{
    m_kernel.D_UpdateShowChannel();
}

void KernelHardware::H_RestartOSC()
{
    m_kernel.H_RestartOSC();
}

void KernelHardware::ResetChannelData(std::uint32_t index)
{
    m_kernel.ResetChannelData(index);
}

void KernelHardware::ChangeLiveRecords(const std::function<void()>& change)
{
    m_kernel.RunWithDataLocked(change);
}

void KernelHardware::InitServ(std::uint32_t count, int defaults)
{
    m_kernel.InitServ(static_cast<int>(count), defaults);
}

std::uint32_t KernelHardware::GetMaxServ()
{
    return m_kernel.GetMaxServ();
}

void KernelHardware::GetServiceSettings(std::vector<std::uint8_t>& out)
{
    m_kernel.GetServiceSettings(out);
}

void KernelHardware::SetServiceSettings(const std::uint8_t* bytes, std::size_t size)
{
    m_kernel.SetServiceSettings(bytes, size);
}

void KernelHardware::MemFailed(const std::string& label, std::size_t size)
{
    m_kernel.MemFailed(label, size);
}

void KernelHardware::ShowError(const std::string& textUtf8)
{
    m_kernel.ShowError(textUtf8);
}

std::string KernelHardware::LoadString(std::uint32_t id)
{
    return m_kernel.Strings().get(id);
}

bool KernelHardware::IsStartPrepared()
{
    return m_kernel.m_bNewMeas != 0;
}

bool KernelHardware::IsDataFileShown()
{
    return m_kernel.m_bDataLoaded != 0;
}

bool KernelHardware::IsPowerOn()
{
    return m_kernel.m_bPowerOn != 0;
}

bool KernelHardware::IsWaveFileShown()
{
    return m_kernel.m_bOscLoaded != 0;
}

void KernelHardware::ClearMeasurementFlag()
{
    // An opened configuration has not seen the hardware power on yet.
    m_kernel.m_bPowerOn = 0;
}

bool KernelHardware::IsExplicitGain()
{
    return m_kernel.m_bRecordGain != 0;
}

std::int32_t KernelHardware::GetGainHistory(std::uint32_t index, std::uint32_t interval)
{
    return m_kernel.GainHistory(index, interval);
}

int KernelHardware::GetOscGroupCount()
{
    return m_kernel.m_nOscGroups;
}

// --- IHardLog -------------------------------------------------------------------------------

void KernelHardware::WriteReportStr(const std::string& text)
{
    m_report.WriteReportStr(text);
}

void KernelHardware::OpenReport(std::uint32_t eventStringId)
{
    SystemSettings& system = m_hard.System();
    CReportFile::Settings settings;
    settings.on = system.reportOn != 0;
    settings.path = plat::toUtf8(ReadCfgText(system.reportPath, sizeof system.reportPath));
    const bool defaulted = settings.path.empty();
    const std::filesystem::path used =
        m_report.OpenReport(eventStringId, settings, m_kernel.GetConfigMan()->GetPath(),
                            m_kernel.CurrentFolder());
    if (defaulted && !used.empty()) {
        // The default path chosen here becomes the setting when the field holds it whole: a
        // cut one would name another file (refused at the next start) in the setting and in
        // every image saved with it, a configuration's or a recording's. The field left empty
        // means the same default. A refused path stays as the operator typed it, and is
        // refused again each time.
        CfgTextRoom::WriteWhole(used.string(), system.reportPath, sizeof system.reportPath);
    }
}
