/*
 * Runs the location manager on kernel notifications, with stubs standing in for the frame, its
 * windows and its output side. One test fills a fake kernel's blocks and calls the handler
 * directly. The other builds a recording, lets the real kernel replay it, passes the kernel's
 * messages through a messenger target to the same kind of handler, and compares the group's output
 * file with the recording. For that replay the target must be registered and the configuration
 * opened first, so that the kernel's blocks meet an active group.
 */
#include "FakeLocKernel.h"

#include "main/location/CKernelLocView.h"
#include "main/location/CLocNotifyHandler.h"
#include "main/location/CLocOutputFile.h"
#include "main/location/CLocalMan.h"

#include "common/TagFileHdr.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/managers/IDataManager.h"
#include "kernel/hardware/COrvaneHard.h"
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

// Returns no sinks, so the groups locate and write with no window to draw into.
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

// The frame's side of the output: the configuration image is a few bytes, the kernel's
// interval lists come through the view.
struct FrameOutput : ILocOutputHost {
    explicit FrameOutput(CKernelLocView& v) : view(v) {}
    std::uint32_t GetContrVersion() override { return 1; }
    int DoSaveConfigData(BinaryFile& file) override
    {
        // The text is padded with zeros to 16 bytes. They lie between the heads and the first
        // record, which is why the replay test starts reading records at 3960 + 16.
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

struct TempDir {
    fs::path path;
    TempDir()
    {
        std::string t = (fs::temp_directory_path() / "lockernel-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer it is given, so it needs the string's
        // own writable data; path copies the name before t is destroyed.
        path = ::mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

} // namespace

TEST(CLocNotifyHandler, NotificationsReachTheManager)
{
    FakeLocKernel kernel{4};
    NoWindows windows;
    Host host;
    plat::ScriptedPrompt prompt{plat::IDNO};
    CLocalMan manager(kernel, windows, host, prompt);
    RecordingSink unused;
    CLocNotifyHandler handler(manager, kernel, {});
    TAG_LOC_GROUP g = LineGroup({0, 1000});
    LocConfiguration config;
    config.records.push_back({g, 0, 0});
    struct Editor : ILocConfigEditor {
        LocConfiguration c;
        bool Edit(LocConfiguration&) override { return false; }
        // Ignores the path and hands over the prepared configuration, so no a.lfg has to exist on
        // disk.
        bool Load(const std::string&, LocConfiguration& out) override
        {
            out = c;
            return true;
        }
        bool WriteNew(const std::string&, const LocConfiguration&) override { return false; }
    } editor;
    editor.c = config;
    ASSERT_TRUE(manager.OpenLocation(editor, "a.lfg", false));
    // The two hits are 100 µs apart on sensors 1000 apart, close enough to be paired into one
    // event.
    kernel.SetBlock(0, {MakeHit(0, 5, 1000)});
    kernel.SetBlock(1, {MakeHit(1, 5, 1100)});
    EXPECT_TRUE(handler.OnKernelNotify(KN_READYLOC, 0));
    EXPECT_TRUE(handler.OnKernelNotify(KN_READYNEW, 0));
    EXPECT_EQ(manager.Group(0)->HitCount(0), 0u); // located and consumed
    EXPECT_FALSE(handler.OnKernelNotify(KN_SENDTIME, 0));
    // A channel count that loses a sensor asks; No closes the location.
    FakeLocKernel fewer{1};
    // The second handler shares the manager but gets the one-channel kernel, so it reports fewer
    // channels than the open group needs.
    CLocNotifyHandler shrink(manager, fewer, {});
    EXPECT_TRUE(shrink.OnKernelNotify(KN_UPDATEMAXCHAN, 0));
    // The prompt was scripted with IDNO, so the single question is answered No and the manager
    // ends up without groups.
    EXPECT_EQ(prompt.count(), 1u);
    EXPECT_EQ(manager.GroupCount(), 0u);
}

TEST(CKernelLocView, TheRealKernelReplaysAFileIntoAGroupsOutput)
{
    TempDir dir;
    plat::LoopMessenger messenger;
    plat::ScriptedPrompt prompt;
    KernelFactory::Options options;
    options.messenger = &messenger;
    options.prompt = &prompt;
    options.currentFolder = dir.path;
    KernelFactory factory(options);
    CKernel& kernel = factory.Kernel();
    // The directory is new and empty, so none.cfg does not exist; initialisation still has to
    // return 1.
    ASSERT_EQ(kernel.InitKernel(1, dir.path / "none.cfg", ""), 1);
    // One board of four channels.
    kernel.GetHardPtr()->SetBoardTables({3}, {3}, {4}, {1}, {0}, {0});
    // The channels and then the data arrays are rebuilt after the board tables are set and before
    // the view is asked for its channel count.
    kernel.GetHardPtr()->RebuildChannels(4);
    kernel.GetDataManPtr()->ResizeArrays();
    CKernelLocView view(kernel);
    const std::uint32_t channels = view.H_GetMaxChannel();
    // The group below uses channels 0 and 1, so fewer than two channels would make the rest
    // meaningless.
    ASSERT_GE(channels, 2u);

    NoWindows windows;
    Host host;
    FrameOutput output(view);
    CLocalMan manager(view, windows, host, prompt);
    manager.SetOutputHost(&output);
    // A linear group that keeps its unlocated hits: every hit of its channels goes out once.
    TAG_LOC_GROUP g = LineGroup({0, 1000});
    g.WriteFile = 1;
    g.KeepUnlocated = 1;
    g.OutputFile = (dir.path / "located.qrd").string();
    ASSERT_TRUE(manager.CreateNewGroup(g, 0));

    // The recorded file: hits of channels 0 and 1 (and 2, outside the group), in time order.
    std::vector<std::uint8_t> bytes(96 + 3864, 0);
    // Each pair is a channel and the microseconds after second 2000, so 1500000 becomes 2001 s and
    // 500000 µs. Only the first two hits, 200 µs apart, are meant to form an event; the later hits
    // of channels 0 and 1 are hundreds of milliseconds from each other's channel.
    std::vector<std::pair<std::uint16_t, std::uint32_t>> hits = {
        {0, 100000}, {1, 100200}, {2, 100300}, {1, 400000}, {0, 900000}, {0, 900100}, {1, 1500000}};
    for (auto [channel, usec] : hits) {
        TAG_EV_DATA_OUT h = MakeHit(channel, 2000 + usec / 1000000, usec % 1000000);
        // A record tag holds the type in its low 16 bits, 5 for a hit, and the body length in its
        // high 16 bits. The length excludes the 4 bytes of the tag itself.
        const std::uint32_t tag = 5u | (std::uint32_t(sizeof h) << 16);
        const auto* t = reinterpret_cast<const std::uint8_t*>(&tag);
        bytes.insert(bytes.end(), t, t + 4);
        const auto* b = reinterpret_cast<const std::uint8_t*>(&h);
        bytes.insert(bytes.end(), b, b + sizeof h);
    }
    const fs::path recorded = dir.path / "run.qrd";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the kernel opens it.
    std::ofstream(recorded, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    output.sources = {recorded};

    CLocNotifyHandler handler(manager, view, {});
    const auto frame = messenger.createTarget([&](std::uint32_t msg, plat::Messenger::WParam w, plat::Messenger::LParam l) {
        if (msg == WM_KERNEL_NOTIFY)
            handler.OnKernelNotify(std::uint32_t(w), std::uintptr_t(l));
        return plat::Messenger::LResult(0);
    });
    kernel.SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
    // Location needs the groups active, as after a configuration was applied.
    struct Editor : ILocConfigEditor {
        TAG_LOC_GROUP g;
        bool Edit(LocConfiguration&) override { return false; }
        bool Load(const std::string&, LocConfiguration& out) override
        {
            // Supplies the same group that was created above, so the opened location writes to the
            // same output file.
            out.records.push_back({g, 0, 0});
            return true;
        }
        bool WriteNew(const std::string&, const LocConfiguration&) override { return false; }
    } editor;
    editor.g = g;
    ASSERT_TRUE(manager.OpenLocation(editor, "plant.lfg", false));
    {
        BinaryFile file(recorded, BinaryFile::Mode::Read);
        // Skips the 96-byte file head and the 3864-byte measurement header, leaving the loader at
        // the first record tag.
        file.seek(96 + 3864);
        kernel.m_bLoading = 1;
        ASSERT_EQ(kernel.D_LoadLocalData(&file, 0), 1);
    }
    // The target's callback refers to the handler, so it is removed while the handler still
    // exists.
    messenger.destroyTarget(frame);
    EXPECT_TRUE(output.errors.empty());

    std::ifstream in(g.OutputFile, std::ios::binary);
    std::vector<std::uint8_t> out{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(out.size(), 3960u + 16u);
    std::vector<std::pair<std::uint16_t, std::uint32_t>> written;
    // Steps from tag to tag by the stored length. Records of types other than 5 are passed over,
    // so they do not disturb the comparison.
    for (std::size_t at = 3960 + 16; at + 4 <= out.size();) {
        std::uint32_t tag = 0;
        std::memcpy(&tag, out.data() + at, 4);
        if ((tag & 0xFFFF) == 5) {
            TAG_EV_DATA_OUT h{};
            std::memcpy(&h, out.data() + at + 4, sizeof h);
            // Reverses the conversion used for the recording: 2001 s and 500000 µs give 1500000
            // again.
            written.push_back({h.channel, (h.sec - 2000) * 1000000 + h.usec});
        }
        at += 4 + (tag >> 16);
    }
    // Every hit of the recording, located or not, once and in time order.
    EXPECT_EQ(written, hits);
    // The first two hits made one located event; the rewrite counted its hits.
    std::int32_t count = 0;
    std::memcpy(&count, out.data() + 96 + 3820, 4);
    // The header counts located hits, not events: one event of two hits gives 2.
    EXPECT_EQ(count, 2);
}
