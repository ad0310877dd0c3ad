#pragma once

// A real kernel with its real hardware manager and data manager, the decoders and alarms
// wired in, records arriving through the driver's real data ring, notifications delivered on
// a headless UI thread to a main frame that records them.
#include "TempDir.h"
#include "WaitUntil.h"
#include "kernel/alarms/AlarmBatch.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/data/CPelkorGateway.h"
#include "kernel/datawiring/CKernelDataLink.h"
#include "kernel/datawiring/COrvaneAcqHardware.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/RecordingDeviceApi.h"
#include "driver/Gateway.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/LoopMessenger.h"
#include "platform/RecordingSoundPlayer.h"
#include "platform/UserPrompt.h"
#include "tools/module-emulator/AcqRecordEncoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wiring {

// A message box the test holds open until it lets go: the box is shown on the UI thread.
class GatedPrompt : public plat::IUserPrompt {
public:
    struct Question {
        std::string text;
        std::string caption;
        unsigned type;
        bool onUiThread;
    };

    // The messenger whose UI thread shows the boxes.
    void Attach(plat::Messenger* messenger) { messenger_ = messenger; }

    int messageBox(const std::string& text, const std::string& caption, unsigned type) override
    {
        std::unique_lock lock(mutex_);
        questions_.push_back({text, caption, type, messenger_ != nullptr && messenger_->isUiThread()});
        ++open_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
        --open_;
        return plat::IDOK;
    }
    void Hold()
    {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release()
    {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    int Open() const
    {
        std::lock_guard lock(mutex_);
        return open_;
    }
    std::vector<Question> Questions() const
    {
        std::lock_guard lock(mutex_);
        return questions_;
    }

private:
    plat::Messenger* messenger_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Question> questions_;
    bool held_ = false;
    int open_ = 0;
};

// One notification as the main frame received it; the word block of pictures and markers
// is copied while the kernel waits.
struct Notice {
    int code = 0;
    std::intptr_t value = 0;
    std::vector<std::uint32_t> block;
};

// One record of the data file: kind and body.
struct StoredRecord {
    std::uint16_t kind = 0;
    std::vector<std::uint8_t> body;
    template <class T>
    T as() const
    {
        T t{};
        std::memcpy(&t, body.data(), std::min(sizeof t, body.size()));
        return t;
    }
};

class WiringTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kHeaderBytes = 4;

    // One board (position 1, address 1, name 1) of `channels` modules, acquisition running
    // from `start`, module ticks in microseconds.
    void Build(std::uint32_t channels, TAG_AETIME start = {1700000000, 0})
    {
        prompt.Attach(&messenger);
        KernelServices services;
        services.messenger = &messenger;
        services.prompt = &prompt;
        services.currentFolder = dir.path();
        services.device = &device;
        // The wall clock reads the measurement's start: averaged records are compared with it.
        clock.setSystemNow(std::chrono::system_clock::time_point(std::chrono::seconds(start.sec)));
        services.clock = &clock;
        services.createConsole = [this] {
            auto log = std::make_unique<CConsoleLog>();
            console = log.get();
            return log;
        };
        services.createDataManager = [this](CKernel& k) {
            acq = std::make_unique<COrvaneAcqHardware>(*k.GetHardPtr());
            CKernelDataLink::Parts parts;
            parts.messenger = &messenger;
            parts.hardware = acq.get();
            parts.model = acq.get();
            parts.acqHardware = acq.get();
            parts.soundPlayer = &player;
            COrvaneHard* hard = k.GetHardPtr();
            parts.systemState = [hard] { return hard->GetSystemState(); };
            auto l = std::make_unique<CKernelDataLink>(k, parts);
            link = l.get();
            return l;
        };
        kernel = std::make_unique<CKernel>(services);
        ASSERT_EQ(kernel->InitKernel(1, dir / "none.cfg", ""), 1);
        frame = messenger.createTarget([this](std::uint32_t msg, plat::Messenger::WParam code,
                                              plat::Messenger::LParam lParam) {
            return onNotice(msg, code, lParam);
        });
        kernel->SetNotifyWnd(frame, WM_KERNEL_NOTIFY);

        hard = kernel->GetHardPtr();
        hard->SetBoardTables({1}, {1}, {channels}, {1}, {0}, {0});
        hard->RebuildChannels(channels);
        kernel->H_SetTimeQuant(1);
        kernel->H_QueryStart();
        hard->SetStartTime(start);
        hard->SetRunning(true, false);
        link->DataMan().OnStart();
    }

    void TearDown() override
    {
        prompt.Release();
        // The data manager stops its thread and the driver first.
        kernel.reset();
        // Then the UI thread, which may still be serving a notice the kernel posted: the
        // fixture's members it writes into are destroyed next.
        messenger.stop();
    }

    void StartGateway()
    {
        ASSERT_EQ(link->DataMan().InitGateway(&driver), 0);
        ASSERT_TRUE(link->DataMan().StartGatewayThread());
    }

    void OpenDataFile()
    {
        file = std::make_unique<BinaryFile>(dir / "m.qrd", BinaryFile::Mode::CreateRead);
        file->write("HDR!", kHeaderBytes);
        kernel->D_SetDataFilePtr(file.get());
    }

    // The records written after the header (the stream's framing: tag = kind | length << 16).
    std::vector<StoredRecord> FileRecords() const
    {
        const std::vector<std::uint8_t> bytes = TempDir::ReadAll(dir / "m.qrd");
        std::vector<StoredRecord> out;
        std::size_t at = kHeaderBytes;
        while (at + 4 <= bytes.size()) {
            std::uint32_t tag;
            std::memcpy(&tag, bytes.data() + at, 4);
            const std::size_t length = tag >> 16;
            if (at + 4 + length > bytes.size())
                break;
            StoredRecord r;
            r.kind = static_cast<std::uint16_t>(tag & 0xFFFF);
            r.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
            out.push_back(std::move(r));
            at += 4 + length;
        }
        return out;
    }

    static std::vector<StoredRecord> OfKind(const std::vector<StoredRecord>& records, std::uint16_t kind)
    {
        std::vector<StoredRecord> out;
        for (const StoredRecord& r : records)
            if (r.kind == kind)
                out.push_back(r);
        return out;
    }

    // A device record (gateway type 29) from module `module` of board 1.
    void Inject(const acqenc::Payload& payload, std::uint16_t module, std::size_t length = acqenc::Payload::kSize)
    {
        const std::vector<std::uint8_t> bytes = payload.bytes(length);
        pelkor::Gateway::instance().queueRecord(acqenc::GATEWAY_TYPE_DEVICE_RECORD, 0, acqenc::DeviceId(1, module),
                                                bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    // The averaged pair of a channel at `ticks` (microseconds from the start).
    void InjectAverages(std::uint16_t module, std::uint32_t ticks, std::uint16_t events)
    {
        acqenc::AvgAe ae;
        ae.ticks = ticks;
        ae.noiseSamples = 100;
        ae.noiseLevel = 20;
        ae.events = events;
        ae.energy = 1000u * events;
        Inject(acqenc::EncodeAvgAe(ae), module);
        acqenc::AvgAux aux;
        aux.ticks = ticks;
        aux.durationSum = 100u * events;
        aux.amplitudeSum = 50u * events;
        aux.riseTimeSum = 10u * events;
        aux.tigSum = 100u * events;
        aux.maxAmplitude = 60;
        Inject(acqenc::EncodeAvgAux(aux), module);
    }

    std::vector<TAG_EV_DATA_OUT> Stored(std::uint32_t channel)
    {
        std::lock_guard guard(link->DataMan().Lock());
        std::uint32_t count = 0;
        const TAG_EV_DATA_OUT* hits = link->DataMan().D_GetEvData(channel, &count);
        return hits != nullptr ? std::vector<TAG_EV_DATA_OUT>(hits, hits + count) : std::vector<TAG_EV_DATA_OUT>{};
    }

    std::vector<Notice> Notices()
    {
        std::lock_guard guard(mutex);
        return notices;
    }

    std::vector<Notice> NoticesOf(int code)
    {
        std::vector<Notice> out;
        for (const Notice& n : Notices())
            if (n.code == code)
                out.push_back(n);
        return out;
    }

    bool ConsoleHas(const std::string& text) const
    {
        for (const auto& line : console->Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The prompt outlives the messenger, whose UI thread may still be showing a box.
    GatedPrompt prompt;
    plat::LoopMessenger messenger;
    RecordingDeviceApi device;
    plat::ManualClock clock;
    plat::RecordingSoundPlayer player;
    CPelkorGateway driver;
    TempDir dir;
    std::unique_ptr<BinaryFile> file;
    std::unique_ptr<COrvaneAcqHardware> acq;
    std::unique_ptr<CKernel> kernel;
    CKernelDataLink* link = nullptr;
    COrvaneHard* hard = nullptr;
    CConsoleLog* console = nullptr;
    plat::Messenger::Handle frame = 0;
    // The batches of pictures and markers the kernel sent.
    std::atomic<int> batches{0};
    // Called by the main frame for every notification, on the UI thread.
    void OnFrame(std::function<void(const Notice&)> handler)
    {
        std::lock_guard guard(mutex);
        onFrame = std::move(handler);
    }

private:
    plat::Messenger::LResult onNotice(std::uint32_t msg, plat::Messenger::WParam code, plat::Messenger::LParam lParam)
    {
        if (msg != WM_KERNEL_NOTIFY)
            return 0;
        // A batch is read as the frame reads it: each of its notifications in turn.
        const auto* batch = reinterpret_cast<const std::uint32_t*>(lParam);
        if (code == KN_SENDALARMMARKER && batch != nullptr && batch[0] == alarm_batch::kAlarmBatch) {
            ++batches;
            for (std::uint32_t at = 2; at + 2 < batch[1]; at += 1 + batch[at + 2])
                onNotice(msg, batch[at], reinterpret_cast<plat::Messenger::LParam>(batch + at + 1));
            return 1;
        }
        Notice n;
        n.code = static_cast<int>(code);
        n.value = lParam;
        if ((code == KN_SENDALARMMARKER || code == KN_SENDLDPICTURE) && lParam != 0) {
            const auto* words = reinterpret_cast<const std::uint32_t*>(lParam);
            n.block.assign(words, words + words[1]);
        }
        std::function<void(const Notice&)> handler;
        {
            std::lock_guard guard(mutex);
            notices.push_back(n);
            handler = onFrame;
        }
        if (handler)
            handler(n);
        return 1;
    }

    std::mutex mutex;
    std::vector<Notice> notices;
    std::function<void(const Notice&)> onFrame;
};

} // namespace wiring
