#pragma once

#include "tools/module-emulator/BoardResponder.h"
#include "tools/module-emulator/EmulatorJournal.h"
#include "tools/module-emulator/HitGenerator.h"
#include "tools/module-emulator/HitJournalFile.h"
#include "tools/module-emulator/InfoTable.h"
#include "tools/module-emulator/WireFrame.h"
#include "platform/StoppableThread.h"
#include "platform/TcpListener.h"
#include "platform/WakeFd.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace emu {

struct EmulatorOptions {
    enum class Handshake {
        LockStep, // answer each of the driver's handshake frames in turn
        Burst,    // send the module's whole handshake in one write on accept
        Manual,   // send nothing by itself: the test drives the conversation
    };

    // Loopback only (127.0.0.0/8).
    std::string address = "127.0.0.1";
    // 0 = an ephemeral port (read it back with port()).
    std::uint16_t port = 3820;
    Handshake handshake = Handshake::LockStep;
    // Devices (boards) announced by the device list frame.
    std::uint32_t deviceCount = 1;
    // Modules of each device (the answer to the module count query).
    std::uint32_t modulesPerDevice = 4;
    // A keep-alive (code 0) after this much silence on our side; 0 = never.
    int keepAliveMs = 10000;
    // Answer board commands as real boards do (power request on Start, name and login on
    // Enable, board-control acknowledgements): see BoardResponder. Off: only information
    // queries and keep-alives are answered.
    bool respondAsBoards = true;
    // Hits followed by an oscillogram carry the captured flag (0x0800), as a module sends them.
    bool markWaveformHits = true;
    // Above 0: every board is of the filter-bank kind (type code 0xAF08) and, once enabled,
    // reports loading its filters: this many progress messages, then loaded. 0: off.
    std::uint32_t filterLoadingSteps = 0;
    // When set, every hit sent is written to this file as it counts as sent (HitJournalFile).
    std::filesystem::path hitJournal;
};

// Plays networked acquisition modules on a loopback address for tests and demos: accepts
// any number of connections (one after another or side by side), speaks the handshake,
// answers keep-alives and information queries, journals every frame it receives (commands
// decoded), and sends device data on request or as synthetic hits. Runs on its own thread; every public function may be called from any
// thread.
class ModuleEmulator {
public:
    explicit ModuleEmulator(EmulatorOptions options = {});
    ModuleEmulator(const ModuleEmulator&) = delete;
    ModuleEmulator& operator=(const ModuleEmulator&) = delete;
    ~ModuleEmulator();

    // Binds and starts serving; false with the reason in *error.
    bool start(std::string* error = nullptr);
    void stop();
    std::uint16_t port() const { return port_; }
    std::uint32_t ipv4() const { return ipv4_; }
    const EmulatorOptions& options() const { return options_; }
    EmulatorJournal& journal() { return journal_; }
    // The answers to information queries; tests change or withhold them at any time.
    InfoTable& info() { return info_; }

    // Actions on every live connection (run on the emulator's thread, in call order).
    void sendFrame(std::uint8_t code, std::vector<std::uint8_t> payload = {});
    void sendRaw(std::vector<std::uint8_t> bytes);
    void sendDeviceData(std::uint8_t kind, std::uint8_t sub, std::uint16_t group, std::uint16_t module,
                        std::vector<std::uint8_t> data);
    void closeConnections();
    // A device message (kind 30) from a board (group 1..n) or one of its modules.
    void sendDeviceMessage(std::uint16_t group, std::uint16_t module, std::uint32_t code);
    // Synthetic hits on every connection whose handshake is done.
    void startHits(const HitOptions& options);
    void stopHits();

    // The acquisition records sent so far: records per code, and hits per device (group << 16 |
    // module), so that a test can compare what arrived. A record counts once its last byte is
    // written to every connection it went to; what still waits in the emulator's own buffers
    // is not sent (a connection that closes first takes its share with it).
    struct SentCounts {
        std::map<std::uint16_t, std::uint64_t> byCode;
        std::map<std::uint32_t, std::uint64_t> hitsByDevice;
        // Oscillograms sent with the synthetic hits, per device.
        std::map<std::uint32_t, std::uint64_t> waveformsByDevice;
    };
    SentCounts sentCounts() const;

    std::uint64_t hitsSent() const { return hitsSent_.load(); }
    std::uint64_t recordsSent() const { return recordsSent_.load(); }
    std::uint64_t waveformsSent() const { return waveformsSent_.load(); }
    std::size_t liveConnections() const { return live_.load(); }
    // How long, in all, the hits waited because a connection's output was full (its reader
    // lagging): the wait under way included.
    double secondsWaitedOnFullSockets() const;
    // Waits until `count` connections have finished the handshake (the device list sent).
    bool waitRunning(int timeoutMs, std::size_t count = 1);

private:
    struct Session;
    using Action = std::function<void()>;

    void post(Action action);
    void run(plat::Event& stop);
    void runActions();
    void acceptAll();
    void readSession(Session& s);
    void onFrame(Session& s, const WireFrame& frame);
    void onCommand(Session& s, const WireFrame& frame);
    void answerInformation(Session& s, const std::vector<std::uint8_t>& payload);
    void queueFrame(Session& s, std::uint8_t code, const std::vector<std::uint8_t>& payload = {},
                    bool journal = true);
    void flush(Session& s);
    // A written hit (or oscillogram) of the journal, kept until the peer acknowledges its
    // frame's end.
    void keepUntilAcknowledged(Session& s, std::uint64_t end, std::uint64_t item);
    void forgetAcknowledged(Session& s);
    // At the stop: the kept hits and oscillograms the peer never acknowledged are taken back.
    void takeBackUndelivered(Session& s);
    void produceHits();
    // Generates and queues a share of hits; true when held back by a full connection.
    bool generateHits();
    void noteHeldBack(bool held);
    // Queues a counted record (or oscillogram) on every running connection. A synthetic hit,
    // or the oscillogram on an input (from 1) that follows one, names that hit for the journal.
    void queueCounted(const std::vector<Session*>& running, const std::vector<std::uint8_t>& payload,
                      std::uint16_t code, std::uint32_t device, bool waveform, const DeviceRecord* hit = nullptr,
                      std::uint16_t input = 0);
    // The channel of a module's hit, numbered as the generator numbers them.
    std::uint32_t channelOf(const DeviceRecord& r) const;
    // A connection wrote (or, closing, gave up) its copy of an item.
    void release(std::uint64_t item, bool written);
    // Counts the items every connection is done with, in the order they were generated.
    void settle();
    void onAcquisitionCommand(const DecodedCommand& command);
    // The Stop to every device: the modules stop acquiring; held hits start a fresh run (and
    // clock) at the next Start.
    void endAcquisition();
    // The journal's line of the acquisition's start or end, with the moment.
    void journalAcquisition(bool starts);
    void onCalibratorCommand(const DecodedCommand& command);
    // Counts the module's hit; true when it completes the count of waveformEveryHits and the
    // module has an armed input, so that oscillograms follow it.
    bool waveformDue(const DeviceRecord& hit);
    void queueWaveforms(const std::vector<Session*>& running, const DeviceRecord& hit);
    void keepAlive();
    void dropClosed();
    int pollTimeoutMs() const;
    std::vector<std::uint8_t> deviceList() const;

    EmulatorOptions options_;
    std::uint32_t ipv4_ = 0;
    std::uint16_t port_ = 0;
    plat::TcpListener listener_;
    plat::WakeFd wake_;
    plat::StoppableThread thread_;
    EmulatorJournal journal_;
    InfoTable info_;
    BoardResponder boards_;

    std::mutex actionsMutex_;
    std::deque<Action> actions_;

    // Emulator thread only.
    std::vector<std::unique_ptr<Session>> sessions_;
    std::uint64_t nextSerial_ = 1;
    // The generator's clock starts when the first connection is ready for data.
    std::optional<HitOptions> hitOptions_;
    std::optional<HitGenerator> hits_;
    std::vector<DeviceRecord> pending_;
    // The driver's Start to all devices came, and no Stop to all after it.
    bool acquiring_ = false;
    // Since when the modules are stopped while acquiring (a pause, or the first step of the
    // stop): they send nothing, and their clock runs on.
    std::optional<std::chrono::steady_clock::time_point> heldSince_;
    // Inputs the driver started capture on: device (group << 16 | module) << 8 | input from 1.
    std::set<std::uint64_t> armedInputs_;
    // The modules' calibrators by channel: on or off, and the speed value (0: none came).
    struct Calibrator {
        bool on = false;
        std::uint32_t speed = 0;
    };
    std::map<std::uint32_t, Calibrator> calibrators_;
    // Hits per device since its last oscillograms.
    std::map<std::uint32_t, std::uint32_t> hitsSinceWave_;

    // Generated records and oscillograms not yet written by every connection they went to.
    struct Unsent {
        std::uint16_t code = 0;
        bool waveform = false;
        bool written = false; // by at least one connection
        std::uint32_t device = 0;
        std::uint32_t claims = 0; // connections still to write it
        // For the hit journal: the hit's acquisition, channel and values; for its
        // oscillogram, the input too (0: not journalled).
        std::uint32_t acquisition = 0;
        std::uint32_t channel = 0;
        HitValues hit{};
        std::uint16_t input = 0;
    };
    std::deque<Unsent> unsent_;
    // The number of the item at unsent_'s front.
    std::uint64_t firstUnsent_ = 0;

    // Starts of acquisition so far: the hit journal's acquisition number.
    std::uint32_t acquisitions_ = 0;

    mutable std::mutex sentMutex_;
    // Guarded by sentMutex_.
    HitJournalFile hitJournal_;
    SentCounts sent_;
    // Guarded by sentMutex_: the waits on full connections, ended and under way.
    std::chrono::steady_clock::duration waitedOnFull_{};
    std::optional<std::chrono::steady_clock::time_point> fullSince_;
    std::atomic<std::uint64_t> hitsSent_{0};
    std::atomic<std::uint64_t> recordsSent_{0};
    std::atomic<std::uint64_t> waveformsSent_{0};
    std::atomic<std::size_t> live_{0};
};

} // namespace emu
