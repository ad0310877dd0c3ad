/*
 * Checks the file a location group writes: a file head, a measurement header, a configuration
 * image, then tagged records in time order. A rig feeds hits through a scheme, a stub host
 * supplies the image, the kernel's interval lists, marker texts and source paths and collects
 * errors, and the tests read the result back as raw bytes. The usual order is configure, set the
 * output host, create the file, process blocks, and rewrite the header, which completes the file
 * and ends writing. The last tests switch the file off and look at what still reaches the sync
 * view and the run-on window.
 */
#include "FakeLocKernel.h"

#include "main/location/CLocLinear.h"
#include "main/location/CLocOutputFile.h"
#include "main/location/CLocPlane.h"
#include "main/location/CLocVolume.h"
#include "main/location/CLocZonal.h"
#include "main/location/CLocalMan.h"

#include "common/TagChanStatusOut.h"
#include "common/TagCountersOut.h"
#include "common/TagEvAvgOut.h"
#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "platform/BinaryFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The public vectors are both inputs and records: a test may change the image, lists, markers or
// sources between calls and the next call sees the change, while errors and synced gather what the
// scheme reported.
class OutputHost : public ILocOutputHost {
public:
    std::uint32_t GetContrVersion() override { return 7; }
    int DoSaveConfigData(BinaryFile& file) override
    {
        // The image's length decides where the first record starts, so kStream fits only files
        // created with the default 100 bytes.
        file.write(image.data(), image.size());
        return 1;
    }
    void ShowFileError(const std::string& path, const FileError& error) override
    {
        // Keeps the cause along with the path, so that a test can tell a sharing violation from
        // other failures.
        errors.push_back({path, error.cause()});
    }
    void SaveState() override {}
    void SetOscWriteFailed() override {}
    LocIntervalLists IntervalLists() override
    {
        LocIntervalLists l;
        for (int i = 0; i < 5; ++i) {
            // Hands out pointers into the vectors, not copies. Clearing or extending a list
            // afterwards changes or invalidates what an earlier caller holds.
            l.records[i] = lists[i].data();
            l.counts[i] = counts[i];
        }
        return l;
    }
    std::vector<std::u16string> MarkerTexts() override { return markers; }
    // Only the number of hits in each feed is kept, one entry per call.
    void FeedSyncView(const std::vector<TAG_EV_DATA_OUT>& hits) override { synced.push_back(hits.size()); }
    std::vector<fs::path> RunSources() override { return sources; }
    bool RecordGain() override { return true; }

    // One kernel record of a list, stamped at (sec, usec), the rest of the body a fill byte.
    void AddRecord(int list, std::uint32_t size, std::uint32_t sec, std::uint32_t usec, std::uint8_t fill)
    {
        // The size must be at least 8, because the time stamp takes the first eight bytes of the
        // body. Records are appended as given and not sorted, so a caller adds those of one list
        // in time order.
        std::vector<std::uint8_t> rec(size, fill);
        std::memcpy(rec.data(), &sec, 4);
        std::memcpy(rec.data() + 4, &usec, 4);
        lists[list].insert(lists[list].end(), rec.begin(), rec.end());
        // The count is in records while the list is in bytes: two counters records of 20 bytes
        // give a count of 2 and 40 bytes.
        ++counts[list];
    }

    std::vector<std::uint8_t> image = std::vector<std::uint8_t>(100, 0x5A);
    std::vector<std::pair<std::string, int>> errors;
    std::vector<std::uint8_t> lists[5];
    std::uint32_t counts[5] = {};
    std::vector<std::u16string> markers;
    std::vector<std::size_t> synced;
    std::vector<fs::path> sources;
};

struct TempDir {
    fs::path path;
    TempDir()
    {
        std::string t = (fs::temp_directory_path() / "locout-XXXXXX").string();
        // The buffer is changed in place by mkdtemp. Tests declare the directory ahead of the rigs
        // that write into it, so it is removed after they are destroyed.
        path = ::mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

// A file that cannot be opened gives an empty vector, so callers check the size before reading at
// fixed offsets.
std::vector<std::uint8_t> ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Copies the value out because record fields need not be aligned for T. There is no bounds check:
// offset + sizeof(T) must lie within the bytes.
template <class T>
T At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T v{};
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// The measurement header follows the 96-byte file head, so its fields are addressed as kMeas plus
// their offset within it.
constexpr std::size_t kMeas = 96;
// The heads take 96 + 3864 = 3960 bytes and the stub's default image another 100, which puts the
// first record at 4060.
constexpr std::size_t kStream = 3960 + 100;

// The tags of the record stream and, for hits, their channel.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Stream(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    std::size_t at = kStream;
    // Each step is the tag's 4 bytes plus the length in its high half: 0x00140003 is type 3 with a
    // 20-byte body and moves 24 bytes on. Fewer than 4 bytes left over end the walk.
    while (at + 4 <= bytes.size()) {
        const std::uint32_t tag = At<std::uint32_t>(bytes, at);
        const std::uint32_t length = tag >> 16;
        std::uint32_t extra = 0;
        // In a hit the 16-bit channel follows the 4-byte seconds and 4-byte microseconds, hence
        // offset 8 in the body. Other types report 0.
        if ((tag & 0xFFFF) == 5)
            extra = At<std::uint16_t>(bytes, at + 4 + 8);
        out.push_back({tag, extra});
        at += 4 + length;
    }
    return out;
}

TAG_MEAS_HEADER Header()
{
    TAG_MEAS_HEADER h{};
    // Non-zero values make it visible whether the caller's own fields survive when the output
    // patches its fields into the header.
    h.pulsesSum = 1234;
    h.maxPulses = 99;
    return h;
}

// A two-sensor linear group writing to the file; hits at equal times on both sensors are
// located half-way.
struct LinearRig {
    // The scheme is built on the kernel and sink and later given the host, so all three are
    // declared before it and outlive it.
    FakeLocKernel kernel{4};
    RecordingSink sink;
    OutputHost host;
    CLocLinear scheme{kernel, &sink};
    TAG_LOC_GROUP group = LineGroup({0, 1000});

    explicit LinearRig(const fs::path& output)
    {
        group.WriteFile = 1;
        group.OutputFile = output.string();
        group.Name = "Pipe";
        // Calculation comes after the group is configured; the configuration name and host are in
        // place before a test calls CreateOutputFile.
        scheme.Configure(group);
        scheme.SetConfigName("plant.lfg");
        scheme.SetOutputHost(&host);
        scheme.CalculateAll();
    }
    // Equal arrival times put the source in the middle, at (1000 − 0) / 2 = 500, so a block is
    // always one event and adds two located hits.
    void Block(std::uint32_t sec, std::uint32_t usec)
    {
        kernel.ClearBlock();
        kernel.SetBlock(0, {MakeHit(0, sec, usec)});
        kernel.SetBlock(1, {MakeHit(1, sec, usec)});
        // The 1 makes this a last block, whereas a 0 in the same place is used below for a block
        // in the course of a measurement.
        scheme.ProcessData(0, 1, 0);
    }
};

} // namespace

TEST(CLocOutputFile, HeadsArePatchedAndCompletedByTheRewrite)
{
    TempDir dir;
    const fs::path out = dir.path / "located.qrd";
    LinearRig rig(out);
    rig.scheme.CreateOutputFile(Header(), LocFileGeometry{}, {});
    ASSERT_TRUE(rig.scheme.Output()->Writing());
    auto bytes = ReadAll(out);
    // Creation alone already writes both heads and the image, 96 + 3864 + 100 = 4060 bytes, and no
    // record.
    ASSERT_EQ(bytes.size(), kStream);
    EXPECT_EQ(At<std::uint32_t>(bytes, 0), FILE_SIGNATURE);
    EXPECT_EQ(At<std::uint32_t>(bytes, 4), 42u);
    EXPECT_EQ(At<std::uint32_t>(bytes, 12), 0xAA01u);
    EXPECT_EQ(At<std::uint32_t>(bytes, 16), 7u);
    EXPECT_EQ(At<std::uint32_t>(bytes, 20), 1u);
    EXPECT_EQ(At<std::uint32_t>(bytes, kMeas + 1780), 2u);
    EXPECT_EQ(At<std::uint32_t>(bytes, kMeas + 3784), 5u);
    // The length of the image, 100 bytes, is stored in the header.
    EXPECT_EQ(At<std::uint32_t>(bytes, kMeas + 3788), 100u);
    EXPECT_EQ(At<std::int32_t>(bytes, kMeas + 3820), 0);
    EXPECT_EQ(At<std::uint32_t>(bytes, kMeas + 3824), 99u); // the caller's fields stay
    // The title joins the configuration name and the group name with a dash, and ends with a zero
    // byte in its field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + kMeas + 2832), "plant.lfg-Pipe");

    rig.scheme.RewriteOutputHeader(Header());
    EXPECT_FALSE(rig.scheme.Output()->Writing());
    bytes = ReadAll(out);
    // No hit was located, so completing the file replaces the initial 0 with -1. A finished file
    // without locations thus differs from one whose header was not rewritten.
    EXPECT_EQ(At<std::int32_t>(bytes, kMeas + 3820), -1);
    EXPECT_EQ(bytes[3960], 0x5A);
    EXPECT_TRUE(rig.host.errors.empty());
}

TEST(CLocOutputFile, CoordinateFlagsFollowTheScheme)
{
    struct Case {
        std::int32_t type;
        std::int32_t cellKind;
        std::uint32_t flags;
    } cases[] = {{LOC_LINEAR, 1, 5}, {LOC_ZONARY, 0, 1}, {LOC_3DIM, 0, 7}, {LOC_PLANE, 1, 6}, {LOC_PLANE, 0, 7}};
    // The plane appears twice because its flags depend on the cell kind: kind 1 gives 6 and kind 0
    // gives 7. Each case gets its own directory, so no case meets the f.qrd of the one before.
    for (const Case& c : cases) {
        TempDir dir;
        FakeLocKernel kernel{4};
        OutputHost host;
        std::unique_ptr<CLocCalc> scheme;
        if (c.type == LOC_LINEAR)
            scheme = std::make_unique<CLocLinear>(kernel, nullptr);
        else if (c.type == LOC_ZONARY)
            scheme = std::make_unique<CLocZonal>(kernel, nullptr, nullptr);
        else if (c.type == LOC_3DIM)
            scheme = std::make_unique<CLocVolume>(kernel, nullptr);
        else
            scheme = std::make_unique<CLocPlane>(kernel, nullptr, LOC_PLANE);
        TAG_LOC_GROUP g;
        g.SchemeType = c.type;
        g.CellKind = c.cellKind;
        g.WriteFile = 1;
        g.OutputFile = (dir.path / "f.qrd").string();
        scheme->Configure(g);
        scheme->SetOutputHost(&host);
        scheme->CreateOutputFile(Header(), LocFileGeometry{}, {});
        const auto bytes = ReadAll(dir.path / "f.qrd");
        // The size is asserted first, since At would read past the end of a short file.
        ASSERT_GE(bytes.size(), kStream);
        EXPECT_EQ(At<std::uint32_t>(bytes, kMeas + 3784), c.flags) << "type " << c.type;
    }
}

TEST(CLocOutputFile, EqualTimesKeepChannelsThenTheKernelListsInOrder)
{
    TempDir dir;
    const fs::path out = dir.path / "located.qrd";
    LinearRig rig(out);
    // One record of each list at the hits' time, one counters record earlier.
    rig.host.AddRecord(LocIntervalLists::kCounters, 20, 50, 100, 1);
    // These five records share the hits' time stamp and are added in an order that differs from
    // the one expected in the file, so the result shows the merge's own tie order.
    rig.host.AddRecord(LocIntervalLists::kCounters, 20, 50, 500, 2);
    rig.host.AddRecord(LocIntervalLists::kChannelStates, 28, 50, 500, 3);
    rig.host.AddRecord(LocIntervalLists::kAverages, 72, 50, 500, 4);
    rig.host.AddRecord(LocIntervalLists::kTimeMarkers, 12, 50, 500, 5);
    rig.host.AddRecord(LocIntervalLists::kService, 20, 50, 500, 6);
    // The empty middle text must produce no record, so three markers give two text records at the
    // end.
    rig.host.markers = {u"start", u"", u"stop"};
    rig.scheme.CreateOutputFile(Header(), LocFileGeometry{}, {});
    rig.Block(50, 500);
    EXPECT_EQ(rig.scheme.Output()->LocatedCount(), 2u);
    rig.scheme.RewriteOutputHeader(Header());
    // The marker texts with a text close the completed file.
    const auto bytes = ReadAll(out);
    const auto stream = Stream(bytes);
    // The counters record at 100 µs precedes everything. At 500 µs come the hits of channels 0 and
    // 1, then counters, service, channel states, averages and time markers. The high half of each
    // tag is the body length, for example 0x34 = 52 bytes for a hit.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {0x00140003, 0}, {0x00340005, 0}, {0x00340005, 1}, {0x00140003, 0}, {0x00140022, 0},
        {0x001C0001, 0}, {0x00480004, 0}, {0x000C0006, 0}, {0x00480007, 0}, {0x00480007, 0}};
    EXPECT_EQ(stream, expected);
    EXPECT_EQ(At<std::int32_t>(bytes, kMeas + 3820), 2);
}

// Two last blocks, as when a calibration ends while the measurement goes on and another runs
// after it: the marker texts close the completed file once, after every record of both.
TEST(CLocOutputFile, MarkerTextsCloseTheCompletedFileOnceAfterItsLastRecord)
{
    TempDir dir;
    const fs::path out = dir.path / "located.qrd";
    LinearRig rig(out);
    rig.host.markers = {u"Calibration started", u"", u"Calibration accomplished"};
    rig.scheme.CreateOutputFile(Header(), LocFileGeometry{}, {});
    rig.Block(50, 500);
    rig.Block(60, 500);
    const auto before = Stream(ReadAll(out));
    // 0x00480007 is the tag of a marker text: type 7 with a 72-byte body.
    EXPECT_EQ(std::count(before.begin(), before.end(), std::pair<std::uint32_t, std::uint32_t>{0x00480007, 0}), 0)
        << "no text before the file is complete";
    rig.scheme.RewriteOutputHeader(Header());
    const auto bytes = ReadAll(out);
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {0x00340005, 0}, {0x00340005, 1}, {0x00340005, 0}, {0x00340005, 1}, {0x00480007, 0}, {0x00480007, 0}};
    EXPECT_EQ(Stream(bytes), expected);
    // Marker 0 and marker 2, each with its own number and text.
    const std::size_t text = bytes.size() - 2 * 76;
    // A text record is 4 bytes of tag and 72 of body, 76 in all, so the last two start 152 bytes
    // before the end. The marker number follows the tag and the text follows the number.
    EXPECT_EQ(At<std::uint32_t>(bytes, text + 4), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + text + 8)), "Calibration started");
    // The empty marker 1 is left out but the numbering is not closed up, so the second text keeps
    // number 2.
    EXPECT_EQ(At<std::uint32_t>(bytes, text + 76 + 4), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + text + 76 + 8)), "Calibration accomplished");
    EXPECT_EQ(At<std::int32_t>(bytes, kMeas + 3820), 4);
}

// A block finished after the kernel's notification has returned merges the kernel's lists as
// they were when it took its hits, not as the kernel has refilled them since.
TEST(CLocOutputFile, ABlockFinishedLaterMergesTheListsOfItsOwnInterval)
{
    // Puts one record before the hits' 500 µs and one after, so the merge has work on both sides
    // of them. Clearing a vector keeps its capacity, so refilled records can land in the storage
    // that pointers taken earlier still refer to; a block that kept only those pointers would
    // write the new fill byte.
    const auto fillLists = [](OutputHost& host, std::uint32_t sec, std::uint8_t fill) {
        for (auto& list : host.lists)
            list.clear();
        // The counts are reset with the lists, otherwise they would promise records that are no
        // longer there.
        std::fill(std::begin(host.counts), std::end(host.counts), 0u);
        host.AddRecord(LocIntervalLists::kCounters, 20, sec, 100, fill);
        host.AddRecord(LocIntervalLists::kAverages, 72, sec, 600, fill);
    };
    TempDir dir;
    LinearRig atOnce(dir.path / "at-once.qrd");
    LinearRig later(dir.path / "later.qrd");
    for (LinearRig* rig : {&atOnce, &later}) {
        fillLists(rig->host, 50, 1);
        rig->scheme.CreateOutputFile(Header(), LocFileGeometry{}, {});
        rig->kernel.ClearBlock();
        rig->kernel.SetBlock(0, {MakeHit(0, 50, 500)});
        rig->kernel.SetBlock(1, {MakeHit(1, 50, 500)});
    }
    atOnce.scheme.ProcessData(0, 0, 0);
    // Takes the hits and begins the block without finishing it; ContinueBlock below does the rest,
    // after the lists and hits have been replaced.
    later.scheme.StartBlock(0, 0);
    // The kernel moves on: its next interval's lists, its hits gone.
    fillLists(later.host, 51, 9);
    later.kernel.ClearBlock();
    // With no effective deadline a single call has to finish the block, which the returned true
    // confirms.
    EXPECT_TRUE(later.scheme.ContinueBlock(CLocCalc::Deadline::max()));
    // The records after the heads, byte for byte.
    const auto records = [&dir](const char* name) {
        const auto bytes = ReadAll(dir.path / name);
        return std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(kStream), bytes.end());
    };
    EXPECT_EQ(records("later.qrd"), records("at-once.qrd"));
    EXPECT_EQ(later.scheme.Output()->LocatedCount(), 2u);

    // The next block done at once reads the kernel's lists in place again.
    later.kernel.SetBlock(0, {MakeHit(0, 51, 500)});
    later.kernel.SetBlock(1, {MakeHit(1, 51, 500)});
    const std::size_t before = ReadAll(dir.path / "later.qrd").size();
    later.scheme.ProcessData(0, 1, 0);
    const auto after = ReadAll(dir.path / "later.qrd");
    ASSERT_GT(after.size(), before);
    // Only the bytes appended by this block are searched, for the fill byte 9 that the refilled
    // lists carry.
    EXPECT_NE(std::find(after.begin() + std::ptrdiff_t(before), after.end(), std::uint8_t(9)), after.end())
        << "the lists of the interval in hand";
}

TEST(CLocOutputFile, AWriteFailureGivesOneMessageAndNoMoreWrites)
{
    TempDir dir;
    const fs::path out = dir.path / "located.qrd";
    LinearRig rig(out);
    rig.scheme.CreateOutputFile(Header(), LocFileGeometry{}, {});
    rig.Block(10, 0);
    // This size is the base for the limit below, and locatedBefore is the count the final header
    // must still show.
    const auto written = fs::file_size(out);
    const std::uint32_t locatedBefore = rig.scheme.Output()->LocatedCount();
    ASSERT_GT(locatedBefore, 0u);
    // The disk fills: writes beyond the next record fail.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Exceeding the file size limit raises SIGXFSZ, whose default action ends the process. With
    // the signal ignored, the write returns an error that the output can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // A hit record takes 4 + 52 = 56 bytes, so 60 more bytes hold one record but not the 112 bytes
    // of a block's two. Only the soft limit is lowered, which lets the process raise it again
    // afterwards.
    small.rlim_cur = written + 60;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    for (std::uint32_t s = 11; s < 15; ++s)
        rig.Block(s, 0);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The signal's handling is restored after the limit, so no write can meet the limit with the
    // default action in force.
    std::signal(SIGXFSZ, previous);
    // Four blocks were processed under the limit, yet the host hears of the failure once.
    EXPECT_EQ(rig.host.errors.size(), 1u);
    EXPECT_FALSE(rig.scheme.Output()->Writing());
    const auto after = fs::file_size(out);
    // The limit is lifted by now, so this block shows that the output stays closed after a failure
    // even when writing would succeed again.
    rig.Block(20, 0);
    rig.scheme.RewriteOutputHeader(Header());
    // No record after the failure; the final heads still count what the file holds, so it
    // reads as a whole file.
    EXPECT_EQ(fs::file_size(out), after);
    EXPECT_EQ(At<std::int32_t>(ReadAll(out), kMeas + 3820), std::int32_t(locatedBefore));
    EXPECT_EQ(rig.host.errors.size(), 1u);
}

// The records of a block go to the file a megabyte at a time: a block of 30,000 located
// pairs (over two megabytes) arrives whole, in time order, and every located hit counts.
TEST(CLocOutputFile, ABlockLargerThanTheWriteBufferArrivesWholeAndInOrder)
{
    TempDir dir;
    const fs::path out = dir.path / "located.qrd";
    LinearRig rig(out);
    rig.scheme.CreateOutputFile(Header(), LocFileGeometry{}, {});
    // 60,000 hit records of 56 bytes make 3,360,000 bytes, so the block needs several buffers.
    constexpr std::uint32_t kPairs = 30000;
    std::vector<TAG_EV_DATA_OUT> first, second;
    for (std::uint32_t i = 0; i < kPairs; ++i) {
        // Pairs are 1 ms apart and rise steadily: i = 1500 gives 101 s and 500000 µs. Both
        // channels get the same times, so each pair is located half-way.
        first.push_back(MakeHit(0, 100 + i / 1000, (i % 1000) * 1000));
        second.push_back(MakeHit(1, 100 + i / 1000, (i % 1000) * 1000));
    }
    rig.kernel.ClearBlock();
    rig.kernel.SetBlock(0, first);
    rig.kernel.SetBlock(1, second);
    rig.scheme.ProcessData(0, 1, 0);
    EXPECT_EQ(rig.scheme.Output()->LocatedCount(), 2 * kPairs);
    const std::vector<std::uint8_t> bytes = ReadAll(out);
    const auto stream = Stream(bytes);
    ASSERT_EQ(stream.size(), std::size_t{2 * kPairs});
    std::uint64_t previous = 0;
    // Stream returns no offsets, so at follows the records in step with r to reach each hit's time
    // stamp.
    std::size_t at = kStream;
    for (std::size_t r = 0; r < stream.size(); ++r) {
        ASSERT_EQ(stream[r].first & 0xFFFF, 5u) << "record " << r;
        EXPECT_EQ(stream[r].second, r % 2) << "channel 0, then 1, at each time";
        const std::uint64_t time = std::uint64_t(At<std::uint32_t>(bytes, at + 4)) * 1000000 + At<std::uint32_t>(bytes, at + 8);
        ASSERT_GE(time, previous) << "record " << r;
        previous = time;
        at += 4 + (stream[r].first >> 16);
    }
    EXPECT_TRUE(rig.host.errors.empty());
}

TEST(CLocOutputFile, OutputsThatWouldDestroyOtherFilesAreRefused)
{
    TempDir dir;
    const fs::path source = dir.path / "run.qrd";
    std::ofstream(source) << "recorded data";
    const fs::path foreign = dir.path / "notes.txt";
    std::ofstream(foreign) << "keep me";
    // The first output names the recording through an extra dot component, so it has to be
    // recognised as the same file despite the different spelling. The second is an existing file
    // of another kind, and the third does not exist yet.
    struct Case {
        fs::path output;
        bool ok;
    } cases[] = {{dir.path / "." / "run.qrd", false}, {foreign, false}, {dir.path / "new.qrd", true}};
    for (const Case& c : cases) {
        LinearRig rig(c.output);
        // The sources are set before the file is created, because that is when the output is
        // checked against them.
        rig.host.sources = {source};
        rig.scheme.CreateOutputFile(Header(), LocFileGeometry{}, {});
        EXPECT_EQ(rig.scheme.Output()->Writing(), c.ok) << c.output;
        EXPECT_EQ(rig.host.errors.size(), c.ok ? 0u : 1u);
    }
    // The unchanged lengths, 13 and 7 characters, show that a refused file is not truncated
    // either.
    EXPECT_EQ(fs::file_size(source), 13u);
    EXPECT_EQ(fs::file_size(foreign), 7u);
    // An earlier output of ours may be written again.
    LinearRig again(dir.path / "new.qrd");
    again.scheme.CreateOutputFile(Header(), LocFileGeometry{}, {});
    EXPECT_TRUE(again.scheme.Output()->Writing());
}

TEST(CLocOutputFile, AnotherGroupsOutputIsRefusedByTheManager)
{
    TempDir dir;
    FakeLocKernel kernel{4};
    struct NoWindows : ILocWindowFactory {
        ILocGroupSink* GroupSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
        ILocTableSink* TableSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
    } windows;
    struct Host : ILocHost {
        void ClearLocatedSelection() override {}
        int LoadLocData(int) override { return 1; }
        bool Selection(int, LocSelection*) const override { return false; }
        bool SyncViewVisible() const override { return false; }
    } host;
    plat::IUserPrompt& prompt = plat::defaultUserPrompt();
    OutputHost output;
    CLocalMan manager(kernel, windows, host, prompt);
    manager.SetOutputHost(&output);
    TAG_LOC_GROUP g = LineGroup({0, 1000});
    g.WriteFile = 1;
    g.OutputFile = (dir.path / "same.qrd").string();
    ASSERT_TRUE(manager.CreateNewGroup(g, 0));
    // Goes up from the directory and back into it, so the path differs as text but names the file
    // of group 0.
    g.OutputFile = (dir.path / ".." / dir.path.filename() / "same.qrd").string();
    ASSERT_TRUE(manager.CreateNewGroup(g, 1));
    manager.CreateGroupFiles(Header());
    // The group created first gets the file; the second is refused with a sharing violation and
    // does not write.
    EXPECT_TRUE(manager.Group(0)->Output()->Writing());
    EXPECT_FALSE(manager.Group(1)->Output()->Writing());
    ASSERT_EQ(output.errors.size(), 1u);
    EXPECT_EQ(output.errors[0].second, FileError::sharingViolation);
}

TEST(CLocOutputFile, RewriteKeepsTheStreamWhenTheImageChangedLength)
{
    TempDir dir;
    const fs::path out = dir.path / "located.qrd";
    LinearRig rig(out);
    rig.scheme.CreateOutputFile(Header(), LocFileGeometry{}, {});
    rig.Block(50, 500);
    rig.host.image.assign(150, 0x77); // the frame's state grew meanwhile
    rig.scheme.RewriteOutputHeader(Header());
    const auto bytes = ReadAll(out);
    // The old image stays. Records start right behind its 100 bytes, so writing 150 in its place
    // would overwrite the first 50 bytes of the stream.
    EXPECT_EQ(bytes[3960], 0x5A);
    EXPECT_EQ(Stream(bytes).size(), 2u);
    EXPECT_EQ(At<std::int32_t>(bytes, kMeas + 3820), 2);
}

// The rig's group without its file, with a run-on window of one-second intervals whose lines
// hold that many; its measurement started at 50 s.
void StartRunOnWithoutFile(LinearRig& rig, std::uint32_t windowIntervals)
{
    // Works on a copy, so the rig's own group keeps its file setting.
    TAG_LOC_GROUP g = rig.group;
    g.WriteFile = 0;
    g.RunOnWindowOn = 1;
    rig.scheme.Configure(g);
    rig.scheme.CalculateAll();
    rig.kernel.avgMantissa = 1;
    rig.kernel.avgCycles = windowIntervals;
    // Intervals are counted from this start, so with one-second intervals the first boundaries
    // fall at 51 s and 52 s.
    rig.scheme.SetMeasurementStart({50, 0});
    rig.scheme.ResetCounters(0, 0);
}

TEST(CLocOutputFile, WithoutAFileTheRunOnAndSyncViewAreStillFed)
{
    TempDir dir;
    LinearRig rig(dir.path / "unused.qrd");
    StartRunOnWithoutFile(rig, 100);
    rig.scheme.SetSyncView(1);
    rig.Block(50, 500);
    rig.Block(52, 0);
    EXPECT_FALSE(fs::exists(dir.path / "unused.qrd"));
    // One feed per block with its two hits, although no file is written.
    EXPECT_EQ(rig.host.synced, (std::vector<std::size_t>{2, 2}));
    ASSERT_FALSE(rig.sink.runOn.empty());
    // The entries are running totals per channel: after two blocks channels 0 and 1 stand at 2
    // each.
    EXPECT_EQ(rig.sink.runOn.back()[0], 2u);
    EXPECT_EQ(rig.sink.runOn.back()[1], 2u);
}

TEST(CLocOutputFile, RunOnClosesEachPassedIntervalButNoMoreThanTheWindowHolds)
{
    TempDir dir;
    LinearRig rig(dir.path / "unused.qrd");
    StartRunOnWithoutFile(rig, 5);
    using Counts = std::vector<std::uint32_t>;
    const Counts one{1, 1, 0, 0}, two{2, 2, 0, 0}, three{3, 3, 0, 0};

    // Each block is a file's last: its counts go to the window once more at its end.
    rig.Block(50, 500);
    // The hits at 50 s and 500 µs lie inside the first interval, so no boundary is passed and the
    // only entry is the one at the block's end.
    EXPECT_EQ(rig.sink.runOn, (std::vector<Counts>{one}));
    // A hit on the boundary of 52 s closes the intervals ending at 51 and 52 s before it counts.
    rig.Block(52, 0);
    EXPECT_EQ(rig.sink.runOn, (std::vector<Counts>{one, one, one, two}));
    EXPECT_EQ(rig.scheme.NextBoundary().sec, 53u);

    // A stamp days later (a damaged record) closes its intervals at once, handing the window
    // only as many points as it keeps; the plot goes on from the stamp's interval.
    rig.sink.runOn.clear();
    // Nearly 400,000 boundaries lie between 53 s and this stamp, but the window keeps five. It
    // therefore gets five points with the old total of 2, then the new total of 3 at the block's
    // end.
    rig.Block(400050, 250000);
    EXPECT_EQ(rig.sink.runOn, (std::vector<Counts>{two, two, two, two, two, three}));
    // The boundaries stay on the whole-second grid of the start time: 400050.25 s lies in the
    // interval that ends at 400051 s exactly.
    EXPECT_EQ(rig.scheme.NextBoundary().sec, 400051u);
    EXPECT_EQ(rig.scheme.NextBoundary().usec, 0);
}
