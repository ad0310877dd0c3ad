/*
 * Surrounds one COrvaneHard with a fake kernel, a log, an in-memory block store and a recording
 * driver, so that a test can feed it configuration blocks and read back what it did. The helpers
 * build channel records and profile blocks as raw bytes and put them in the store, which has to
 * happen before the test calls InitHardware or another loading method. Afterwards the test
 * compares the host's event strings, the log, the driver's calls or the stored blocks.
 */
#pragma once

#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/IHardLog.h"
#include "kernel/hardware/IHardwareHost.h"
#include "kernel/hardware/MemoryConfigBlocks.h"
#include "kernel/hardware/RecordingDeviceApi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The kernel side as the hardware model sees it, recording what it is told.
class FakeHost : public IHardwareHost {
public:
    void H_UpdateMaxChan(int mode) override { events.push_back("UpdateMaxChan(" + std::to_string(mode) + ")"); }
    void N_UpdateNamePar(int input) override { events.push_back("UpdateNamePar(" + std::to_string(input) + ")"); }
    void D_UpdateShowThresh(int c) override { events.push_back("ShowThresh(" + std::to_string(c) + ")"); }
    void D_UpdateColorChannel() override { events.push_back("ColorChannel"); }
    void D_UpdateShowChannel() override { events.push_back("ShowChannel"); }
    void H_RestartOSC() override { events.push_back("RestartOSC"); }
    void ResetChannelData(std::uint32_t index) override { events.push_back("Reset(" + std::to_string(index) + ")"); }
    // Each counted unit adds 24 to maxServ and 960 bytes (24 * 40) to the buffer: count 2 gives
    // maxServ 48 and 1920 bytes. The old contents are replaced, not extended.
    void InitServ(std::uint32_t count, int defaults) override
    {
        maxServ = count * 24;
        service.assign(maxServ * 40, defaults ? 0x11 : 0);
        events.push_back("InitServ(" + std::to_string(count) + "," + std::to_string(defaults) + ")");
    }
    std::uint32_t GetMaxServ() override { return maxServ; }
    void GetServiceSettings(std::vector<std::uint8_t>& out) override { out = service; }
    // Data larger than the buffer made by InitServ fails the test and returns before the copy, so
    // InitServ has to come first for non-empty data. Size 0 skips memcpy, whose pointers must be
    // valid even when no bytes are copied.
    void SetServiceSettings(const std::uint8_t* data, std::size_t size) override
    {
        ASSERT_LE(size, service.size());
        if (size != 0)
            std::memcpy(service.data(), data, size);
    }
    void MemFailed(const std::string& label, std::size_t) override { events.push_back("MemFailed " + label); }
    std::string LoadString(std::uint32_t id) override
    {
        static const std::map<std::uint32_t, std::string> texts = {
            {68, "General"},
            {20220, "Parameter #1"},
            {20221, "Parameter #2"},
            {20222, "Parameter #3"},
            {20223, "Temperature of module, grad."},
            {20007, "firmware for filters on channel: %d board: %d not found"},
        };
        // An id outside the table gives an empty string rather than a test failure.
        const auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    bool IsStartPrepared() override { return startPrepared; }
    bool IsDataFileShown() override { return dataFileShown; }
    void ClearMeasurementFlag() override { events.push_back("ClearMeasFlag"); }
    bool IsExplicitGain() override { return explicitGain; }
    std::int32_t GetGainHistory(std::uint32_t, std::uint32_t) override { return historyGain; }
    int GetOscGroupCount() override { return 8; }

    // Calls in the order they arrived. Tests compare the exact strings, so new wording in a method
    // above breaks them.
    std::vector<std::string> events;
    std::vector<std::uint8_t> service;
    std::uint32_t maxServ = 0;
    bool startPrepared = false;
    bool dataFileShown = false;
    bool explicitGain = false;
    std::int32_t historyGain = 34;
};

// The start-up's worker threads write to it while the test reads it.
class FakeLog : public IHardLog {
public:
    void WriteReportStr(const std::string& text) override
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(text);
    }
    // Takes no lock itself, because WriteReportStr locks the mutex and a std::mutex must not be
    // locked twice by one thread. Id 35 becomes the line "#35".
    void WriteReportLine(std::uint32_t id) override { WriteReportStr("#" + std::to_string(id)); }
    void OpenReport(std::uint32_t id) override
    {
        std::lock_guard lock(mutex_);
        opened_.push_back(id);
    }
    // Returns a copy made under the lock, so the caller can walk it while worker threads go on
    // adding lines.
    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::uint32_t> Opened() const
    {
        std::lock_guard lock(mutex_);
        return opened_;
    }

private:
    // Mutable, so that the const readers can lock it too.
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::uint32_t> opened_;
};

// A hardware model over an in-memory store, a recording driver, a fake kernel and a log.
class HardwareTest : public ::testing::Test {
protected:
    HardwareTest() { hard = std::make_unique<COrvaneHard>(host, store, device, log); }

    // A default record of the given identity (profile-independent defaults).
    static TAG_CHANNEL_CFG MakeRecord(std::uint16_t kind, std::uint16_t address, std::uint16_t module,
                                      std::uint32_t boardName, std::int32_t index = 0)
    {
        // The module id holds the address in its high half and the module number in its low half:
        // address 1, module 2 is 0x00010002. The module exists just to fill in the defaults and
        // ends with this call, so the record is returned by value.
        CHardModule m(nullptr, index, 1, 0, (std::uint32_t(address) << 16) | module, boardName, kind, 0);
        m.SetDefaults();
        return m.Cur();
    }

    // Block 251 with these names and current profile.
    static std::vector<std::uint8_t> ProfilesBytes(const std::vector<std::u16string>& names, std::uint32_t current)
    {
        // The names list must not be empty, since at(0) throws. Resize comes before the loop so
        // that each index given to SetName lies within the block.
        ProfilesBlock b = ProfilesBlock::MakeDefault(names.at(0));
        b.Resize(static_cast<std::uint32_t>(names.size()));
        for (std::uint32_t i = 0; i < names.size(); ++i)
            b.SetName(i, names[i]);
        b.SetCurrent(current);
        return b.Bytes();
    }

    static std::vector<std::uint8_t> Concat(const std::vector<TAG_CHANNEL_CFG>& records)
    {
        // Records lie back to back with no header, so record i starts at i *
        // sizeof(TAG_CHANNEL_CFG). An empty list gives an empty block.
        std::vector<std::uint8_t> bytes(records.size() * sizeof(TAG_CHANNEL_CFG));
        if (!records.empty())
            std::memcpy(bytes.data(), records.data(), bytes.size());
        return bytes;
    }

    void PutBlock(std::uint32_t id, const std::vector<std::uint8_t>& bytes)
    {
        store.UpdateConfigBlock(id, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    std::vector<std::uint8_t> Block(std::uint32_t id)
    {
        std::vector<std::uint8_t> bytes;
        store.CopyConfigBlock(id, bytes);
        return bytes;
    }

    // One board of `count` kind-1 modules at address 1 named `name`, profiles as given.
    void PutModules(std::uint32_t channels, std::uint32_t profiles, std::uint16_t kind = 1, std::uint32_t name = 1)
    {
        // The profile varies fastest: two channels with two profiles are stored as c0p0, c0p1,
        // c1p0, c1p1. The loader is expected to cut the block in that order.
        std::vector<TAG_CHANNEL_CFG> records;
        for (std::uint32_t c = 0; c < channels; ++c)
            for (std::uint32_t p = 0; p < profiles; ++p) {
                TAG_CHANNEL_CFG r = MakeRecord(kind, 1, static_cast<std::uint16_t>(c + 1), name,
                                               static_cast<std::int32_t>(c));
                // Gives each record a value that shows where it came from: channel 2 in profile 1
                // gets 100 + 2 + 10 = 112.
                r.threshold = static_cast<std::int32_t>(100 * p + c + 10);
                records.push_back(r);
            }
        PutBlock(CFG_BLOCK_MODULES, Concat(records));
    }

    FakeHost host;
    MemoryConfigBlocks store;
    RecordingDeviceApi device;
    FakeLog log;
    // Declared last so that it is destroyed first, while the host, store, device and log it was
    // built on still exist.
    std::unique_ptr<COrvaneHard> hard;
};
