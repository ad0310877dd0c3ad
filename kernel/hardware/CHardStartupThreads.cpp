// The worker threads: filter banks, the wait for the boards and their board-level answers,
// and the module configuration.
#include "kernel/hardware/CHardStartup.h"

#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/IDeviceApi.h"
#include "kernel/hardware/IStartupHost.h"
#include "kernel/hardware/StartupStrings.h"
#include "platform/Format.h"
#include "platform/StopWait.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace ids = startup_ids;

namespace {

constexpr int kLoadWaitMs = 60000;
// Only driver versions above this one, apart from kVersionOdd, are asked for a board
// acknowledgement. ConfigureModules gives the others a fixed pause instead.
constexpr std::uint32_t kVersionBoardAck = 0x01020000;
constexpr std::uint32_t kVersionOdd = 0x10107046;
// Below this version, and off the gateway path, the board's name has to be asked for with a query
// of its own.
constexpr std::uint32_t kVersionNameQuery = 0x01010708;

const std::uint32_t kModuleQueries[] = {3,         0x10d001,  0x1000010, 0x10d101,  0x1000020, 0x1000040,
                                        0x1000050, 0x1200010, 0x1200020, 0x1200030, 0x1200040, 0x1300010,
                                        0x1300020, 0x1800010, 0x1800020, 0x1800021, 0x1800030, 0x1c00010,
                                        0x1c00020, 0x1c00030, 0x1d00010, 0x1d00020, 0x1d00080, 0x1d00090};
// These are added only while the system settings have paramOff at 0, and boards of kind 2 and
// above get them once per board instead of once per module.
const std::uint32_t kParamQueries[] = {0x1c00035, 0x1c00036, 0x1c00040, 0x1c00041};

const std::uint32_t kFirmwareWithCorrection[] = {20037, 20041, 20045, 20411, 20451};

} // namespace

// Returns 1 if the setup is running or has just been started. It returns 0 while a board is
// unsettled, when there are no states, or when the worker could not be started. States kLoggedIn
// and kBroken together let it start; kLoggedIn and kPowerGranted do not.
int CHardStartup::StartModuleSetup()
{
    {
        std::lock_guard lock(m_lock);
        if (!m_haveStates || m_deviceStates.empty())
            return 0;
        for (std::uint32_t state : m_deviceStates)
            if (state != kLoggedIn && state != kBroken)
                return 0;
    }
    // Two logins settling at once must not configure the modules twice.
    if (m_setupThread.running())
        return 1;
    return startWorker(m_setupThread, &CHardStartup::ConfigureModules) ? 1 : 0;
}

// The expectation is registered before the control word is written, so an answer that comes at
// once is not missed. The result is false both for a timeout and for a stop, and the callers look
// at the stop event to tell them apart.
bool CHardStartup::boardAcknowledge(plat::Event& stop, std::uint32_t deviceId)
{
    plat::Event acknowledged(plat::Event::Reset::Manual, false);
    BoardAck& ack = m_model.BoardAcknowledge();
    ack.Expect(deviceId, [&acknowledged] { acknowledged.set(); });
    ack.WriteBoardControl(deviceId, 0);
    const bool done = plat::waitStopOr(stop, acknowledged, infoTimeoutMs()) == plat::WaitResult::Object;
    // The event goes with this frame: nothing may signal it afterwards.
    ack.Expect(0, {});
    return done;
}

// Works in two phases: it waits until each board has reported its filters loaded, then questions
// the boards one after the other. A board that does not report in time disconnects them all, while
// an unanswered question is only reported. The hardware becomes ready only at the very end.
void CHardStartup::WaitDeviceStatus(plat::Event& stop)
{
    std::vector<std::shared_ptr<plat::Event>> events;
    {
        std::lock_guard lock(m_lock);
        // The shared pointers are copied so that the events stay alive during the wait, which runs
        // without the lock even if the table is replaced.
        events = m_events;
    }
    // Every board reports loaded (its event), all within one minute.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLoadWaitMs);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Each board gets what is left of the common minute: if the first takes 45000 ms, the
        // second has 15000 ms. A deadline already passed gives a wait of 0, not a negative one.
        const plat::WaitResult result = plat::waitStopOr(stop, *events[i], static_cast<int>(std::max<long long>(0, left.count())));
        if (result == plat::WaitResult::Stop)
            return;
        if (result == plat::WaitResult::Timeout) {
            report(plat::format(text(ids::NO_LOADING_STATUS), static_cast<int>(0x102)));
            DisconnectAll();
            return;
        }
        // Auto-reset: the signal is given back for anyone who looks again.
        events[i]->set();
    }

    const std::vector<Board> boards = Boards();
    for (std::size_t i = 0; i < boards.size() && !stop.isSet(); ++i) {
        const std::uint16_t address = boards[i].address;
        const std::uint32_t d = std::uint32_t{address} << 16;
        const std::uint32_t version = m_model.DriverVersion();
        if (!m_gatewayMode && version < kVersionNameQuery) {
            InfoReply reply = InfoReply::Failure(0x102020);
            if (getInfo(d, 0x102020, 1024, reply) == 0 && reply.Ok()) {
                report(plat::format(text(ids::CONTROLLER_NAME), int{address}, static_cast<int>(reply.Value())), 2);
                if (reply.Value() != 0) {
                    {
                        std::lock_guard lock(m_lock);
                        if (i < m_boards.size())
                            m_boards[i].name = reply.Value();
                    }
                    publishBoards();
                }
            }
        }
        // Read from the table again, because the query above may just have stored a name that the
        // local copy does not have.
        const std::uint32_t name = Boards().size() > i ? Boards()[i].name : address;
        if (version > kVersionBoardAck && version != kVersionOdd) {
            if (!boardAcknowledge(stop, d) && !stop.isSet())
                report(plat::format(text(ids::NO_CONTROLLER_INFO), static_cast<int>(name)));
        }
        // All bits are cleared before the questions go out, so no mark from an earlier loading
        // lasts beyond this point.
        changeFilterState(i, 0xFFFFFFFF, 0);
        const std::vector<Query> queries = {{d, 0x201080}, {d, 0x201020}, {d, 0x1300100}, {d, 0x1300101}, {d, 0x2010a0}};
        if (!exchange(stop, queries, kAnswerSize) && !stop.isSet())
            report(plat::format(text(ids::NO_CONTROLLER_INFO), static_cast<int>(name)));
    }
    if (stop.isSet())
        return;
    m_hardwareReady = true;
    reportId(ids::HARD_INIT_COMPLETED);
}

// The worker behind StartModuleSetup. It claims the boards that are logged in, rebuilds the
// channels, settles the filter banks, questions each module and finally announces the start. A
// stop noticed before the last module is done leaves the readiness untouched and announces
// nothing.
void CHardStartup::ConfigureModules(plat::Event& stop)
{
    std::uint32_t total = 0;
    std::vector<Board> boards;
    {
        std::lock_guard lock(m_lock);
        // Counting and marking are done under one lock, so the total covers exactly the boards
        // that become kConfigured here. An unknown module count adds 0.
        for (std::size_t p = 0; p < m_boards.size() && p < m_deviceStates.size(); ++p)
            if (m_deviceStates[p] == kLoggedIn) {
                total += m_boards[p].moduleCount.value_or(0);
                m_deviceStates[p] = kConfigured;
            }
        boards = m_boards;
    }
    m_host.InitServ(static_cast<std::uint32_t>(boards.size()), 1);
    m_model.RebuildChannels(total);

    for (std::size_t p = 0; p < boards.size(); ++p) {
        const std::uint32_t id = std::uint32_t{boards[p].address} << 16;
        const std::uint32_t state = filterState(p);
        // A board can have both bits. State 24 (8 and 16) gets bank 0 now and keeps bit 16, and
        // onLoadingMessage makes the switch to -1 when the loading is over. State 16 alone is
        // switched right away.
        if (state & 8) {
            m_device.Pelkor_SetFilterBank(id, 0);
        } else if (state & 16) {
            m_device.Pelkor_SetFilterBank(id, -1);
            changeFilterState(p, 16, 0);
        }
    }

    if (!boards.empty()) {
        const std::uint32_t first = std::uint32_t{boards.front().address} << 16;
        InfoReply reply = InfoReply::Failure(0x10c101);
        if (getInfo(first, 0x10c101, kAnswerSize, reply) != kPending)
            applyAnswer(first, reply, 0, true);
        if (getInfo(first, 0x10c102, kAnswerSize, reply) != kPending)
            applyAnswer(first, reply, 0, true);
    }
    const std::uint32_t version = m_model.DriverVersion();
    const bool acknowledges = version > kVersionBoardAck && version != kVersionOdd;
    // Drivers that do not acknowledge get 300 ms in place of the acknowledgement. The wait is on
    // the stop event, so a stop cuts it short.
    if (!acknowledges && stop.wait(300))
        return;

    const bool withParametric = m_model.SystemCopy().paramOff == 0;
    const auto topology = m_model.Topology();
    std::vector<std::uint32_t> firmware;
    for (const auto& module : topology->channels) {
        if (stop.isSet())
            return;
        // Only as many channels are questioned as the claimed boards reported: a total of 5 covers
        // indexes 0 to 4.
        if (module->Index() < 0 || static_cast<std::uint32_t>(module->Index()) >= total)
            continue;
        const std::uint32_t d = DeviceIdOf(module->First());
        const std::uint32_t line = module->Cur().boardName;
        const std::uint16_t type = module->Cur().boardKind;
        const int number = static_cast<int>(d & 0xFFFF);
        const std::string missing = plat::format(text(ids::NO_MODULE_INFO), number, static_cast<int>(line));
        if (!m_gatewayMode && acknowledges && !boardAcknowledge(stop, d) && !stop.isSet())
            report(missing);
        std::vector<Query> queries;
        for (std::uint32_t q : kModuleQueries)
            queries.push_back({d, q});
        if (withParametric) {
            // Module 0x00030001 adds the parametric queries with the board's own id 0x00030000,
            // and module 0x00030002 adds none. Below kind 2 each module is asked under its own id.
            if (type >= 2) {
                // The board answers for the parametric inputs of its first module.
                if ((d & 0xFFFF) == 1)
                    for (std::uint32_t q : kParamQueries)
                        queries.push_back({d & 0xFFFF0000u, q});
            } else {
                for (std::uint32_t q : kParamQueries)
                    queries.push_back({d, q});
            }
        }
        if (!exchange(stop, queries, kAnswerSize, line) && !stop.isSet())
            report(missing, 1);
        // Taken after the exchange, so that the module's answers have had their chance to set it.
        firmware.push_back(module->Firmware());
    }
    if (stop.isSet())
        return;
    stopCalibratorsLeftFiring();

    m_model.SetStartTime({});
    m_hardwareReady = true;
    // The corrections are all or nothing: firmware 20037 and 20041 allow them, while 20037 next to
    // 20500 rules them out for every module. No modules means no corrections either.
    bool corrected = !firmware.empty();
    for (std::uint32_t f : firmware)
        corrected = corrected && std::find(std::begin(kFirmwareWithCorrection), std::end(kFirmwareWithCorrection), f) !=
                                     std::end(kFirmwareWithCorrection);
    if (corrected)
        m_model.ComputeTimeCorrections();

    // If only a new login was wanted, the work ends here with the hardware ready and no
    // measurement started.
    if (m_reloginOnly.exchange(false))
        return;
    m_host.H_QueryStart();
    m_host.N_StartSystem(m_newMeasFirst.load(), m_newMeasSecond.load());
    // Cleared once the start has been told: whoever waits for it sees the start first.
    m_startUnderWay = false;
}

// The memory picture is emptied first, so that nothing read earlier can pass for a fresh answer.
// Missing answers are reported and the loading goes on with what has arrived; only a stop ends it
// early.
void CHardStartup::LoadFilterBanks(plat::Event& stop)
{
    {
        std::lock_guard lock(m_memoryLock);
        m_memory = CFilterBankFiles::Memory{};
    }
    const std::vector<Query> queries = {{0, 0x1300110}, {0, 0x1300111}, {0, 0x1300114},
                                        {0, 0x1300120}, {0, 0x1300121}, {0, 0x1300124}};
    if (!exchange(stop, queries, 1024) && !stop.isSet())
        reportId(ids::NO_FILTER_INFO);
    if (stop.isSet())
        return;

    std::set<std::uint16_t> kinds;
    // Only boards of kind 3 and above count here, and the set holds each kind once: kinds 1, 3, 3
    // and 4 give 3 and 4.
    for (const Board& b : Boards())
        if (b.kind >= 3)
            kinds.insert(b.kind);
    CFilterBankFiles::Callbacks callbacks;
    callbacks.load = [this](std::uint32_t slot, const std::vector<std::uint8_t>& image) {
        m_device.Pelkor_LoadFilterBank(slot & 0xFFFF, image.data(), static_cast<std::uint32_t>(image.size()));
    };
    callbacks.report = [this](const std::string& line) { report(line); };
    callbacks.text = [this](std::uint32_t id) { return text(id); };
    std::vector<FilterBankEntry> entries =
        CFilterBankFiles::Load(FilterMemory(), m_host.FiltersFolder(), m_host.CurrentFolder(), kinds, callbacks);
    // An empty result leaves the model's present filter table in place.
    if (!entries.empty())
        m_model.SetFilterTable(std::move(entries));
}
