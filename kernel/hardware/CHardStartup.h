#pragma once

#include "kernel/hardware/CDelayedCalls.h"
#include "kernel/hardware/CFilterBankFiles.h"
#include "kernel/hardware/CGatewayDevices.h"
#include "kernel/hardware/ISettingsUi.h"
#include "kernel/hardware/InfoReply.h"
#include "kernel/hardware/InfoWaiterRegistry.h"
#include "platform/Event.h"
#include "platform/StoppableThread.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class COrvaneHard;
class IDeviceApi;
class IGatewayRequests;
class IStartupHost;

// The hardware manager's run-time side: brings the acquisition hardware on line through the
// driver (the back-end probe, the board path, the gateway's network devices), identifies the
// boards, runs the short-lived worker threads that load the filter banks, wait for the boards
// and configure the modules, applies device messages and device information, and starts,
// pauses, continues and stops acquisition. It feeds the hardware model (COrvaneHard) with the
// boards and modules it finds.
//
// Threads: InitDriver, system control and exit run on the user-interface thread; gateway
// status, device information and device messages on the kernel's data thread; the worker
// threads beside them. The board tables are changed under this object's lock and published to
// the model whole. The data thread never waits for the operator: boxes and the progress dialog
// go to the user-interface thread, and the delay after a login is a timer.
class CHardStartup : public IGatewayLink {
public:
    // Run-time state of one board (by board position).
    struct Board {
        std::uint16_t address = 0;
        std::uint32_t name = 0;
        std::uint16_t kind = 0;
        std::uint16_t ident = 0;            // 0/1 not identified, 2 pending, 3 identified
        std::uint32_t flags = 0;            // bit 0, bit 1 (start register block), from board answers
        std::uint32_t controllerVersion = 0;
        // Unknown until the board logs in or a re-login forgets it: until then the channel
        // counts of the configuration stand for the board.
        std::optional<std::uint32_t> moduleCount;
        bool versionReceived = false;       // the first valid controller version is kept
    };

    // Device states of a board.
    enum DeviceState : std::uint32_t {
        kNothing = 0,
        kPowerGranted = 1,
        kLoggedIn = 2,
        kConfigured = 3,
        kBroken = 4,
        kSwitchedOn = 5,
        kCommandOutstanding = 6,
    };

    static constexpr std::int32_t kPending = 4099;
    static constexpr std::uint32_t kAnswerSize = 300;
    // How long a worker asked to stop may take to reach its next wait and end.
    static constexpr int kWorkerEndMs = 30000;
    // How long a stop waits for the data thread to decode what the modules sent before it.
    static constexpr int kStopDrainMs = 2000;
    static constexpr int kReconnectSpacingMs = 1000;
    // The largest oscillogram a module may announce, in samples of one input.
    static constexpr std::uint32_t kLargestOscSamples = 65536;
    // Radio numbers are exported as 16-bit values.
    static constexpr std::uint32_t kLargestRadioNumber = 0xFFFF;

    CHardStartup(COrvaneHard& model, IDeviceApi& device, IGatewayRequests& gateway, IStartupHost& host);
    ~CHardStartup() override;
    CHardStartup(const CHardStartup&) = delete;
    CHardStartup& operator=(const CHardStartup&) = delete;

    // ---- Start-up and exit ----
    // The network device table as loaded: run-time fields cleared.
    void InitIPDevices();
    // 1 when the hardware is on line (board path complete, or connections requested).
    int InitDriver();
    // The off-line question; always 0.
    int AskOffLine();
    static std::uint16_t ParseDriverInfo(const std::string& text);
    // The exit after the store agreed: acquisition and oscillograms stopped, boards switched
    // off, the driver closed, the workers ended.
    void Shutdown();

    // ---- Gateway devices (IGatewayLink) ----
    int DisconnectAll() override;
    void ConnectAll() override;
    CGatewayDevices& Devices() { return m_devices; }
    void OnGatewayStatus(std::uint32_t id, std::uint32_t length, const std::uint8_t* payload);

    // ---- Device records ----
    void OnDeviceInfo(std::uint32_t source, std::uint32_t length, const std::uint8_t* payload);
    void OnDeviceMessage(std::uint32_t code, std::uint32_t value);
    void OnBoardAck(std::uint32_t source, std::uint16_t slot, std::uint16_t moduleCount);
    void OnDeviceLogged(std::uint32_t address);

    // ---- Board identification and board-wide commands ----
    int SetBoardKindFromCode(std::uint32_t code, std::size_t position);
    void MarkBoardUnidentified(std::size_t position);
    void OnBoardIdent(bool failed, std::uint32_t code, std::size_t position);
    void SetBoardKindFromText(const std::string& text, std::size_t position);
    void EnableBoards();
    void DisableBoards(bool resetFilters);
    int IsEnableLogin(int relogin) const;
    void PutTuningMode(int mode);
    void ResetForNewMeasurement();

    // ---- System control ----
    void StartSystem();
    void StopSystem();
    void PauseSystem();
    void ContinueSystem();
    void StartOscillograms();
    void StopOscillograms();
    void SetUpAllGain();
    void ReloginDevices(std::int32_t first, std::int32_t second, int start);
    void SetUpperLimitTime(std::uint32_t intervalUs) { m_upperLimitTime = intervalUs; }

    // ---- Worker threads ----
    // Starts the module configuration when every board is logged in (or broken); 1 started.
    int StartModuleSetup();
    void WaitDeviceStatus(plat::Event& stop);
    void ConfigureModules(plat::Event& stop);
    void LoadFilterBanks(plat::Event& stop);

    // ---- State ----
    std::vector<Board> Boards() const;
    std::vector<std::uint32_t> DeviceStates() const;
    bool HasDeviceStates() const;
    bool IsGatewayMode() const { return m_gatewayMode.load(); }
    bool IsGatewayBackEnd() const override { return IsGatewayMode(); }
    bool IsHardwareReady() const { return m_hardwareReady.load(); }
    // The modules are being logged in for a measurement, whose start then follows by itself.
    // A lost link ends that login: the modules come back without it.
    bool IsStartUnderWay() const { return m_startUnderWay.load(); }
    // How many times the modules were started (StartSystem): a stop that waited through a
    // start sees it.
    std::uint64_t RunsStarted() const { return m_runs.load(); }
    float ScaleStep() const { return m_scaleStep.load(); }
    CFilterBankFiles::Memory FilterMemory() const;
    // Whether a worker thread runs (tests wait for them to end).
    bool WorkersRunning() const;

private:
    friend class CHardStartupTestAccess;

    // Until the data thread has decoded what the modules sent before their stop (bounded;
    // said in the log when it is not).
    void waitForLastRecords(std::uint64_t run);
    // The stop itself of the modules' run `run`: the stops sent, the last records awaited, the
    // system then stopped (unless the modules were started again meanwhile).
    void stopModules(std::uint64_t run);

    using Query = std::pair<std::uint32_t, std::uint32_t>; // device identifier, query code

    // Start-up paths.
    int boardPath(std::uint32_t reportId);
    int gatewayPath();
    void clearBoards();
    std::uint32_t parameterBlock(std::uint32_t* block);
    std::int32_t getInfo(std::uint32_t deviceId, std::uint32_t query, std::uint32_t size, InfoReply& reply);

    // Gateway status.
    void onDeviceList(std::size_t r, const std::vector<std::uint16_t>& keys);
    void onRemoved(std::size_t r, const std::vector<std::uint16_t>& keys);
    // A module whose calibrator fires when its link is lost fires on, hearing no stop meanwhile:
    // once the modules are configured again, each whose record has it off hears its stop.
    void noteCalibratorsFiring();
    void stopCalibratorsLeftFiring();
    void completionCheck();
    void startBoardWork(bool signalKindBelow3);
    void askConnect(const std::string& address);

    // Answers.
    void applyAnswer(std::uint32_t deviceId, const InfoReply& reply, std::uint32_t line, bool immediate);
    void applyDriverAnswer(std::uint32_t deviceId, const InfoReply& reply);
    bool applyBoardAnswer(std::uint32_t deviceId, const InfoReply& reply, bool immediate);
    void applyModuleAnswer(std::uint32_t deviceId, const InfoReply& reply, std::uint32_t line, bool immediate);
    void applyFilterMemory(const InfoReply& reply);
    void onControllerName(std::uint16_t address, const InfoReply& reply);
    void onLogin(std::size_t position, const InfoReply& reply);
    // Runs one information exchange; true when every answer came within the time-out.
    bool exchange(plat::Event& stop, const std::vector<Query>& queries, std::uint32_t answerSize,
                  std::uint32_t line = 0);
    bool boardAcknowledge(plat::Event& stop, std::uint32_t deviceId);
    int infoTimeoutMs() const;

    // Device messages.
    void onLoadingMessage(std::uint32_t code, std::size_t position, std::uint16_t address, std::uint16_t module);
    void onPowerOn(std::size_t position);
    void powerOnRefused();
    void powerOnGranted(std::size_t position, bool ask);
    void onNotReady(std::size_t position, std::uint32_t name);
    void showError(const std::string& text);

    // Tables.
    int positionOf(std::uint16_t address) const; // -1 when no board has it
    void publishBoards(std::uint32_t newFilterState = 0);
    std::uint32_t deviceState(std::size_t position) const;
    void setDeviceState(std::size_t position, std::uint32_t state);
    std::uint32_t filterState(std::size_t position) const;
    std::uint32_t changeFilterState(std::size_t position, std::uint32_t clear, std::uint32_t set);
    std::string text(std::uint32_t id) const;
    void report(const std::string& line, int list = 0);
    void reportId(std::uint32_t id);
    // ConnectAll again, on the user-interface thread, at least kReconnectSpacingMs after the
    // last attempt began.
    void reconnectLater();
    // The oscillogram buffer size a device answered, when the system can handle it.
    void applyOscSize(std::uint32_t samples);
    std::string notImplemented() const;

    // Workers.
    bool startWorker(plat::StoppableThread& thread, void (CHardStartup::*body)(plat::Event&));
    void stopWorkers(bool wait);

    COrvaneHard& m_model;
    IDeviceApi& m_device;
    IGatewayRequests& m_gateway;
    IStartupHost& m_host;
    CGatewayDevices m_devices;
    InfoWaiterRegistry m_exchanges;

    // The hardware manager's lock over the board tables and device states.
    mutable std::recursive_mutex m_lock;
    std::vector<Board> m_boards;
    std::vector<std::uint32_t> m_previousNames;
    bool m_haveStates = false;
    std::vector<std::uint32_t> m_deviceStates;
    std::vector<std::shared_ptr<plat::Event>> m_events;
    // Device identifiers of the modules whose calibrator fired when a link was lost.
    std::vector<std::uint32_t> m_firingWhenLost;

    mutable std::mutex m_memoryLock;
    CFilterBankFiles::Memory m_memory;

    std::atomic<bool> m_gatewayMode{false};
    std::atomic<bool> m_hardwareReady{false};
    std::atomic<bool> m_reloginOnly{false};
    std::atomic<bool> m_startRequested{false};
    std::atomic<bool> m_startUnderWay{false};
    // A stop is under way (StopSystem), on whichever thread asked for it, and that thread.
    std::atomic<bool> m_stopping{false};
    std::atomic<std::thread::id> m_stoppingThread{};
    // The modules' runs started so far (StartSystem), and the run the stop under way stops.
    std::atomic<std::uint64_t> m_runs{0};
    std::atomic<std::uint64_t> m_stoppingRun{0};
    // The operator granted the power of this start: boards that ask later are switched on.
    std::atomic<bool> m_powerGranted{false};
    std::atomic<bool> m_progressOpen{false};
    std::atomic<bool> m_firstProgress{true};
    std::atomic<float> m_scaleStep{2.0f};
    std::atomic<std::uint32_t> m_upperLimitTime{1000000};
    std::atomic<std::int32_t> m_newMeasFirst{0};
    std::atomic<std::int32_t> m_newMeasSecond{0};

    // The answer owners wait on: callbacks scheduled on other threads check it is still alive.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    // When the last connection attempt began (steady clock ticks).
    std::atomic<std::int64_t> m_lastConnect{0};
    CDelayedCalls m_delayed;
    plat::StoppableThread m_filterThread;
    plat::StoppableThread m_waitThread;
    plat::StoppableThread m_setupThread;
};
