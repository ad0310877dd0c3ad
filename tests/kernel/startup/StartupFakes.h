/*
 * Lets tests drive CHardStartup by hand, playing both the gateway and the devices. The fixture
 * builds a COrvaneHard and a CHardStartup over the fakes; a device list goes in first, ConnectAll
 * then obtains a key per connection, and the test feeds back status records naming those keys
 * through Status and device answers through Info. What the start-up asks of its surroundings
 * collects in public members of the fakes, which tests read afterwards or set beforehand to steer
 * the next reply.
 */
#pragma once

// Stand-ins around the hardware start-up for tests without a driver: a device whose
// information queries are answered from a script (else pending), gateway requests that hand
// out keys, and a kernel side that records what it is asked.

#include "kernel/hardware/CHardStartup.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/IGatewayRequests.h"
#include "kernel/hardware/IStartupHost.h"
#include "kernel/hardware/NetDeviceRecord.h"
#include "kernel/hardware/RecordingDeviceApi.h"
#include "platform/UserPrompt.h"
#include "tests/kernel/hardware/HardwareFixture.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <map>
#include <mutex>

// Both overrides call the base class first, so its call list also holds the starts and the queries
// that have no scripted answer.
class ScriptedDevice : public RecordingDeviceApi {
public:
    // Called once the start command has gone to the modules: their hits may arrive from here on.
    std::function<void(std::uint32_t key)> onStart;
    std::int32_t Pelkor_Start(std::uint32_t key) override
    {
        const std::int32_t result = RecordingDeviceApi::Pelkor_Start(key);
        if (onStart)
            onStart(key);
        return result;
    }

    // An answer given at once: the words of the answer buffer (host order) from offset 0.
    void Answer(std::uint32_t key, std::uint32_t query, std::vector<std::uint32_t> words, std::int32_t result = 0)
    {
        std::lock_guard lock(m_);
        // A second answer for the same key and query replaces the first.
        answers_[{key, query}] = {result, std::move(words)};
    }
    std::int32_t Pelkor_GetInfo(std::uint32_t key, std::uint32_t query, std::uint32_t unused, void* answer,
                                std::uint32_t size, std::uint32_t* length) override
    {
        RecordingDeviceApi::Pelkor_GetInfo(key, query, unused, answer, size, length);
        // Worker threads may ask queries while the test thread is still scripting answers, so both
        // sides take the lock.
        std::lock_guard lock(m_);
        const auto it = answers_.find({key, query});
        if (it == answers_.end()) {
            if (length)
                *length = 8;
            // A pending query gets its real answer later as a device record, which a test delivers
            // through Info.
            return CHardStartup::kPending;
        }
        // The answer is cut to the caller's buffer: the three words {4, 0, 32} make 12 bytes, but
        // a buffer of 8 receives only the first two words.
        const std::size_t bytes = std::min<std::size_t>(it->second.second.size() * 4, size);
        // An answer may have no words, as when only a failing result is scripted; memcpy must not
        // be given the null pointer an empty vector may return.
        if (bytes != 0)
            std::memcpy(answer, it->second.second.data(), bytes);
        if (length)
            *length = static_cast<std::uint32_t>(bytes);
        return it->second.first;
    }

private:
    std::mutex m_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::int32_t, std::vector<std::uint32_t>>> answers_;
};

class KeyedRequests : public IGatewayRequests {
public:
    std::int32_t ORGM_Ctrl(std::int32_t, std::int32_t, std::int32_t length, const void* payload,
                           std::uint32_t* key) override
    {
        const auto* p = static_cast<const std::uint8_t*>(payload);
        // The payload is copied because the caller's buffer need not outlive the call; it must
        // hold at least length bytes.
        controls.emplace_back(p, p + length);
        // The key counter moves on only when the caller asks for a key, so connection keys stay
        // consecutive: 0x00010203, 0x00010204 and so on, in the order of the requests.
        if (key)
            *key = nextKey++;
        return 1;
    }
    std::int32_t ORGM_Cmd(std::uint32_t, std::int32_t type, std::int32_t, std::int32_t, const void*) override
    {
        commands.push_back(type);
        return 1;
    }
    std::vector<std::vector<std::uint8_t>> controls;
    std::vector<std::int32_t> commands;
    // The four bytes differ, so a wrong byte order would show: a close request for this key is
    // expected to end in 0, 1, 2, 3.
    std::uint32_t nextKey = 0x00010203;
};

class FakeStartupHost : public IStartupHost {
public:
    std::int32_t InitGateway() override { return 0; }
    bool StartGatewayThread() override { return true; }
    bool StartBoardThread() override { return true; }
    std::uint64_t DataWindow() override { return 0x1234; }
    std::uint32_t SdoMessage() override { return 0xC101; }
    std::uint32_t ErrMessage() override { return 0xC102; }
    void RestartOscBuffers() override {}
    std::uint64_t HitsLost() override { return hitsLost; }
    std::uint64_t HitsNotWritten() override { return hitsNotWritten; }
    bool WaitDataDrained(int timeoutMs) override
    {
        // The wait is noted before the hook runs, so a stop nested inside the hook finds the outer
        // wait already counted and adds a second one.
        drainWaits.push_back(timeoutMs);
        if (onDrainWait)
            onDrainWait();
        return drained;
    }
    void InitServ(std::uint32_t, int) override {}
    void H_SetDataSize(std::uint32_t) override {}
    void H_SetOscSize(std::uint32_t s) override { oscSize = s; }
    void H_SetTimeQuant(std::uint32_t q) override { quantum = q; }
    void H_QueryStart() override { ++queryStarts; }
    void N_StartSystem(int a, int b) override { starts.push_back({a, b}); }
    void N_StopSystem(int reason) override { stops.push_back(reason); }
    void N_ExitApp() override { ++exits; }
    void N_PowerRefused() override { ++powerRefused; }
    void D_StartPreFilter() override {}
    void ChangeTray(int) override {}
    // Nothing here takes the power away again, so once one board has been granted it, later boards
    // find it on.
    void SetPowerOn() override { powerOn = true; }
    bool IsPowerOn() override { return powerOn; }
    bool IsStartPrepared() override { return startPrepared; }
    void ClearStartPrepared() override { startPrepared = false; }
    std::filesystem::path FiltersFolder() override { return {}; }
    std::filesystem::path CurrentFolder() override { return {}; }
    // Texts are replaced by their id, which lets tests look for messages without the real wording.
    // Text 84 keeps a placeholder so that the number formatted into it can be checked: board 3
    // gives "#84 3".
    std::string LoadString(std::uint32_t id) override { return "#" + std::to_string(id) + (id == 84 ? " %d" : ""); }
    void Log(const std::string& text) override { logs.push_back(text); }
    void Ask(const std::string& text, const std::string&, unsigned, std::function<void(int)> then) override
    {
        asked.push_back(text);
        // The reply runs inside Ask, on the caller's thread, so a test must set answer before it
        // triggers the question.
        if (then)
            then(answer);
    }
    void OpenProgress(std::uint32_t id) override { progress.push_back("open " + std::to_string(id)); }
    void StepProgress() override { progress.push_back("step"); }
    void CloseProgress() override { progress.push_back("close"); }
    // Runs at once on the calling thread, which may be a worker, instead of being queued.
    void RunOnUi(std::function<void()> call) override { call(); }
    bool WaitServing(const std::function<bool()>& done, int timeoutMs) override
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // The condition is tested before the clock, so one that already holds succeeds even with a
        // timeout of 0.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Matches the start of the question, since formatted text may follow the id.
    bool AskedId(std::uint32_t id) const
    {
        const std::string prefix = "#" + std::to_string(id);
        for (const auto& a : asked)
            if (a.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    int answer = plat::IDYES;
    std::uint32_t oscSize = 0;
    std::uint32_t quantum = 0;
    int queryStarts = 0;
    int exits = 0;
    int powerRefused = 0;
    bool powerOn = false;
    bool startPrepared = false;
    std::vector<std::pair<int, int>> starts;
    std::vector<int> stops;
    std::vector<std::string> asked;
    std::vector<std::string> logs;
    std::vector<std::string> progress;
    // What a stop's wait for the data thread answers, the waits asked, and a test's look at
    // the system while the stop waits.
    bool drained = true;
    // This total includes hitsNotWritten: with 1234 lost and 1000 not written the stop reports
    // both kinds, with 1234 and 1234 only the unwritten ones.
    std::uint64_t hitsLost = 0;
    std::uint64_t hitsNotWritten = 0;
    std::vector<int> drainWaits;
    std::function<void()> onDrainWait;
};

// A device information record (big-endian words) as the data thread passes it on.
inline std::vector<std::uint8_t> InfoRecord(std::uint32_t query, std::uint32_t status, std::uint32_t flag,
                                            std::uint32_t value, const std::vector<std::uint32_t>& words = {})
{
    // The third word is a byte length covering the value and the words after it: three extra words
    // give 4 * (1 + 3) = 16.
    std::vector<std::uint32_t> all = {query, status, static_cast<std::uint32_t>(4 * (1 + words.size())), flag, value};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t w : all)
        for (int s = 24; s >= 0; s -= 8)
            bytes.push_back(static_cast<std::uint8_t>(w >> s));
    return bytes;
}

// A connection status record: key, status, 0, then a 16-bit count and 16-bit device keys.
inline std::vector<std::uint8_t> StatusRecord(std::uint32_t key, std::uint8_t status, const std::vector<std::uint16_t>& keys)
{
    // Key 0x00010203, status 12 and boards {7, 5} become 00 01 02 03 0C 00 00 02 00 07 00 05, with
    // the count in bytes 6 and 7.
    std::vector<std::uint8_t> p = {std::uint8_t(key >> 24), std::uint8_t(key >> 16), std::uint8_t(key >> 8),
                                   std::uint8_t(key), status, 0, std::uint8_t(keys.size() >> 8),
                                   std::uint8_t(keys.size())};
    for (std::uint16_t k : keys) {
        p.push_back(static_cast<std::uint8_t>(k >> 8));
        p.push_back(static_cast<std::uint8_t>(k));
    }
    return p;
}

// `count` network devices at 127.0.0.1, 127.0.0.2, ...
inline void SetDevicesOf(COrvaneHard& hard, std::size_t count)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t r = 0; r < count; ++r) {
        NetDeviceRecord rec{};
        rec.address[0] = 127;
        // The last address byte is r + 1, so addresses stay distinct and non-zero for up to 255
        // devices.
        rec.address[3] = static_cast<std::uint8_t>(r + 1);
        const auto* p = reinterpret_cast<const std::uint8_t*>(&rec);
        bytes.insert(bytes.end(), p, p + sizeof rec);
    }
    // Replaces the whole device list; nothing is appended to an earlier one.
    hard.NetDevices() = bytes;
}

// The hardware model and its start-up over an in-memory store and scripted stand-ins.
class StartupUnitTest : public ::testing::Test {
protected:
    StartupUnitTest()
    {
        hard = std::make_unique<COrvaneHard>(host, store, device, log);
        startup = std::make_unique<CHardStartup>(*hard, device, requests, startupHost);
    }
    // The start-up goes first, while the model, device, requests and host it was built over still
    // exist.
    ~StartupUnitTest() override { startup.reset(); }

    void SetDevices(std::size_t count) { SetDevicesOf(*hard, count); }

    void Status(std::uint32_t key, std::uint8_t status, const std::vector<std::uint16_t>& keys)
    {
        const auto p = StatusRecord(key, status, keys);
        startup->OnGatewayStatus(0, static_cast<std::uint32_t>(p.size()), p.data());
    }

    void Info(std::uint32_t source, const std::vector<std::uint8_t>& record)
    {
        startup->OnDeviceInfo(source, static_cast<std::uint32_t>(record.size()), record.data());
    }

    // Boards at these addresses on one connected device (no worker threads started: the
    // device list leaves the completion to a second, still pending record).
    void Boards(const std::vector<std::uint16_t>& keys)
    {
        SetDevices(2);
        startup->ConnectAll();
        // Relies on the first key handed out, so call this once per test and before any other
        // connection. A later Status for 0x00010204 settles the second device and completes the
        // start-up.
        Status(0x00010203, 12, keys);
    }

    bool WaitUntilConfigured()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Only the first board is watched. The list is empty until the connections are complete,
        // so that is checked before indexing.
        while (startup->DeviceStates().empty() || startup->DeviceStates()[0] != CHardStartup::kConfigured) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    FakeHost host;
    MemoryConfigBlocks store;
    ScriptedDevice device;
    FakeLog log;
    KeyedRequests requests;
    FakeStartupHost startupHost;
    // Declared after the objects it is built over, and before the start-up that uses it, because
    // members are destroyed in reverse order.
    std::unique_ptr<COrvaneHard> hard;
    std::unique_ptr<CHardStartup> startup;
};
