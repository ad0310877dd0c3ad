#pragma once

#include "DataManFixture.h"
#include "LoadFakes.h"
#include "TempDir.h"
#include "common/CMarkerTexts.h"

#include "kernel/data/CDataMan.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/LoopMessenger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace datatest {

// A data manager ready to read data files: four channels, two boards of service data, an
// averaging interval of 1 s from the measurement start 1000 s, one window on the graph list
// (6), a replay clock that moves only when the replay waits, and the fastest replay speed.
class LoadTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kStart = 1000;
    // Where the records begin: the bytes before stand for the file's head.
    static constexpr std::size_t kHeadBytes = 100;

    void SetUp() override
    {
        CDataMan::Services services;
        services.messenger = &messenger;
        services.kernel = &kernel;
        services.hardware = &hardware;
        dm = std::make_unique<CDataMan>(services);
        dm->SetReplayClock(&clock, [this](std::chrono::nanoseconds d) {
            waited += d;
            clock.advance(d);
        });
        dm->InitServ(2, 1);
        dm->H_UpdateMaxChan();
        dm->D_SetUpperLimitTime(0, 0, 1000000);
        dm->D_StartTime(kStart);
        graph = messenger.createTarget(
            [this](std::uint32_t, plat::Messenger::WParam w, plat::Messenger::LParam l) {
                std::lock_guard guard(mutex);
                graphMessages.push_back({w, l});
                return 1;
            });
        dm->RegisterHandler(HLIST_GRAPH, graph, WM_QUERYDATA);
    }

    void TearDown() override { dm.reset(); }

    // A data file of a head and the stream, opened for reading at the first record.
    BinaryFile& OpenStream(const StreamBuilder& stream, const char* name = "a.qrd")
    {
        path = dir / name;
        std::vector<std::uint8_t> bytes(kHeadBytes, 0xAB);
        bytes.insert(bytes.end(), stream.bytes.begin(), stream.bytes.end());
        TempDir::WriteAll(path, bytes);
        files.push_back(std::make_unique<BinaryFile>(path, BinaryFile::Mode::Read));
        files.back()->seek(kHeadBytes);
        return *files.back();
    }

    int Load(BinaryFile& file, int location = 0, CMarkerTexts* markers = nullptr,
             std::uint32_t coordFlags = 3)
    {
        return dm->D_LoadData(&file, location, 0, markers, coordFlags);
    }

    struct GraphMessage {
        std::uintptr_t wParam;
        std::intptr_t lParam;
        bool operator==(const GraphMessage&) const = default;
    };
    std::vector<GraphMessage> GraphMessages()
    {
        std::lock_guard guard(mutex);
        return graphMessages;
    }
    // Interval ends announced to the graph windows (wParam 0).
    std::vector<std::intptr_t> IntervalEnds()
    {
        std::vector<std::intptr_t> out;
        for (const GraphMessage& m : GraphMessages())
            if (m.wParam == 0)
                out.push_back(m.lParam);
        return out;
    }

    // The hits of every channel in the hit storage.
    std::vector<TAG_EV_DATA_OUT> StoredHits() const
    {
        std::vector<TAG_EV_DATA_OUT> out;
        for (std::uint32_t ch = 0; ch < dm->ChannelCount(); ++ch) {
            std::uint32_t n = 0;
            const TAG_EV_DATA_OUT* hits = dm->D_GetEvData(ch, &n);
            out.insert(out.end(), hits, hits + n);
        }
        return out;
    }

    plat::LoopMessenger messenger;
    LoadKernel kernel;
    FakeHardware hardware;
    plat::ManualClock clock;
    std::chrono::nanoseconds waited{0};
    std::unique_ptr<CDataMan> dm;
    plat::Messenger::Handle graph = 0;

    TempDir dir;
    std::filesystem::path path;
    std::vector<std::unique_ptr<BinaryFile>> files;

    std::mutex mutex;
    std::vector<GraphMessage> graphMessages;
};

} // namespace datatest
