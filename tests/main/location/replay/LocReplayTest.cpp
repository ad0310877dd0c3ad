// A measurement recorded by the acquisition harness from a module emulator on a loopback
// address of this process, replayed through the real kernel's location reading: a linear
// group that keeps unlocated hits writes every recorded hit once, in time order.
#include "tests/main/location/EmulatedRecording.h"

#include "main/location/CKernelLocView.h"
#include "main/location/CLocNotifyHandler.h"
#include "main/location/CLocOutputFile.h"
#include "main/location/CLocalMan.h"

#include "common/TagEvDataOut.h"
#include "kernel/core/CKernel.h"
#include "kernel/managers/IDataManager.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/lib/KernelFactory.h"
#include "platform/BinaryFile.h"
#include "platform/LoopMessenger.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// mkdtemp writes the unique name over the X's in place, so the template is kept in a mutable
// string and passed by data(). The test declares this object first, so the directory is removed
// last, after the objects that work in it are gone.
struct TempDir {
    fs::path path;
    TempDir()
    {
        std::string t = (fs::temp_directory_path() / "locreplay-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

// With null for both sinks no window is fed, and the output file alone shows what the replay did.
struct NoWindows : ILocWindowFactory {
    ILocGroupSink* GroupSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
    ILocTableSink* TableSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
};

struct Host : ILocHost {
    void ClearLocatedSelection() override {}
    int LoadLocData(int) override { return 1; }
    bool Selection(int, LocSelection*) const override { return false; }
    bool SyncViewVisible() const override { return false; }
};

// Answers the output side of the manager. The interval lists are the view's real ones, and file
// errors are collected so that the test can demand that there were none.
struct FrameOutput : ILocOutputHost {
    explicit FrameOutput(CKernelLocView& v) : view(v) {}
    std::uint32_t GetContrVersion() override { return 1; }
    int DoSaveConfigData(BinaryFile& file) override
    {
        // Thirteen letters and three zero bytes make 16. The test starts reading records at 3960 +
        // 16, so the two sizes have to change together.
        const char image[16] = "configuration";
        file.write(image, sizeof image);
        return 1;
    }
    void ShowFileError(const std::string& path, const FileError&) override { errors.push_back(path); }
    void SaveState() override {}
    void SetOscWriteFailed() override {}
    LocIntervalLists IntervalLists() override { return view.IntervalLists(); }
    std::vector<std::u16string> MarkerTexts() override { return {}; }
    void FeedSyncView(const std::vector<TAG_EV_DATA_OUT>&) override {}
    std::vector<fs::path> RunSources() override { return sources; }
    bool RecordGain() override { return false; }

    CKernelLocView& view;
    std::vector<std::string> errors;
    std::vector<fs::path> sources;
};

// Load ignores the path and copies `group` into the configuration. The name given to OpenLocation
// therefore needs no file behind it, but the group has to be complete before that call.
struct Editor : ILocConfigEditor {
    TAG_LOC_GROUP group;
    bool Edit(LocConfiguration&) override { return false; }
    bool Load(const std::string&, LocConfiguration& out) override
    {
        out.records.push_back({group, 0, 0});
        return true;
    }
    bool WriteNew(const std::string&, const LocConfiguration&) override { return false; }
};

} // namespace

TEST(LocationReplay, ARecordedMeasurementIsWrittenHitByHitInTimeOrder)
{
    TempDir dir;
    // Record: two channels of emulated hits for two seconds.
    const AcquisitionHarness::Report report = loc_test::RecordEmulatedRun(dir.path, {});
    ASSERT_TRUE(report.ok) << report.error;
    // Without this check an empty recording would pass, as 0 hits read would equal 0 hits written.
    ASSERT_GT(report.hitsWritten, 0u);

    // Replay through a kernel of its own, configured from the recording's image.
    plat::LoopMessenger messenger;
    // The factory gets pointers to the messenger and the prompt, so both are declared ahead of it
    // and outlive the kernel.
    plat::ScriptedPrompt prompt;
    KernelFactory::Options ko;
    ko.messenger = &messenger;
    ko.prompt = &prompt;
    ko.currentFolder = dir.path;
    KernelFactory factory(ko);
    CKernel& kernel = factory.Kernel();
    ASSERT_EQ(kernel.InitKernel(1, dir.path / "none.cfg", ""), 1);
    BinaryFile recorded(report.dataFile, BinaryFile::Mode::Read);
    // The configuration is read from where the file stands. The same file object is moved on to
    // the measured data before loading further down.
    recorded.seek(3960);
    ASSERT_EQ(kernel.DoOpenConfigData(&recorded, 0, 0), 1);
    kernel.GetDataManPtr()->ResizeArrays();
    CKernelLocView view(kernel);
    ASSERT_GE(view.H_GetMaxChannel(), 2u);

    NoWindows windows;
    Host host;
    FrameOutput output(view);
    output.sources = {report.dataFile};
    CLocalMan manager(view, windows, host, prompt);
    manager.SetOutputHost(&output);
    Editor editor;
    TAG_LOC_GROUP& g = editor.group;
    g.SchemeType = LOC_LINEAR;
    // Channels 0 and 1 stand at 0 and 1000 mm, hence the demand for at least two channels above.
    g.Sensors = {{0, 0, 0, 0, 0}, {1, 0, 1000, 0, 0}};
    g.SensorCount = 2;
    g.VelocityMs = 3000;
    g.WriteFile = 1;
    g.KeepUnlocated = 1;
    g.OutputFile = (dir.path / "located.qrd").string();
    ASSERT_TRUE(manager.OpenLocation(editor, "plant.lfg", false));
    CLocNotifyHandler handler(manager, view, {});
    // Passes the kernel's notifications on to the location handler and answers 0 to everything. It
    // holds the handler by reference, so the target is destroyed while the handler still lives.
    const auto frame = messenger.createTarget([&](std::uint32_t msg, plat::Messenger::WParam w, plat::Messenger::LParam l) {
        if (msg == WM_KERNEL_NOTIFY)
            handler.OnKernelNotify(std::uint32_t(w), std::uintptr_t(l));
        return plat::Messenger::LResult(0);
    });
    kernel.SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
    recorded.seek(report.dataHeadBytes);
    // Set by hand because the test calls the load directly. The notify target is already in place,
    // so notifications sent during the load reach the handler.
    kernel.m_bLoading = 1;
    ASSERT_EQ(kernel.D_LoadLocalData(&recorded, 0), 1);
    messenger.destroyTarget(frame);
    ASSERT_TRUE(output.errors.empty());

    std::ifstream in(g.OutputFile, std::ios::binary);
    const std::vector<std::uint8_t> out{std::istreambuf_iterator<char>(in), {}};
    std::uint64_t hits = 0;
    std::int64_t previous = 0;
    bool ordered = true;
    // Each record is a 4-byte tag, the type in its low 16 bits and the payload length in its high
    // 16, then the payload. A tag of 0x00400005 is a hit with 64 bytes behind it, and the next tag
    // follows 68 bytes on. Records of other types are stepped over by their length.
    for (std::size_t at = 3960 + 16; at + 4 <= out.size();) {
        std::uint32_t tag = 0;
        std::memcpy(&tag, out.data() + at, 4);
        if ((tag & 0xFFFF) == 5) {
            TAG_EV_DATA_OUT h{};
            std::memcpy(&h, out.data() + at + 4, sizeof h);
            // Widened before multiplying: from 4,295 s on the microseconds no longer fit 32 bits.
            const std::int64_t t = std::int64_t(h.sec) * 1000000 + h.usec;
            // Once false it stays false, so one hit out of order is enough to fail; hits with
            // equal times are in order.
            ordered = ordered && t >= previous;
            previous = t;
            ++hits;
        }
        at += 4 + (tag >> 16);
    }
    EXPECT_EQ(hits, report.hitsWritten);
    EXPECT_TRUE(ordered);
}
