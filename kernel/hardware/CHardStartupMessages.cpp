// Device messages: filter loading, power and login events and errors of the boards.
#include "kernel/hardware/CHardStartup.h"

#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/IDeviceApi.h"
#include "kernel/hardware/IStartupHost.h"
#include "kernel/hardware/StartupStrings.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

namespace ids = startup_ids;

namespace {

// The handler tests the first three codes before it looks at the board's state, so filter loading
// is followed even for a board still in state kNothing. The codes below them are dropped for such
// a board.
constexpr std::uint32_t kLoadProgress = 0x2020;
constexpr std::uint32_t kBoardLoaded = 0x2021;
constexpr std::uint32_t kLoadStatus = 0x2022;
constexpr std::uint32_t kLogin = 0x1012;
constexpr std::uint32_t kNotReady = 0x1013;
constexpr std::uint32_t kPowerOn = 0x1014;
constexpr std::uint32_t kPowerOnFailed = 0x1015;
constexpr std::uint32_t kPowerOffFailed = 0x1016;
constexpr std::uint32_t kPowerError = 0x1017;
constexpr std::uint32_t kCommandFailed = 0x4001;
constexpr std::uint32_t kRearm1 = 0x4011;
constexpr std::uint32_t kRearm2 = 0x4012;
// The answer's value is the number of modules on the board: OnDeviceLogged stores it as
// moduleCount.
constexpr std::uint32_t kQueryLogin = 0x102010;

} // namespace

// The value names the sender, with the board address in the upper 16 bits and the module number in
// the lower: 0x00030002 is module 2 of the board with address 3. Loading messages are handled
// first, then boards without a state are turned away, and what is left goes through the switch.
void CHardStartup::OnDeviceMessage(std::uint32_t code, std::uint32_t value)
{
    const auto address = static_cast<std::uint16_t>(value >> 16);
    const auto module = static_cast<std::uint16_t>(value & 0xFFFF);
    // The board is found by its address: on the gateway path addresses are device numbers,
    // which need not be positions below the board count.
    const int found = address != 0 ? positionOf(address) : -1;
    // Address 0 and an address that no board has both end here, so nothing below works with an
    // invented position.
    if (found < 0)
        return;
    const auto p = static_cast<std::size_t>(found);
    // Reports call a board by its name, and the address stands in while the name is still 0 or the
    // position is no longer in the table. The lock covers only this lookup, because the handlers
    // below take m_lock themselves.
    std::uint32_t name = address;
    {
        std::lock_guard lock(m_lock);
        if (p < m_boards.size() && m_boards[p].name != 0)
            name = m_boards[p].name;
    }

    if (code == kLoadProgress || code == kBoardLoaded || code == kLoadStatus) {
        onLoadingMessage(code, p, address, module);
        return;
    }
    // A board in state kNothing takes no part in the start-up, and only codes from 0xFF00 to
    // 0xFFFF leave a log line for it. Without a state table the test is skipped and every known
    // board is heard.
    if (HasDeviceStates() && deviceState(p) == kNothing) {
        if (code >= 0xFF00 && code <= 0xFFFF)
            m_host.Log(plat::format(text(ids::DATAMAN_WPARAM), code, value));
        return;
    }
    // Once a start is prepared, a configured board that logs in or asks for power again is left
    // alone. Handling it would move it back from kConfigured, and the setup could run a second
    // time.
    const bool prepared = m_host.IsStartPrepared();
    switch (code) {
    case kLogin:
        if (prepared && deviceState(p) == kConfigured)
            return;
        OnDeviceLogged(address);
        // StartModuleSetup gives 0 while some board is neither logged in nor broken. The remaining
        // boards are then brought on through EnableBoards.
        if (!StartModuleSetup())
            EnableBoards();
        break;
    case kNotReady:
        onNotReady(p, name);
        break;
    case kPowerOn:
        if (prepared && deviceState(p) == kConfigured)
            return;
        onPowerOn(p);
        break;
    case kPowerOnFailed:
    case kPowerOffFailed:
    case kPowerError: {
        // Only a failed switch-on takes the board's modules away. A failed switch-off or a power
        // error is reported and leaves the count as it was.
        if (code == kPowerOnFailed) {
            std::lock_guard lock(m_lock);
            if (p < m_boards.size())
                m_boards[p].moduleCount = 0;
        }
        const std::uint32_t id = code == kPowerOnFailed    ? ids::POWER_ON_FAILED
                                 : code == kPowerOffFailed ? ids::POWER_OFF_FAILED
                                                           : ids::POWER_ERROR;
        report(plat::format(text(id), static_cast<unsigned>(name)));
        break;
    }
    case kCommandFailed:
        report(plat::format(text(ids::MODULE_COMMAND_FAILED), static_cast<unsigned>(name), unsigned{module}));
        break;
    case kRearm1:
    case kRearm2: {
        // The value is a complete device id here, so it finds the module directly. Inputs count
        // from 0 in the record and from 1 in the device call: kRearm2 reads osc[1] and sends 2.
        const auto channel = m_model.FindModule(value);
        const std::uint32_t input = code == kRearm1 ? 0 : 1;
        if (channel && m_model.GetSdoState() && channel->Cur().osc[input].enabled)
            m_device.Pelkor_OStartEx(value, static_cast<std::int32_t>(input + 1));
        break;
    }
    default:
        break;
    }
}

// All boards share one progress display. The first progress message from a board of kind above 2
// opens it, later ones from any board step it, and it closes when no board has bit 8 left in its
// filter state.
void CHardStartup::onLoadingMessage(std::uint32_t code, std::size_t p, std::uint16_t address, std::uint16_t module)
{
    if (code == kLoadStatus) {
        report(plat::format(text(ids::LOADING_BOARD), unsigned{address}, unsigned{module}));
        return;
    }
    if (code == kLoadProgress) {
        if (m_progressOpen) {
            m_host.StepProgress();
            return;
        }
        std::uint16_t kind = 0;
        {
            std::lock_guard lock(m_lock);
            if (p < m_boards.size())
                kind = m_boards[p].kind;
        }
        if (kind > 2) {
            m_progressOpen = true;
            // The exchange reads and clears the flag in one step, so the first opening gets the
            // preparing text and the following ones the reloading text.
            m_host.OpenProgress(m_firstProgress.exchange(false) ? ids::PREPARING_TO_WORK : ids::RELOADING_FILTERS);
        }
        return;
    }
    // The board has loaded its filters.
    const std::string loaded = plat::format(text(ids::BOARD_LOADED), unsigned{address});
    // Bit 8 marks a board that is still loading. It has to go before the states are read back, or
    // the board that has just finished would still count as loading and the display would stay
    // open.
    changeFilterState(p, 8, 0);
    const std::vector<std::uint32_t> states = m_model.BoardFilterStates();
    bool anyLoading = false;
    bool anySwitch = false;
    for (std::uint32_t s : states) {
        anyLoading = anyLoading || (s & 8);
        anySwitch = anySwitch || (s & 16);
    }
    // With states 8, 0 and 16 one board is still loading and nothing happens yet. With 0, 0 and 16
    // the display closes, and the single bit 16 is enough to have the bank set on every board and
    // that bit cleared on each.
    if (m_progressOpen && !anyLoading) {
        m_progressOpen = false;
        m_host.CloseProgress();
        if (anySwitch) {
            for (const auto topology = m_model.Topology(); const auto& channel : topology->channels)
                channel->ApplyFilterBank();
            const std::vector<Board> boards = Boards();
            for (std::size_t i = 0; i < boards.size(); ++i) {
                m_device.Pelkor_SetFilterBank(std::uint32_t{boards[i].address} << 16, -1);
                changeFilterState(i, 16, 0);
            }
        }
    }
    report(loaded);
    // The event comes last because WaitDeviceStatus waits for it and then goes on to question the
    // boards. By then this board's filter state has been brought up to date.
    std::lock_guard lock(m_lock);
    if (p < m_events.size())
        m_events[p]->set();
}

// Asks the board for its module count and moves it to kLoggedIn. A failed answer still moves the
// state, so that the board does not hold up StartModuleSetup, but the count and the report line
// are left out. A pending answer changes nothing here.
void CHardStartup::OnDeviceLogged(std::uint32_t address)
{
    const std::uint32_t id = (address & 0xFFFF) << 16;
    InfoReply reply = InfoReply::Failure(kQueryLogin);
    if (getInfo(id, kQueryLogin, 256, reply) == kPending)
        return;
    const int p = positionOf(static_cast<std::uint16_t>(address));
    if (p < 0)
        return;
    setDeviceState(static_cast<std::size_t>(p), kLoggedIn);
    if (!reply.Ok())
        return;
    std::uint32_t name = 0;
    {
        std::lock_guard lock(m_lock);
        // The position was looked up outside this lock, so it is checked again against the table
        // as it is now.
        if (static_cast<std::size_t>(p) >= m_boards.size())
            return;
        m_boards[static_cast<std::size_t>(p)].moduleCount = reply.Value();
        name = m_boards[static_cast<std::size_t>(p)].name;
    }
    publishBoards();
    report(plat::format(text(ids::LOGGED_DEVICE), static_cast<int>(name), static_cast<int>(address),
                        static_cast<int>(reply.Value())),
           1);
}

void CHardStartup::showError(const std::string& message)
{
    m_host.Ask(message, text(ids::HARDWARE_IO_ERROR), plat::MB_OK | plat::MB_ICONERROR, [](int) {});
}

// A lost line has two outcomes. If a start is prepared and this board was configured for it, a
// running system is stopped and the preparation is given up. Otherwise the board is marked broken
// and the setup is tried without it, since StartModuleSetup counts a broken board as settled.
void CHardStartup::onNotReady(std::size_t p, std::uint32_t name)
{
    {
        std::lock_guard lock(m_lock);
        if (p < m_boards.size())
            m_boards[p].moduleCount = 0;
    }
    publishBoards();
    report(plat::format(text(ids::NOT_READY_POWER_ON), static_cast<unsigned>(name)));
    std::string message;
    if (m_host.IsStartPrepared() && deviceState(p) == kConfigured) {
        setDeviceState(p, kBroken);
        if (m_model.IsRunning())
            m_host.N_StopSystem(-1);
        m_host.ClearStartPrepared();
        message = plat::format(text(ids::LINE_BROKEN_STOPPED), static_cast<int>(name));
    } else {
        setDeviceState(p, kBroken);
        message = plat::format(text(ids::LINE_BROKEN), static_cast<int>(name));
        StartModuleSetup();
    }
    report(message, 1);
    showError(message);
}

// The first board to ask after a start request uses up m_startRequested and decides for all of
// them, by its kind, by a running restart or by the operator. Boards that ask later are only
// marked, and switched on at once if the power has already been granted.
void CHardStartup::onPowerOn(std::size_t p)
{
    if (!m_startRequested.exchange(false)) {
        setDeviceState(p, kPowerGranted);
        // The operator may have answered before this board asked (the question no longer
        // holds the records back): it is switched on with the others.
        if (m_powerGranted)
            EnableBoards();
        return;
    }
    // Stays 0 if the board has left the table, which leads to the question unless a restart is
    // going on with the power on.
    std::uint16_t kind = 0;
    {
        std::lock_guard lock(m_lock);
        if (p < m_boards.size())
            kind = m_boards[p].kind;
    }
    // A restart of a measurement whose power is on goes on by itself: the operator switched
    // it on for the measurement the restart continues (at a limit), and may be away.
    if (kind > 1 || (m_newMeasFirst.load() != 0 && m_host.IsPowerOn())) {
        powerOnGranted(p, false);
        return;
    }
    // Modules with their own power supply ask the operator first; the answer arrives on the
    // user-interface thread while the records keep flowing.
    std::weak_ptr<int> alive = m_life;
    m_host.Ask(text(ids::ASK_POWER_ON), std::string(), plat::MB_YESNO | plat::MB_ICONQUESTION,
               [this, alive, p](int answer) {
                   // The answer may arrive after this object is gone. The weak reference is
                   // therefore tested before any member is touched.
                   if (alive.expired())
                       return;
                   if (answer == plat::IDYES)
                       powerOnGranted(p, true);
                   else
                       powerOnRefused();
               });
}

// No measurement starts without the power: the start the modules were asked for is given up,
// and the hardware is as ready as before it, so that a New Measurement asks again.
void CHardStartup::powerOnRefused()
{
    m_host.ClearStartPrepared();
    m_hardwareReady = true;
    m_host.N_PowerRefused();
}

// The flag is set before EnableBoards, so a board that asks from now on is switched on by
// onPowerOn itself. The hardware then counts as not ready until ConfigureModules has been through
// the modules. Without a question to the operator there is no POWER_ON line in the report.
void CHardStartup::powerOnGranted(std::size_t p, bool asked)
{
    if (asked)
        reportId(ids::POWER_ON);
    setDeviceState(p, kPowerGranted);
    m_powerGranted = true;
    EnableBoards();
    m_host.SetPowerOn();
    m_hardwareReady = false;
}
