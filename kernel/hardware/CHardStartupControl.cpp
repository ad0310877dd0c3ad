// Board identification, board-wide commands and the system control: start, stop, pause,
// continue, oscillograms, gains and the re-login of the boards.
#include "kernel/hardware/CHardStartup.h"

#include "common/RoundToInt.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/IDeviceApi.h"
#include "kernel/hardware/IStartupHost.h"
#include "kernel/hardware/StartupStrings.h"
#include "platform/Format.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <thread>

namespace ids = startup_ids;

namespace {

constexpr std::uint32_t kQueryControllerName = 0x102020;
constexpr std::uint32_t kVersionNameQuery = 0x01010708;
constexpr std::uint32_t kVersionOdd = 0x10107046;

} // namespace

// ---------------------------------------------------------------------------------------------
// Board identification

int CHardStartup::SetBoardKindFromCode(std::uint32_t code, std::size_t p)
{
    m_model.SetContrCPIIDVersion(code);
    std::uint16_t kind = 0;
    switch (code) {
    case 0xAF02: kind = 2; break;
    case 0xAF08: kind = 3; break;
    case 0xAF11: case 0xAF12: case 0xAF13: case 0xAF21: case 0xAF22: case 0xAF23: case 0xAF41: case 0xAF51:
        kind = 1;
        break;
    case 0xAF18: case 0xAF19: case 0xAF48: kind = 4; break;
    case 0xAF28: kind = 5; break;
    default: return 1;
    }
    {
        std::lock_guard lock(m_lock);
        if (p < m_boards.size())
            m_boards[p].kind = kind;
    }
    publishBoards();
    return 0;
}

void CHardStartup::MarkBoardUnidentified(std::size_t p)
{
    {
        std::lock_guard lock(m_lock);
        if (p >= m_boards.size())
            return;
        Board& b = m_boards[p];
        if (b.ident > 3)
            return;
        if (b.ident >= 2) {
            b.ident = 3;
        } else {
            b.kind = 0;
            b.ident = 1;
        }
    }
    publishBoards();
}

void CHardStartup::OnBoardIdent(bool failed, std::uint32_t code, std::size_t p)
{
    if (failed || SetBoardKindFromCode(code, p) == 1) {
        MarkBoardUnidentified(p);
        return;
    }
    std::lock_guard lock(m_lock);
    if (p < m_boards.size())
        m_boards[p].ident = 3;
}

void CHardStartup::SetBoardKindFromText(const std::string& info, std::size_t p)
{
    const std::uint16_t k = ParseDriverInfo(info);
    {
        std::lock_guard lock(m_lock);
        if (p >= m_boards.size())
            return;
        Board& b = m_boards[p];
        switch (b.ident) {
        case 0:
            b.kind = k;
            b.ident = 2;
            break;
        case 1:
            b.kind = k;
            b.ident = 3;
            break;
        case 2:
            if (k == 0)
                b.kind = 0;
            else
                b.ident = 3;
            break;
        default:
            break;
        }
    }
    publishBoards();
}

// ---------------------------------------------------------------------------------------------
// Board-wide commands

void CHardStartup::EnableBoards()
{
    std::vector<std::uint32_t> keys;
    {
        std::lock_guard lock(m_lock);
        if (!m_haveStates)
            return;
        for (std::size_t p = 0; p < m_boards.size() && p < m_deviceStates.size(); ++p)
            if (m_deviceStates[p] == kPowerGranted) {
                m_deviceStates[p] = kSwitchedOn;
                keys.push_back(std::uint32_t{m_boards[p].address} << 16);
            }
    }
    for (std::uint32_t key : keys)
        m_device.Pelkor_Enable(key);
}

void CHardStartup::DisableBoards(bool resetFilters)
{
    std::vector<std::uint32_t> disable;
    std::vector<std::uint32_t> resetBanks;
    {
        std::lock_guard lock(m_lock);
        if (!m_haveStates)
            return;
        for (std::size_t p = 0; p < m_boards.size() && p < m_deviceStates.size(); ++p) {
            const std::uint32_t key = std::uint32_t{m_boards[p].address} << 16;
            if (m_deviceStates[p] == kLoggedIn || m_deviceStates[p] == kConfigured) {
                m_deviceStates[p] = kCommandOutstanding;
                disable.push_back(key);
            }
            if (resetFilters && (filterState(p) & 1)) {
                changeFilterState(p, 0xFFFFFFFF, 8);
                resetBanks.push_back(key);
            }
        }
    }
    for (std::uint32_t key : disable)
        m_device.Pelkor_Disable(key);
    for (std::uint32_t key : resetBanks)
        m_device.Pelkor_SetFilterBank(key, 0);
}

int CHardStartup::IsEnableLogin(int relogin) const
{
    std::lock_guard lock(m_lock);
    if (!m_hardwareReady || !m_haveStates)
        return 0;
    bool anyLogged = false;
    bool anyLoggedOrReady = false;
    for (std::uint32_t s : m_deviceStates) {
        anyLogged = anyLogged || s == kLoggedIn;
        anyLoggedOrReady = anyLoggedOrReady || s == kLoggedIn || s == kConfigured;
    }
    if (relogin == 0)
        return anyLogged ? 0 : 1;
    if (m_reloginOnly)
        return 0;
    return anyLoggedOrReady ? 1 : 0;
}

void CHardStartup::PutTuningMode(int mode)
{
    // Each board by its own address (on the gateway path addresses are not positions).
    for (const Board& b : Boards())
        m_device.Pelkor_TestMode(std::uint32_t{b.address} << 16, mode);
}

void CHardStartup::ResetForNewMeasurement()
{
    // Modules still acquiring or paused are stopped before they count as stopped: otherwise no
    // Stop would reach them (not at the next stop, not at the exit), and the next Start would
    // find them acquiring on their old clock.
    if (m_model.IsRunning())
        StopSystem();
    m_model.SetSdoState(0);
    m_model.SetRunning(false, false);
    m_device.Pelkor_Reset();
    for (const auto topology = m_model.Topology(); const auto& channel : topology->channels)
        channel->UpdateScale();
}

// ---------------------------------------------------------------------------------------------
// System control

void CHardStartup::StartSystem()
{
    if (m_model.IsRunning() || m_model.IsPaused())
        return;
    const std::vector<Board> boards = Boards();
    bool everyFast = true;
    for (const Board& b : boards)
        everyFast = everyFast && (b.flags & 2);
    if (everyFast) {
        std::uint32_t block[16] = {1, 0, 0, 22};
        block[4] = static_cast<std::uint32_t>(RoundToInt(m_upperLimitTime.load() * 0.0125));
        for (const Board& b : boards)
            m_device.Pelkor_SetRegs((std::uint32_t{b.address} << 16) | 0xFFFF, 0, 16, 0, block, sizeof block);
    }
    TAG_AETIME start{};
    start.sec = static_cast<decltype(start.sec)>(std::time(nullptr));
    m_model.SetStartTime(start);
    m_model.SetStopTime(0);
    // The modules send from the start command on, and the decoder drops every hit while the
    // system counts as stopped: the first milliseconds of the measurement were lost.
    m_model.SetRunning(true, false);
    ++m_runs;
    m_device.Pelkor_Start(0);
    const auto topology = m_model.Topology();
    if (!topology->channels.empty() && topology->channels.front()->Cur().boardKind >= 2) {
        m_device.Pelkor_PrefReset(0);
        m_host.D_StartPreFilter();
    }
    const bool osc = m_model.GetSdoState() != 0;
    for (const auto& channel : topology->channels)
        channel->ApplySettings(true, false, osc, false);
    reportId(ids::ACQ_STARTED);
    m_model.RefreshThresholdArrays();
    m_host.ChangeTray(1);
}

void CHardStartup::StopSystem()
{
    if (!m_model.IsRunning())
        return;
    const std::uint64_t run = m_runs.load();
    // A limit reached on the data thread and the operator's Stop can come at the same moment,
    // and the system counts as running until the stop has drained: one of them stops the
    // modules and reports it, the other finds the stop under way and leaves it. Unless that
    // stop is this thread's own, serving events while it waits for the data thread, and this
    // one came from them (the operator's Stop pressed as a limit's restart stops the modules):
    // its caller closes the files when it returns, so it too waits until the modules' last
    // records are in them. The operator's New Measurement answered there may have started the
    // modules again since, into its next files: those heard no stop yet, and are stopped here.
    if (m_stopping.exchange(true)) {
        if (m_stoppingThread.load() != std::this_thread::get_id())
            return;
        if (m_stoppingRun.exchange(run) == run)
            waitForLastRecords(run);
        else
            stopModules(run);
        return;
    }
    m_stoppingThread = std::this_thread::get_id();
    m_stoppingRun = run;
    struct EndOfStop {
        std::atomic<bool>& stopping;
        std::atomic<std::thread::id>& thread;
        ~EndOfStop()
        {
            thread = std::thread::id{};
            stopping = false;
        }
    } endOfStop{m_stopping, m_stoppingThread};
    stopModules(run);
}

void CHardStartup::stopModules(std::uint64_t run)
{
    m_model.SetStopTime(static_cast<std::int64_t>(std::time(nullptr)));
    for (const auto topology = m_model.Topology(); const auto& channel : topology->channels) {
        m_device.Pelkor_Stop(channel->DeviceId());
        channel->StopParam();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_device.Pelkor_Stop(0);
    waitForLastRecords(run);
    // The modules were started again while this stop waited (New Measurement answered then):
    // the measurement running now is not this stop's, and ends with a stop of its own.
    if (m_runs.load() != run)
        return;
    // The measurement's last hits are all in: its last cycle is located while the system still runs.
    m_host.OnStopDrained();
    m_host.ChangeTray(0);
    reportId(ids::ACQ_STOPPED);
    // A loss the operator is not told of would pass for a quiet structure; hits a failing
    // disk did not take are told apart from those the computer was too slow for.
    const std::uint64_t lost = m_host.HitsLost();
    const std::uint64_t notWritten = std::min(m_host.HitsNotWritten(), lost);
    if (lost > notWritten)
        report(plat::format(text(ids::HITS_LOST), std::to_string(lost - notWritten)), 0);
    if (notWritten != 0)
        report(plat::format(text(ids::HITS_NOT_WRITTEN), std::to_string(notWritten)), 0);
    if (const std::uint64_t waves = m_host.WavesNotWritten(); waves != 0)
        report(plat::format(text(ids::WAVES_NOT_WRITTEN), std::to_string(waves)), 0);
    m_model.SetRunning(false, false);
}

// Hits the modules sent before they stopped belong to the measurement, but the decoder drops
// whatever it meets once the system is stopped: the data thread takes them first. What the
// modules started again meanwhile send is the next measurement's, and keeps it busy: no loss.
void CHardStartup::waitForLastRecords(std::uint64_t run)
{
    if (!m_host.WaitDataDrained(kStopDrainMs) && m_runs.load() == run)
        m_host.Log("The data thread did not decode the last records within " + std::to_string(kStopDrainMs / 1000) +
                   " s of the stop; records still queued are lost.");
}

void CHardStartup::PauseSystem()
{
    if (!m_model.IsRunning() || m_model.IsPaused())
        return;
    for (const auto topology = m_model.Topology(); const auto& channel : topology->channels)
        if (channel->Cur().enabled)
            m_device.Pelkor_Stop(channel->DeviceId());
    reportId(ids::ACQ_PAUSED);
    m_model.SetRunning(true, true);
}

void CHardStartup::ContinueSystem()
{
    if (!m_model.IsRunning() || !m_model.IsPaused())
        return;
    for (const auto topology = m_model.Topology(); const auto& channel : topology->channels)
        if (channel->Cur().enabled)
            m_device.Pelkor_Start(channel->DeviceId());
    reportId(ids::ACQ_CONTINUED);
    m_model.SetRunning(true, false);
}

void CHardStartup::StartOscillograms()
{
    m_model.SetSdoState(1);
    for (const auto topology = m_model.Topology(); const auto& channel : topology->channels)
        channel->StartOsc();
    reportId(ids::OSC_STARTED);
}

void CHardStartup::StopOscillograms()
{
    // The waveforms the modules send until they hear the stop are taken as in flight; then
    // capture is off, so that none decoded from here on arms its input again after the stop
    // the modules are sent last.
    m_host.OnOscCaptureStopped();
    m_model.SetSdoState(0);
    for (const auto topology = m_model.Topology(); const auto& channel : topology->channels)
        channel->StopOsc();
    reportId(ids::OSC_STOPPED);
}

void CHardStartup::SetUpAllGain()
{
    const bool recording = m_model.GetSdoState() != 0;
    if (recording)
        StopOscillograms();
    if (m_model.IsRunning())
        for (const auto topology = m_model.Topology(); const auto& channel : topology->channels)
            channel->SendGain();
    m_model.RefreshThresholdArrays();
    m_model.RefreshScales();
    m_host.RestartOscBuffers();
    if (recording)
        StartOscillograms();
}

void CHardStartup::ReloginDevices(std::int32_t first, std::int32_t second, int start)
{
    std::vector<std::pair<std::uint32_t, bool>> commands; // key, start (else relogin)
    std::vector<std::pair<std::uint16_t, std::uint32_t>> queries;
    {
        std::lock_guard lock(m_lock);
        // Marked before anything is asked of the boards: their answers may take a while.
        m_startUnderWay = start != 0 && !m_boards.empty();
        m_model.ClearModuleInfo();
        for (std::size_t i = 0; i < m_boards.size(); ++i) {
            Board& b = m_boards[i];
            const std::uint32_t d = std::uint32_t{b.address} << 16;
            b.moduleCount = 0;
            if (m_gatewayMode) {
                const std::uint16_t line = m_devices.FindDeviceKey(b.address);
                b.name = line != 0 ? line : b.address;
            } else {
                b.name = static_cast<std::uint32_t>(i + 1);
                const std::uint32_t version = m_model.DriverVersion();
                if (version >= kVersionNameQuery && version != kVersionOdd)
                    queries.push_back({b.address, d});
            }
            const std::uint32_t state = i < m_deviceStates.size() ? m_deviceStates[i] : kNothing;
            if (start) {
                if (i < m_deviceStates.size())
                    m_deviceStates[i] = kCommandOutstanding;
                commands.push_back({d, true});
                m_startRequested = true;
                m_powerGranted = false;
            } else if (state == kLoggedIn || state == kConfigured) {
                m_deviceStates[i] = kCommandOutstanding;
                commands.push_back({d, false});
            }
        }
    }
    for (const auto& [address, d] : queries) {
        InfoReply reply = InfoReply::Failure(kQueryControllerName);
        if (getInfo(d, kQueryControllerName, kAnswerSize, reply) == 0 && reply.Ok()) {
            report(plat::format(text(ids::CONTROLLER_NAME), int{address}, static_cast<int>(reply.Value())), 2);
            if (reply.Value() != 0) {
                std::lock_guard lock(m_lock);
                const int p = positionOf(address);
                if (p >= 0)
                    m_boards[static_cast<std::size_t>(p)].name = reply.Value();
            }
        }
    }
    publishBoards();
    m_newMeasFirst = first;
    m_newMeasSecond = second;
    m_hardwareReady = false;
    m_reloginOnly = start == 0;
    for (const auto& [key, isStart] : commands) {
        if (isStart)
            m_device.Pelkor_Start(key);
        else
            m_device.Pelkor_Relogin(key);
    }
    if (m_gatewayMode && !start) {
        if (DisconnectAll() == 0)
            ConnectAll();
    }
}
