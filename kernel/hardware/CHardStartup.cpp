/*
 * Brings the acquisition boards up, handles the loss and return of their connections, and shuts
 * them down. InitDriver opens the driver for local boards, then for network hardware, then through
 * a gateway. The first two lead to boardPath, which queries the boards at once; the gateway path
 * only requests connections, and OnGatewayStatus builds the board list as the answers come. Both
 * routes end in startBoardWork, which prepares device states and events and starts the worker
 * threads. The board list, states and events are guarded by m_lock, and the list reaches the model
 * as parallel arrays. Callbacks that may outlast the object hold a weak pointer to m_life.
 */
#include "kernel/hardware/CHardStartup.h"

#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/IDeviceApi.h"
#include "kernel/hardware/IGatewayRequests.h"
#include "kernel/hardware/IStartupHost.h"
#include "kernel/hardware/StartupStrings.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <algorithm>

namespace ids = startup_ids;

namespace {

constexpr std::int32_t kModeRelease = 0;
constexpr std::int32_t kModeLocal = 2;
constexpr std::int32_t kModeNetwork = 3;
constexpr std::int32_t kModeGateway = 4;

constexpr std::uint32_t kQueryDataSize = 0x40010;
constexpr std::uint32_t kQueryOscSize = 0x40020;
constexpr std::uint32_t kQueryBoardCount = 0x101001;
constexpr std::uint32_t kQueryDriverVersion = 2;
constexpr std::uint32_t kQueryVersion = 3;
constexpr std::uint32_t kQueryTypeCode = 0x102021;

constexpr std::uint32_t kStatusConnected = 10;
constexpr std::uint32_t kStatusDeviceList = 12;
constexpr std::uint32_t kStatusRemoved = 13;

// The first byte is widened before the shift, because as a plain int a value of 0x80 or more
// shifted by 24 would reach the sign bit. Bytes 0A 00 00 05 give 0x0A000005. The caller must have
// checked that four bytes are there.
std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint16_t be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

} // namespace

CHardStartup::CHardStartup(COrvaneHard& model, IDeviceApi& device, IGatewayRequests& gateway, IStartupHost& host)
    : m_model(model), m_device(device), m_gateway(gateway), m_host(host), m_devices(model.NetDevices(), gateway)
{
}

CHardStartup::~CHardStartup()
{
    // The token goes first: pending questions and delayed calls hold weak pointers to it and
    // return without touching the object once it has expired. Only then are the timer and the
    // workers stopped.
    m_life.reset();
    m_delayed.Stop();
    stopWorkers(true);
}

// ---------------------------------------------------------------------------------------------
// Helpers

std::string CHardStartup::text(std::uint32_t id) const
{
    return m_host.LoadString(id);
}

void CHardStartup::report(const std::string& line, int list)
{
    m_model.WriteReportStr(line, list);
}

// A size equal to kLargestOscSamples still passes. A larger one is reported and not handed on, so
// the host keeps the size it had.
void CHardStartup::applyOscSize(std::uint32_t samples)
{
    // The next start allocates a buffer of this size: a module's word is not trusted beyond
    // the largest frame the system handles.
    if (samples > kLargestOscSamples) {
        report(plat::format(text(ids::OSC_SIZE_REFUSED), samples, kLargestOscSamples));
        return;
    }
    m_host.H_SetOscSize(samples);
}

void CHardStartup::reportId(std::uint32_t id)
{
    m_model.WriteReportStr(text(id), 0);
}

std::string CHardStartup::notImplemented() const
{
    return text(ids::NOT_IMPLEMENTED);
}

// Takes m_lock itself, so onDeviceList calls it before locking. The position holds only until the
// board list changes; -1 means that no board has the address.
int CHardStartup::positionOf(std::uint16_t address) const
{
    std::lock_guard lock(m_lock);
    for (std::size_t p = 0; p < m_boards.size(); ++p)
        if (m_boards[p].address == address)
            return static_cast<int>(p);
    return -1;
}

void CHardStartup::publishBoards(std::uint32_t newFilterState)
{
    // The lock is held until the model has taken the arrays, so two publishers cannot deliver
    // their lists in the wrong order. Index p means the same board in all five arrays.
    std::lock_guard lock(m_lock);
    std::vector<std::uint16_t> addresses;
    std::vector<std::uint32_t> names;
    std::vector<std::uint32_t> counts;
    std::vector<std::uint16_t> kinds;
    std::vector<std::uint32_t> flags;
    for (const Board& b : m_boards) {
        addresses.push_back(b.address);
        names.push_back(b.name);
        // A module count not known yet is sent as a marker of its own, so that the model can tell
        // it from a count that was reported.
        counts.push_back(b.moduleCount.value_or(COrvaneHard::kCountNotReported));
        kinds.push_back(b.kind);
        flags.push_back(b.flags);
    }
    m_model.SetBoardTopology(addresses, names, counts, kinds, flags, newFilterState);
}

// Answers 0 both when there is no state table and when the position is beyond it, so a caller that
// must tell these from a stored 0 asks HasDeviceStates as well.
std::uint32_t CHardStartup::deviceState(std::size_t position) const
{
    std::lock_guard lock(m_lock);
    return m_haveStates && position < m_deviceStates.size() ? m_deviceStates[position] : 0;
}

void CHardStartup::setDeviceState(std::size_t position, std::uint32_t state)
{
    std::lock_guard lock(m_lock);
    if (m_haveStates && position < m_deviceStates.size())
        m_deviceStates[position] = state;
}

std::uint32_t CHardStartup::filterState(std::size_t position) const
{
    // The states belong to the model. They are taken into one local vector so that the length
    // check and the read see the same list, even if the board list is replaced meanwhile.
    const std::vector<std::uint32_t> states = m_model.BoardFilterStates();
    return position < states.size() ? states[position] : 0;
}

std::uint32_t CHardStartup::changeFilterState(std::size_t position, std::uint32_t clear, std::uint32_t set)
{
    return m_model.ChangeBoardFilterState(position, clear, set);
}

std::vector<CHardStartup::Board> CHardStartup::Boards() const
{
    std::lock_guard lock(m_lock);
    return m_boards;
}

std::vector<std::uint32_t> CHardStartup::DeviceStates() const
{
    std::lock_guard lock(m_lock);
    return m_haveStates ? m_deviceStates : std::vector<std::uint32_t>{};
}

bool CHardStartup::HasDeviceStates() const
{
    std::lock_guard lock(m_lock);
    return m_haveStates;
}

CFilterBankFiles::Memory CHardStartup::FilterMemory() const
{
    std::lock_guard lock(m_memoryLock);
    return m_memory;
}

bool CHardStartup::WorkersRunning() const
{
    return m_filterThread.running() || m_waitThread.running() || m_setupThread.running();
}

void CHardStartup::clearBoards()
{
    {
        std::lock_guard lock(m_lock);
        // The names of the list being dropped replace those kept before. A second call on an
        // already empty list therefore leaves no previous names either.
        m_previousNames.clear();
        for (const Board& b : m_boards)
            m_previousNames.push_back(b.name);
        m_boards.clear();
        m_events.clear();
        m_deviceStates.clear();
        m_haveStates = false;
    }
    m_startUnderWay = false;
    // Called after the block above has released m_lock, since publishBoards takes it again. The
    // model receives empty arrays and so drops its boards too.
    publishBoards();
}

// There are three outcomes: 0 is success, kPending means no answer yet, and another value gives a
// failure reply. With kPending the reply keeps its old content, so a caller that reuses one reply
// for several queries must test the result before reading it.
std::int32_t CHardStartup::getInfo(std::uint32_t deviceId, std::uint32_t query, std::uint32_t size, InfoReply& reply)
{
    std::vector<std::uint8_t> answer(size, 0);
    std::uint32_t length = 0;
    const std::int32_t result = m_device.Pelkor_GetInfo(deviceId, query, 0, answer.data(), size, &length);
    if (result != kPending)
        reply = InfoReply::FromAnswer(query, result != 0, answer.data(), answer.size(), length);
    return result;
}

// Starts a worker only after its predecessor on the same thread object has ended, so that two
// rounds never work side by side in it. Returns false when the old worker outlasts kWorkerEndMs;
// the new round then goes without this worker.
bool CHardStartup::startWorker(plat::StoppableThread& thread, void (CHardStartup::*body)(plat::Event&))
{
    if (thread.running()) {
        // A worker of an earlier round: it ends at its next wait.
        thread.requestStop();
    }
    // It may be sending to a window meanwhile: the user-interface thread serves it.
    if (!m_host.WaitServing([&thread] { return !thread.running(); }, kWorkerEndMs) || !thread.join(kWorkerEndMs)) {
        m_host.Log("A start-up worker of the last round did not end in time; no new one is started.");
        return false;
    }
    return thread.start([this, body](plat::Event& stop) { (this->*body)(stop); });
}

// All three workers are told to stop before the wait begins, so they wind down side by side.
// Without waiting, as ConnectAll calls it, they may still be running on return; startWorker then
// waits for the one it is about to replace.
void CHardStartup::stopWorkers(bool wait)
{
    m_filterThread.requestStop();
    m_waitThread.requestStop();
    m_setupThread.requestStop();
    if (!wait)
        return;
    // A worker may be sending to a window: the user-interface thread serves it meanwhile.
    if (!m_host.WaitServing([this] { return !WorkersRunning(); }, kWorkerEndMs))
        m_host.Log("The start-up workers did not end in time.");
    // The waiting time has been spent above, so the joins get none of their own.
    for (plat::StoppableThread* thread : {&m_filterThread, &m_waitThread, &m_setupThread})
        thread->join(0);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void CHardStartup::InitIPDevices()
{
    m_devices.ClearRunTime();
}

// Fills six words and returns that number, so the caller's array must hold at least six. The casts
// keep the low 32 bits of the window handle: 0x0000000000051234 is passed as 0x00051234.
std::uint32_t CHardStartup::parameterBlock(std::uint32_t* block)
{
    // The window's handle is passed in 32-bit words, as the board drivers take it.
    const std::uint64_t window = m_host.DataWindow();
    block[0] = 0;
    block[1] = static_cast<std::uint32_t>(window);
    block[2] = static_cast<std::uint32_t>(window);
    block[3] = 0;
    block[4] = m_host.SdoMessage();
    block[5] = m_host.ErrMessage();
    return 6;
}

// Returns 1 when a path was started and 0 when the operator was asked about working off-line.
// Pelkor_Init answers 0 on success, and a mode that failed is released before the next is
// selected. The first mode that opens is final: if boardPath then finds no boards, the later modes
// are not tried.
int CHardStartup::InitDriver()
{
    std::uint32_t block[6];
    parameterBlock(block);
    m_device.Pelkor_DLL(kModeLocal, 0, 0, 0);
    if (m_device.Pelkor_Init(block) == 0)
        return boardPath(ids::LOCAL_HARDWARE);

    m_device.Pelkor_DLL(kModeRelease, 0, 0, 0);
    m_device.Pelkor_DLL(kModeNetwork, 0, 0, 0);
    // Filled anew for each attempt, so that nothing an earlier call may have left in the block
    // carries over.
    parameterBlock(block);
    if (m_device.Pelkor_Init(block) == 0)
        return boardPath(ids::NETWORK_HARDWARE);

    m_device.Pelkor_DLL(kModeRelease, 0, 0, 0);
    m_device.Pelkor_DLL(kModeGateway, 0, 0, 0);
    parameterBlock(block);
    if (m_device.Pelkor_Init(block) == 0)
        return gatewayPath();

    clearBoards();
    return AskOffLine();
}

int CHardStartup::gatewayPath()
{
    // A gateway that does not start leaves nothing to connect through: that is a failed
    // start-up, and the operator is asked whether to work off-line.
    const std::int32_t started = m_host.InitGateway();
    if (started != 0) {
        clearBoards();
        return AskOffLine();
    }
    m_gatewayMode = true;
    m_host.StartGatewayThread();
    if (m_devices.Count() == 0) {
        clearBoards();
        return AskOffLine();
    }
    // From here on everything is driven by status messages. The 1 returned below says only that
    // connecting has begun, not that a device has answered.
    ConnectAll();
    return 1;
}

int CHardStartup::boardPath(std::uint32_t reportId)
{
    report(text(reportId), 2);
    m_host.StartBoardThread();

    InfoReply reply = InfoReply::Failure(0);
    // The two sizes are optional: when the driver does not answer, the host keeps the values it
    // has.
    if (getInfo(0, kQueryDataSize, kAnswerSize, reply) == 0 && reply.Ok())
        m_host.H_SetDataSize(reply.Value());
    if (getInfo(0, kQueryOscSize, kAnswerSize, reply) == 0 && reply.Ok())
        applyOscSize(reply.Value());

    // Stays 0 when the query fails, which takes the same way out as a driver without boards. The
    // upper bound also protects the 16-bit addresses below: board 65535 still fits, while a
    // 65536th would wrap to address 0.
    std::uint32_t count = 0;
    if (getInfo(0, kQueryBoardCount, kAnswerSize, reply) == 0 && reply.Ok())
        count = reply.Value();
    // A count beyond the driver's device table cannot be real.
    if (count == 0 || count > 0xFFFF) {
        clearBoards();
        return AskOffLine();
    }

    if (getInfo(0, kQueryDriverVersion, kAnswerSize, reply) == 0 && reply.Ok()) {
        m_model.SetDriverVersion(reply.Value());
        report(plat::format(text(ids::DRIVER_VERSION), reply.Text()), 2);
    } else {
        m_model.SetDriverVersion(0);
        report(plat::format(text(ids::DRIVER_VERSION), notImplemented()), 2);
    }

    {
        std::lock_guard lock(m_lock);
        m_boards.clear();
    }
    std::vector<std::uint32_t> filterStates;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto address = static_cast<std::uint16_t>(i + 1);
        // The driver addresses a board by its number, counted from 1, in the upper 16 bits: the
        // second board is 0x00020000. Device id 0, used above, addresses the driver as a whole.
        const std::uint32_t id = std::uint32_t{address} << 16;
        Board board;
        board.address = address;
        board.name = address;
        std::string info;
        if (getInfo(id, kQueryVersion, kAnswerSize, reply) == 0 && reply.Ok()) {
            board.controllerVersion = reply.Value();
            info = reply.Text();
            report(plat::format(text(ids::CONTROLLER_VERSION), int{address}, info), 2);
        } else {
            report(plat::format(text(ids::CONTROLLER_VERSION), int{address}, notImplemented()), 2);
        }
        // The version text gives a first kind, and the type code overrides it when it is known. An
        // unanswered query or an unlisted code keeps the kind from the text, so a text that yields
        // 3 stays 3.
        std::uint16_t kind = ParseDriverInfo(info);
        if (getInfo(id, kQueryTypeCode, kAnswerSize, reply) == 0 && reply.Ok()) {
            m_model.SetContrCPIIDVersion(reply.Value());
            switch (reply.Value()) {
            case 0xAF02: kind = 2; break;
            case 0xAF08: kind = 3; break;
            case 0xAF11: case 0xAF12: case 0xAF13: case 0xAF21: case 0xAF22: case 0xAF23: case 0xAF41:
            case 0xAF51: kind = 1; break;
            case 0xAF18: case 0xAF19: case 0xAF48: kind = 4; break;
            case 0xAF28: kind = 5; break;
            default: break;
            }
        }
        board.kind = kind;
        filterStates.push_back(kind >= 3 ? 8 : 0);
        // Taken only now, after the driver queries, so that other threads are not held up while
        // the driver answers.
        std::lock_guard lock(m_lock);
        m_boards.push_back(board);
    }
    publishBoards();
    // Filter states are addressed by position in the model, so they can be set only after the
    // boards are published. The clear mask covers all 32 bits, so the new value replaces the old
    // state instead of adding to it.
    for (std::size_t p = 0; p < filterStates.size(); ++p)
        changeFilterState(p, 0xFFFFFFFF, filterStates[p]);

    startWorker(m_filterThread, &CHardStartup::LoadFilterBanks);
    startBoardWork(true);
    return 1;
}

// Device states and events, then the thread that waits for the boards. A board whose kind
// takes no filter banks has nothing to load and is signalled at once.
void CHardStartup::startBoardWork(bool boardPath)
{
    {
        std::lock_guard lock(m_lock);
        // One state per board in list order, changed together with m_haveStates under one lock, so
        // that a reader never sees the flag without its table.
        m_deviceStates.assign(m_boards.size(), kNothing);
        m_haveStates = true;
    }
    report(plat::format(text(ids::DEVICES_FOUND), static_cast<unsigned>(Boards().size())), 2);
    // On the board path boardPath has already started this worker; starting it again would stop
    // the one just begun.
    if (!boardPath)
        startWorker(m_filterThread, &CHardStartup::LoadFilterBanks);
    {
        std::lock_guard lock(m_lock);
        // Events are rebuilt in step with m_boards, so that index p is the same board in both.
        // Being shared pointers, they stay valid for a holder after this list is cleared.
        m_events.clear();
        for (const Board& b : m_boards) {
            auto event = std::make_shared<plat::Event>(plat::Event::Reset::Auto, false);
            // The routes differ: on the board path kinds 0 to 2 are signalled at once, on the
            // gateway route only kind 1. A kind 2 board is thus ready immediately when local but
            // has to be signalled later behind a gateway.
            if (boardPath ? b.kind < 3 : b.kind == 1)
                event->set();
            m_events.push_back(std::move(event));
        }
    }
    // Started last, so that the states and events it waits on are already in place.
    startWorker(m_waitThread, &CHardStartup::WaitDeviceStatus);
}

// Derives the board kind from the version text. An empty text gives 0, another product name 1,
// "ORVANE_AE_PCI" alone 2, and "ORVANE_AE_PCI/AE_TREVO,x" gives 3, as the part between slash and
// comma matches. Another word after the slash gives 2. A slash at the very end is harmless: the
// rest is then an empty string.
std::uint16_t CHardStartup::ParseDriverInfo(const std::string& info)
{
    if (info.empty())
        return 0;
    const std::size_t slash = info.find('/');
    if (info.substr(0, slash) != "ORVANE_AE_PCI")
        return 1;
    if (slash == std::string::npos)
        return 2;
    const std::string rest = info.substr(slash + 1);
    return rest.substr(0, rest.find(',')) == "AE_TREVO" ? 3 : 2;
}

// Returns 0 whatever the operator answers, so callers can pass it on as their failed result. The
// answer itself reaches the model through the callback.
int CHardStartup::AskOffLine()
{
    reportId(ids::HARD_INIT_FAILED);
    std::weak_ptr<int> alive = m_life;
    m_host.Ask(text(ids::ASK_OFFLINE), std::string(), plat::MB_YESNO | plat::MB_ICONQUESTION,
               [this, alive](int answer) {
                   if (alive.expired())
                       return;
                   if (answer == plat::IDYES) {
                       reportId(ids::OFFLINE_MODE);
                       m_model.SetOffline(1);
                   } else {
                       m_model.SetOffline(0);
                   }
               });
    return 0;
}

// Measurement, oscillograms and boards are stopped while the driver is still open, since these
// steps need it; Pelkor_Close follows them.
void CHardStartup::Shutdown()
{
    StopSystem();
    if (m_model.GetSdoState())
        StopOscillograms();
    DisableBoards(false);
    m_device.Pelkor_Close();
    m_delayed.Stop();
    stopWorkers(true);
}

// ---------------------------------------------------------------------------------------------
// Gateway devices

void CHardStartup::ConnectAll()
{
    // Stamped before the attempt, because reconnectLater measures its spacing from here.
    m_lastConnect = std::chrono::steady_clock::now().time_since_epoch().count();
    // The old workers are only asked to stop, so that connecting is not delayed. The board list is
    // emptied next, to be refilled as device lists arrive.
    stopWorkers(false);
    clearBoards();
    m_model.ClearDeviceInfo();
    for (std::size_t r : m_devices.ConnectAll()) {
        // The gateway refused the request: the connection failed.
        askConnect(m_devices.AddressText(r));
    }
}

int CHardStartup::DisconnectAll()
{
    const bool any = m_devices.DisconnectAll();
    m_hardwareReady = false;
    return any ? 1 : 0;
}

void CHardStartup::reconnectLater()
{
    // Attempts are spaced: a peer that is not there is tried about once a second, not as
    // fast as the answers come. The call also leaves the asking call's stack, so that
    // answers never nest attempts.
    using namespace std::chrono;
    // The stored tick count is turned back into a time point of the same steady clock. If the last
    // attempt was 300 ms ago, the delay is the spacing less 300 ms; if it is older than the
    // spacing, the difference is negative and the maximum makes it 0.
    const auto last = steady_clock::time_point(steady_clock::duration(m_lastConnect.load()));
    const auto wait = last + milliseconds(kReconnectSpacingMs) - steady_clock::now();
    const int delayMs = static_cast<int>(std::max<std::int64_t>(0, duration_cast<milliseconds>(wait).count()));
    std::weak_ptr<int> alive = m_life;
    m_delayed.After(delayMs, [this, alive] {
        if (alive.expired())
            return;
        // The token is checked again on the user-interface thread, because the object may be
        // destroyed between the timer firing and this call being served.
        m_host.RunOnUi([this, alive] {
            if (!alive.expired())
                ConnectAll();
        });
    });
}

void CHardStartup::askConnect(const std::string& address)
{
    const std::string question = plat::format(text(ids::NO_CONNECTION), address);
    report(question);
    std::weak_ptr<int> alive = m_life;
    m_host.Ask(question, text(ids::HARDWARE_IO_ERROR), plat::MB_YESNO | plat::MB_ICONERROR,
               [this, alive](int answer) {
                   if (!alive.expired() && answer == plat::IDYES)
                       reconnectLater();
               });
}

void CHardStartup::OnGatewayStatus(std::uint32_t, std::uint32_t length, const std::uint8_t* payload)
{
    // Bytes 0 to 3 hold the connection key and byte 4 the status, so a shorter payload cannot be
    // read.
    if (payload == nullptr || length < 5)
        return;
    const int r = m_devices.FindConnection(be32(payload));
    if (r < 0)
        return;
    const std::uint8_t status = payload[4];
    if (status == kStatusDeviceList || status == kStatusRemoved) {
        // Extra data: a 16-bit big-endian count and that many 16-bit big-endian device keys,
        // as far as the payload holds them.
        std::vector<std::uint16_t> keys;
        if (length >= 8) {
            const std::uint32_t count = be16(payload + 6);
            // The length bounds the loop as well as the count: with a count of 3 and a length of
            // 12, the keys at 8 and 10 are read, and the third would need 14 bytes and is left
            // out.
            for (std::uint32_t j = 0; j < count && 8 + 2 * (j + 1) <= length; ++j)
                keys.push_back(be16(payload + 8 + 2 * j));
        }
        // A removal ends here without the completion check below; onRemoved decides itself what to
        // ask the operator.
        if (status == kStatusRemoved) {
            onRemoved(static_cast<std::size_t>(r), keys);
            return;
        }
        if (keys.size() > 8)
            keys.resize(8);
        onDeviceList(static_cast<std::size_t>(r), keys);
    } else if (status != kStatusConnected) {
        // A connect error changes nothing by itself: the removal follows.
    }
    completionCheck();
}

void CHardStartup::onDeviceList(std::size_t r, const std::vector<std::uint16_t>& keys)
{
    // State 0 marks a connection whose device list has come and 1 one that was removed. While one
    // is still at -1, completionCheck holds the start back.
    m_devices.SetState(r, 0);
    const NetDeviceRecord record = m_devices.Record(r);
    report(plat::format(text(ids::CONNECTED_DEVICE), int{record.address[0]}, int{record.address[1]},
                        int{record.address[2]}, int{record.address[3]}),
           2);
    const std::uint8_t init[4] = {0, 0, 0, 5};
    m_gateway.ORGM_Cmd(0, 28, 1, sizeof init, init);

    InfoReply reply = InfoReply::Failure(0);
    if (getInfo(0, kQueryOscSize, kAnswerSize, reply) == 0 && reply.Ok())
        applyOscSize(reply.Value());

    m_devices.SetDeviceKeys(r, keys);
    for (std::size_t j = 0; j < keys.size(); ++j) {
        const std::uint16_t k = keys[j];
        // The driver version is asked once per connection, through its first device. The plain key
        // is the id here, while the board queries below use the key shifted into the upper 16
        // bits.
        if (j == 0) {
            const std::int32_t result = getInfo(k, kQueryDriverVersion, kAnswerSize, reply);
            if (result != kPending)
                applyDriverAnswer(k, reply);
        }
        Board board;
        board.address = k;
        // A board without a line number takes its address as its name, so that boards of
        // several connections never share one.
        const std::uint16_t line = m_devices.LineNumber(r, j);
        board.name = line != 0 ? line : k;
        {
            std::lock_guard lock(m_lock);
            // The board enters the list before its queries go out, because their results are
            // stored by looking its address up.
            m_boards.push_back(board);
        }
        publishBoards(0);
        const std::uint32_t id = std::uint32_t{k} << 16;
        if (getInfo(id, kQueryVersion, kAnswerSize, reply) != kPending)
            applyAnswer(id, reply, 0, true);
        const std::int32_t result = getInfo(id, kQueryTypeCode, kAnswerSize, reply);
        if (result != kPending) {
            // Looked up before the lock is taken, since positionOf takes it itself. The board is
            // searched for again because the list may have changed since it was added.
            const int p = positionOf(k);
            std::lock_guard lock(m_lock);
            if (p >= 0) {
                // Unlike boardPath, a failed query or an unlisted code gives kind 1 here, whatever
                // the version text said. A pending query leaves the kind untouched.
                std::uint16_t kind = 1;
                if (result == 0 && reply.Ok()) {
                    m_model.SetContrCPIIDVersion(reply.Value());
                    switch (reply.Value()) {
                    case 0xAF02: kind = 2; break;
                    case 0xAF08: kind = 3; break;
                    case 0xAF18: case 0xAF19: case 0xAF48: kind = 4; break;
                    case 0xAF28: kind = 5; break;
                    default: kind = 1; break;
                    }
                }
                m_boards[static_cast<std::size_t>(p)].kind = kind;
            }
        }
    }
    // The kinds were set after the publication inside the loop, so the model needs the list once
    // more.
    publishBoards(0);
}

void CHardStartup::onRemoved(std::size_t r, const std::vector<std::uint16_t>& keys)
{
    // Read before it is overwritten, because it tells two cases apart: 0 was a working connection
    // that is now lost, while another value means that the connection had not been established,
    // and the operator is only asked whether to try again.
    const std::int32_t old = m_devices.State(r);
    m_devices.SetState(r, 1);
    m_devices.ClearLineNumbers(r);
    m_hardwareReady = false;
    // The reconnection brings the modules back without the login, whose start never comes.
    m_startUnderWay = false;
    const std::string address = m_devices.AddressText(r);
    if (old != 0) {
        askConnect(address);
        return;
    }
    for (std::uint16_t k : keys)
        report(plat::format(text(84), int{k}));
    // Noted before the measurement is stopped, while the current records still show which
    // calibrators were on.
    noteCalibratorsFiring();
    // Only a measurement that was running or paused is stopped, and only then is the
    // operator told so.
    const bool measuring = m_model.IsRunning();
    if (measuring)
        m_host.N_StopSystem(6);
    const std::string question =
        plat::format(text(measuring ? ids::CONNECTION_FAILED : ids::CONNECTION_LOST), address);
    report(question);
    std::weak_ptr<int> alive = m_life;
    m_host.Ask(question, text(ids::HARDWARE_IO_ERROR), plat::MB_YESNO | plat::MB_ICONERROR,
               [this, alive](int answer) {
                   if (!alive.expired() && answer == plat::IDYES)
                       reconnectLater();
               });
}

void CHardStartup::noteCalibratorsFiring()
{
    std::lock_guard lock(m_lock);
    // The loop's own topology variable keeps the channel table in hand for the whole walk, even if
    // a new one is published meanwhile. Ids already noted are skipped, so repeated losses do not
    // list a module twice.
    for (const auto topology = m_model.Topology(); const auto& module : topology->channels) {
        const TAG_CHANNEL_CFG& r = module->Cur();
        const std::uint32_t d = module->DeviceId();
        if (r.boardKind < 2 && r.calibr.on &&
            std::find(m_firingWhenLost.begin(), m_firingWhenLost.end(), d) == m_firingWhenLost.end())
            m_firingWhenLost.push_back(d);
    }
}

void CHardStartup::stopCalibratorsLeftFiring()
{
    std::vector<std::uint32_t> firing;
    {
        std::lock_guard lock(m_lock);
        // Swapping empties the shared list under the lock, so each note is used once and the
        // driver commands below go out without the lock.
        firing.swap(m_firingWhenLost);
    }
    // Only modules whose calibrator was on at the loss and is off in the current record get the
    // stop command. One that is still on is left alone, and a noted id with no channel now is
    // dropped.
    for (const auto topology = m_model.Topology(); const auto& module : topology->channels)
        if (std::find(firing.begin(), firing.end(), module->DeviceId()) != firing.end() && !module->Cur().calibr.on)
            m_device.Pelkor_CStop(module->DeviceId());
}

// Decides once no connection is outstanding. States 0, -1, 0 change nothing yet; if the middle one
// becomes 0, board work starts, and if it becomes 1, all connections are dropped, so that a
// measurement never starts on part of the devices.
void CHardStartup::completionCheck()
{
    if (m_devices.AnyInState(-1))
        return;
    if (m_devices.AnyInState(1)) {
        DisconnectAll();
        return;
    }
    if (Boards().empty()) {
        AskOffLine();
        m_host.N_ExitApp();
        return;
    }
    report(text(ids::ENHANCED_NETWORK_HARDWARE), 2);
    startBoardWork(false);
}
