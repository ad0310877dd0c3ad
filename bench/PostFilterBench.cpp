// The data-file filter and the joiner on files of a gigabyte, against reading the same bytes
// through (as cat does), warm cache: by conditions alone, with the synchronous-interference and
// pulse-pack marks, and the join of two such files. Figures in MB/s of input.
#include "common/CMsgMan.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/post/filter/engine/DataFileSource.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "main/post/filter/engine/FilterRun.h"
#include "main/post/join/engine/JoinEngine.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/post/FakeFilterServices.h"
#include "tests/main/post/PostFiles.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 2^30 bytes. The loop in BigFile stops at the first record that reaches this size, so a file can
// exceed it by up to 55 bytes, one 56-byte record less one.
constexpr std::uint64_t kTargetBytes = std::uint64_t{1} << 30;

// A folder of the program's own, removed with its files when the program ends.
class BenchFolder {
public:
    // The process id keeps the folders of two runs at the same time apart.
    BenchFolder() : path_(fs::temp_directory_path() / ("ae-bench-post-" + std::to_string(::getpid())))
    {
        fs::create_directories(path_);
    }
    ~BenchFolder()
    {
        // The overload taking an error code does not throw for file system errors; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

fs::path Folder()
{
    // Made on the first call and destroyed at normal program exit, so the big files outlive the
    // benchmark that first needed them and serve the later ones.
    static const BenchFolder folder;
    return folder.path();
}

// A data file of a gigabyte of hits on 8 channels, every 100 microseconds, from `start`.
fs::path BigFile(const std::string& name, std::int32_t start)
{
    const fs::path path = Folder() / name;
    // Only the name is checked, not the start, so a name must go with the same start in every
    // benchmark: a.qrd with 1000, b.qrd with 200000.
    if (fs::exists(path))
        return path;
    TAG_MEAS_HEADER header{};
    header.startTime = start;
    // The header's span is wider than the hits: about 19.2 million records at 10,000 a second
    // cover some 1,917 seconds.
    header.stopTime = start + 100000;
    post_files::QrdWriter head(8, header);
    BinaryFile out(path, BinaryFile::Mode::Create);
    out.write(head.bytes.data(), head.bytes.size());
    std::vector<std::uint8_t> chunk;
    std::uint64_t written = head.bytes.size();
    for (std::uint64_t i = 0; written < kTargetBytes; ++i) {
        // The hit depends on its index alone, so every run gets the same data. For i = 12345 and
        // start 1000: second 1001, microsecond 234500, channel 1, amplitude 100 + 55 = 155. As
        // 7919 and 5000 share no factor, each amplitude from 100 to 5099 comes once in 5,000 hits.
        TAG_EV_DATA_OUT hit = post_files::Hit(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(i / 10000),
                                              static_cast<std::uint32_t>(i % 10000) * 100,
                                              static_cast<std::uint16_t>(i % 8),
                                              static_cast<std::uint16_t>(100 + (i * 7919) % 5000));
        // The upper 16 bits hold the payload's length, 52, which must match the bytes copied after
        // the 4-byte tag; together they make the 56 of a record.
        const std::uint32_t tag = 5u | (52u << 16);
        const std::size_t at = chunk.size();
        chunk.resize(at + 56);
        std::memcpy(chunk.data() + at, &tag, 4);
        std::memcpy(chunk.data() + at + 4, &hit, 52);
        written += 56;
        // Written out in pieces of just over 4 MiB (74,899 records), so the gigabyte is never held
        // in memory.
        if (chunk.size() >= (1u << 22)) {
            out.write(chunk.data(), chunk.size());
            chunk.clear();
        }
    }
    // The records left since the last full piece.
    out.write(chunk.data(), chunk.size());
    return path;
}

// The order of the members matters: messages takes the prompt's address and checker takes
// messages, so each must be constructed after what it uses.
struct Services {
    plat::ScriptedPrompt prompt;
    CMsgMan messages{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{messages};
    FakeFilterServices filter;
};

// The files read through a buffer as cat does: into nothing ("cat a > /dev/null"), or into a
// new file ("cat a b > out"), the measures the filter and the join are held to.
std::uint64_t Cat(const std::vector<fs::path>& sources, const fs::path& target)
{
    std::vector<char> buffer(1 << 17);
    // An empty target means no output: -1 stands for it, and the write and the removal are
    // skipped.
    const int out = target.empty() ? -1 : ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::uint64_t total = 0;
    for (const fs::path& path : sources) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        ssize_t n = 0;
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
            total += static_cast<std::uint64_t>(n);
            if (out >= 0 && ::write(out, buffer.data(), static_cast<std::size_t>(n)) != n)
                break;
        }
        ::close(fd);
    }
    if (out >= 0) {
        ::close(out);
        // Each pass thus creates its copy anew instead of truncating the last one; the removal
        // counts in the measured time.
        fs::remove(target);
    }
    return total;
}

void BM_Cat(benchmark::State& state)
{
    const fs::path path = BigFile("a.qrd", 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Cat({path}, {}));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

void BM_CatIntoAFile(benchmark::State& state)
{
    const fs::path path = BigFile("a.qrd", 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Cat({path}, Folder() / "copy.qrd"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

void RunFilter(benchmark::State& state, const TAG_FILTER_SET& set)
{
    const fs::path path = BigFile("a.qrd", 1000);
    Services services;
    DataFileSource source(services.filter, services.checker);
    // Opened once, before the timed loop, so the figure leaves out the opening, and every
    // iteration runs on the same source.
    if (source.Open(path, false) != DataFileSource::Result::Ok) {
        state.SkipWithError("cannot open the source");
        return;
    }
    FilterRunRequest request;
    request.set = set;
    request.outData = Folder() / "filtered.qrd";
    std::uint64_t written = 0;
    for (auto _ : state) {
        const FilterRunResult result = FilterRun(source, services.filter).Run(request);
        written = result.written;
    }
    // The count from the last iteration, a plain value and not a rate; it shows how much output
    // the time includes.
    state.counters["hits_written"] = static_cast<double>(written);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
    fs::remove(request.outData);
}

void BM_FilterByConditions(benchmark::State& state)
{
    TAG_FILTER_SET set{};
    // The generated amplitudes run from 100 to 5099, so this interval spans about two fifths of
    // them; the channel interval below covers six of the eight numbers, 0 to 7.
    set.cond[0].key = filter_key::kAmplitudeAdc;
    set.cond[0].enabled = 1;
    set.cond[0].low[0] = 1000;
    set.cond[0].high[0] = 3000;
    set.cond[0].bounds[0] = 3;
    set.cond[1].key = filter_key::kChannel;
    set.cond[1].enabled = 1;
    set.cond[1].low[0] = 2;
    set.cond[1].high[0] = 7;
    set.cond[1].bounds[0] = 3;
    RunFilter(state, set);
}

void BM_FilterWithSyncAndPackMarks(benchmark::State& state)
{
    TAG_FILTER_SET set{};
    // No condition is enabled in this set, so the run's selection work comes from the marks.
    set.action = 1;
    set.syncOn = 1;
    set.syncMaxDiff = 20;
    set.packOn = 1;
    set.packJoin = 1;
    set.pack.packDuration = 500;
    set.pack.deadTime = 1000;
    set.pack.startAmplitudeDb = 170;
    RunFilter(state, set);
}

void BM_JoinTwoFiles(benchmark::State& state)
{
    const fs::path a = BigFile("a.qrd", 1000);
    // Starts after the first file's header ends (1000 + 100000 = 101000), so the two files' times
    // do not overlap.
    const fs::path b = BigFile("b.qrd", 200000);
    Services services;
    JoinEngine::Request request;
    request.rows = {{a, {}}, {b, {}}};
    request.resultData = Folder() / "joined.qrd";
    for (auto _ : state) {
        // A new engine for each pass, so no state of the engine's own carries over from the pass
        // before.
        JoinEngine engine(services.filter, services.checker);
        const JoinEngine::Result result = engine.Run(request);
        benchmark::DoNotOptimize(result.events);
    }
    // Both inputs count, as in the two-file cat benchmarks, so the rates compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (fs::file_size(a) + fs::file_size(b))));
    fs::remove(request.resultData);
}

void BM_CatTwoFiles(benchmark::State& state)
{
    const fs::path a = BigFile("a.qrd", 1000);
    const fs::path b = BigFile("b.qrd", 200000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Cat({a, b}, {}));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (fs::file_size(a) + fs::file_size(b))));
}

void BM_CatTwoFilesIntoOne(benchmark::State& state)
{
    const fs::path a = BigFile("a.qrd", 1000);
    const fs::path b = BigFile("b.qrd", 200000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Cat({a, b}, Folder() / "ab-cat.qrd"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (fs::file_size(a) + fs::file_size(b))));
}

} // namespace

// Wall-clock time, since CPU time would leave out waits for the disk. The iterations are fixed
// because one pass already handles a gigabyte or more.
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CatIntoAFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FilterByConditions)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FilterWithSyncAndPackMarks)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_CatTwoFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CatTwoFilesIntoOne)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_JoinTwoFiles)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
