// Pictures shown under a graph's curves: parse time and the memory a parsed picture holds,
// and the time to draw it over a 1920 x 1080 canvas (played step by step, and laid from the
// graph's layer as a repaint does), for Windows metafiles (placeable) and
// enhanced metafiles of 1, 4 and 32 MB. The pictures are drawings as a drawing program
// exports them: pens and brushes made, selected and deleted, polylines, polygons,
// rectangles, ellipses, lines and labels. Three 32 MB Windows metafiles of one record kind
// each add the extremes: object creations filling the object table (each a search for a free
// slot), state changes (the most steps a file can give) and line segments (the most
// primitives to draw). Goals: parse of the creations under 1 s; every picture held in at most
// 4 times its file's size; a repaint of a 32 MB picture under 100 ms.
#include "bench/BenchApplication.h"

#include "common/ui/ImageCanvas.h"
#include "main/graphs/MetafileLayer.h"
#include "main/graphs/MetafilePlayer.h"
#include "main/graphs/files/MetafileReader.h"
#include "tests/support/TestMetafiles.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

enum Kind { kWmf, kEmf, kWmfCreations, kWmfStates, kWmfLines };
constexpr const char* kKindNames[] = {"wmf", "emf", "wmf-creations", "wmf-states", "wmf-lines"};
constexpr std::int32_t kExtent = 10000;

// The temporary folder of this run, removed at the end.
struct Folder {
    fs::path path;
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "ae-metafile-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~Folder()
    {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

// A drawing's elements in logical units 0 to 10,000: each element's shapes lie within 150
// units (about 30 pixels of the canvas) of a place of its own, as the parts of a drawing do.
struct Drawing {
    std::mt19937 random{7};
    std::int32_t centreX = 0, centreY = 0;
    void NextElement()
    {
        centreX = std::uniform_int_distribution<std::int32_t>(150, kExtent - 150)(random);
        centreY = std::uniform_int_distribution<std::int32_t>(150, kExtent - 150)(random);
    }
    std::int16_t Near(std::int32_t centre)
    {
        return static_cast<std::int16_t>(centre + std::uniform_int_distribution<std::int32_t>(-150, 150)(random));
    }
    std::int16_t X() { return Near(centreX); }
    std::int16_t Y() { return Near(centreY); }
    std::uint32_t Colour() { return random() & 0xFFFFFFu; }
};

std::string WmfDrawing(std::size_t bytes)
{
    Drawing d;
    TestWmf wmf;
    wmf.objects(8);
    wmf.record(0x020B, LeBytes().i16(0).i16(0)).record(0x020C, LeBytes().i16(kExtent).i16(kExtent));
    std::size_t size = 0;
    for (int i = 0; size < bytes; ++i) {
        d.NextElement();
        wmf.record(0x02FA, LeBytes().u16(i % 4).i16(static_cast<std::int16_t>(1 + i % 3)).i16(0).u32(d.Colour()));
        wmf.record(0x02FC, LeBytes().u16(0).u32(d.Colour()).u16(0));
        wmf.record(0x012D, LeBytes().u16(0)).record(0x012D, LeBytes().u16(1));
        LeBytes line;
        line.u16(16);
        for (int k = 0; k < 16; ++k)
            line.i16(d.X()).i16(d.Y());
        wmf.record(0x0325, line);
        LeBytes shape;
        shape.u16(5);
        for (int k = 0; k < 5; ++k)
            shape.i16(d.X()).i16(d.Y());
        wmf.record(0x0324, shape);
        wmf.record(0x041B, LeBytes().i16(d.Y()).i16(d.X()).i16(d.Y()).i16(d.X()));
        wmf.record(0x0418, LeBytes().i16(d.Y()).i16(d.X()).i16(d.Y()).i16(d.X()));
        wmf.record(0x0214, LeBytes().i16(d.Y()).i16(d.X()));
        for (int k = 0; k < 4; ++k)
            wmf.record(0x0213, LeBytes().i16(d.Y()).i16(d.X()));
        wmf.record(0x0209, LeBytes().u32(d.Colour()));
        wmf.record(0x0521, LeBytes().u16(6).raw("P-" + std::to_string(1000 + i % 9000)).i16(d.Y()).i16(d.X()));
        wmf.record(0x01F0, LeBytes().u16(0)).record(0x01F0, LeBytes().u16(1));
        size = wmf.size();
    }
    return wmf.bytes(true, kExtent, kExtent);
}

std::string EmfDrawing(std::size_t bytes)
{
    Drawing d;
    TestEmf emf(kExtent, kExtent);
    const auto point = [&d](LeBytes& b) { b.i32(d.X()).i32(d.Y()); };
    const auto shortPoints = [&d](std::uint32_t type, int count) {
        LeBytes b;
        b.i32(0).i32(0).i32(kExtent).i32(kExtent).u32(static_cast<std::uint32_t>(count));
        for (int k = 0; k < count; ++k)
            b.i16(d.X()).i16(d.Y());
        return std::pair{type, b};
    };
    for (int i = 0; emf.size() < bytes; ++i) {
        d.NextElement();
        emf.createPen(1, static_cast<std::uint32_t>(i % 4), 1 + i % 3, d.Colour()).createBrush(2, d.Colour());
        emf.select(1).select(2);
        for (const auto& [type, b] : {shortPoints(87, 16), shortPoints(86, 5)})
            emf.record(type, b);
        for (const std::uint32_t box : {43u, 42u}) {
            LeBytes b;
            point(b), point(b);
            emf.record(box, b);
        }
        LeBytes to;
        point(to);
        emf.record(27, to);
        for (int k = 0; k < 4; ++k) {
            LeBytes b;
            point(b);
            emf.record(54, b);
        }
        emf.record(24, LeBytes().u32(d.Colour()));
        LeBytes text;
        text.i32(0).i32(0).i32(0).i32(0).u32(1).u32(0).u32(0);
        point(text);
        text.u32(6).u32(76).u32(0).i32(0).i32(0).i32(0).i32(0).u32(0);
        for (const char c : "P-" + std::to_string(1000 + i % 9000))
            text.u16(static_cast<unsigned char>(c));
        emf.record(84, text);
        emf.record(40, LeBytes().u32(1)).record(40, LeBytes().u32(2));
    }
    return emf.bytes();
}

// One record repeated: creations in a full 65,535-object table, background-mode changes, or
// line segments tracing a path across the drawing.
std::string WmfOfOneRecord(Kind kind, std::size_t bytes)
{
    Drawing d;
    TestWmf wmf;
    wmf.objects(65535);
    while (wmf.size() < bytes) {
        if (kind == kWmfCreations)
            wmf.record(0x02FC, LeBytes().u16(0).u32(d.Colour()).u16(0));
        else if (kind == kWmfStates)
            wmf.record(0x0102, LeBytes().u16(1 + wmf.size() % 2));
        else {
            if (wmf.size() % 4096 < 10)
                d.NextElement();
            wmf.record(0x0213, LeBytes().i16(d.Y()).i16(d.X()));
        }
    }
    return wmf.bytes(true, kExtent, kExtent);
}

const fs::path& PictureFile(Kind kind, std::int64_t megabytes)
{
    static Folder folder;
    static std::map<std::pair<Kind, std::int64_t>, fs::path> made;
    fs::path& path = made[{kind, megabytes}];
    if (path.empty()) {
        // Just under the size named, so that 32 MB stays within the reader's limit.
        const std::size_t bytes = static_cast<std::size_t>(megabytes << 20) - 4096;
        const std::string picture = kind == kWmf   ? WmfDrawing(bytes)
                                    : kind == kEmf ? EmfDrawing(bytes)
                                                   : WmfOfOneRecord(kind, bytes);
        path = folder.path / (std::string(kKindNames[kind]) + "-" + std::to_string(megabytes) + ".mf");
        std::ofstream(path, std::ios::binary).write(picture.data(), static_cast<std::streamsize>(picture.size()));
    }
    return path;
}

std::size_t HeapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

void Parse(benchmark::State& state, Kind kind)
{
    const fs::path& path = PictureFile(kind, state.range(0));
    const double fileBytes = static_cast<double>(fs::file_size(path));
    double held = 0;
    std::size_t steps = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        std::optional<MetafilePicture> picture = MetafileReader::Read(path);
        held = static_cast<double>(HeapInUse() - before);
        if (!picture) {
            state.SkipWithError("the picture was refused");
            return;
        }
        steps = picture->steps.size();
        benchmark::DoNotOptimize(picture);
    }
    state.counters["file_MB"] = fileBytes / (1 << 20);
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["held_MB"] = held / (1 << 20);
    state.counters["held_per_file_byte"] = held / fileBytes;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}

// A repaint of the picture, played step by step (as the first paint after the picture was
// read or moved does) or laid from the graph's layer (as every later repaint does).
void Repaint(benchmark::State& state, Kind kind, bool layered)
{
    BenchApplication("MetafileBench");
    const std::optional<MetafilePicture> picture = MetafileReader::Read(PictureFile(kind, state.range(0)));
    if (!picture) {
        state.SkipWithError("the picture was refused");
        return;
    }
    ImageCanvas canvas(QSize(1920, 1080), RGB(255, 255, 255));
    MetafileLayer layer;
    // The first paint plays the picture into the layer; the repaints measured lay it.
    if (layered)
        layer.Draw(canvas, *picture, {0, 0, 1920, 1080});
    for (auto _ : state) {
        canvas.clear(RGB(255, 255, 255));
        if (layered)
            layer.Draw(canvas, *picture, {0, 0, 1920, 1080});
        else
            MetafilePlayer::Play(canvas, *picture, {0, 0, 1920, 1080});
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    state.counters["steps"] = static_cast<double>(picture->steps.size());
}

void ParseWmf(benchmark::State& state) { Parse(state, kWmf); }
void ParseEmf(benchmark::State& state) { Parse(state, kEmf); }
void ParseWmfCreations(benchmark::State& state) { Parse(state, kWmfCreations); }
void ParseWmfStates(benchmark::State& state) { Parse(state, kWmfStates); }
void ParseWmfLines(benchmark::State& state) { Parse(state, kWmfLines); }
void PlayWmf(benchmark::State& state) { Repaint(state, kWmf, false); }
void PlayEmf(benchmark::State& state) { Repaint(state, kEmf, false); }
void PlayWmfStates(benchmark::State& state) { Repaint(state, kWmfStates, false); }
void PlayWmfLines(benchmark::State& state) { Repaint(state, kWmfLines, false); }
void RepaintWmf(benchmark::State& state) { Repaint(state, kWmf, true); }
void RepaintEmf(benchmark::State& state) { Repaint(state, kEmf, true); }

} // namespace

BENCHMARK(ParseWmf)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseEmf)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseWmfCreations)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseWmfStates)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseWmfLines)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayWmf)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayEmf)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayWmfStates)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayWmfLines)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintWmf)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintEmf)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);
