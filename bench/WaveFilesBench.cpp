// What a user of the waveform program waits for with files: averaging 20 spectrum files that
// carry 100-row maps, and converting a 1000-frame waveform file to WAV files.
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "OscFixture.h"
#include "wave/analysis/StoredMapGrid.h"
#include "wave/files/FftFileWriter.h"
#include "wave/files/SdoConverter.h"
#include "wave/files/SpectraAverager.h"

namespace {

// Empties the folder before use, so files left by an interrupted run cannot mix with new ones.
// Each benchmark passes its own name and removes the folder when it ends.
std::filesystem::path Folder(const std::string& name)
{
    const auto dir = std::filesystem::temp_directory_path() / ("ae-bench-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The 20 sources are written before the timed loop, so only the averaging is measured; every pass
// names the same avg.fft as its target.
void BM_Average20SpectraWith100RowMaps(benchmark::State& state)
{
    const auto dir = Folder("average");
    FftSlotState slot;
    slot.rateKHz = 2000;
    slot.samples = 4096;
    slot.mapType = 1;
    slot.maxSpectrumKHz = 500;
    slot.freqResolution = 5;
    slot.mapRows = 100;
    TAG_FFT_HDR record{};
    record.averagedFrames = 1;
    // One header serves all 20 files, which differ only in their bins and map cells.
    const TAG_FFT_HDR header = FftFileWriter::MakeHeader(record, slot);
    std::vector<std::int32_t> bins(65536);
    std::vector<float> map(100 * 65536);
    std::vector<std::filesystem::path> sources;
    for (int i = 0; i < 20; ++i) {
        // Adding i makes the files differ: in file 3, bin 200 holds 6203 % 5000 = 1203.
        for (std::size_t k = 0; k < bins.size(); ++k)
            bins[k] = static_cast<std::int32_t>((k * 31 + i) % 5000);
        for (std::size_t j = 0; j < map.size(); ++j)
            map[j] = static_cast<float>((j + i) % 1000);
        sources.push_back(dir / ("s" + std::to_string(i) + ".fft"));
        FftFileWriter::Write(sources.back(), header, bins, map);
    }
    for (auto _ : state) {
        const OscError e = SpectraAverager::Average(sources, dir / "avg.fft", &StoredMapGrid::Rows);
        if (e != OscError::None)
            state.SkipWithError("averaging failed");
    }
    // Computed for one pass, not measured: 20 × (262,144 + 52,428,800) bytes is about 1053.8 MB,
    // with the headers left out.
    state.counters["MB_read"] = 20.0 * (262144 + 100.0 * 524288) / 1e6;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Average20SpectraWith100RowMaps)->Unit(benchmark::kMillisecond);

void BM_Convert1000FramesToWav(benchmark::State& state)
{
    const auto dir = Folder("wav");
    OscFixture fx;
    for (int i = 0; i < 1000; ++i)
        fx.frames.push_back({0, 2000, OscFixture::ramp(4096, static_cast<std::int16_t>(i))});
    // Written once, after all 1000 frames are in the fixture and before timing starts.
    fx.write(dir / "src.osc");
    for (auto _ : state) {
        // Stopped is accepted like None; any other code marks the run as failed.
        const OscError e = SdoConverter::Convert(dir / "src.osc", dir / "shot.wav", 44100, 0);
        if (e != OscError::None && e != OscError::Stopped)
            state.SkipWithError("conversion failed");
    }
    // One item is one frame, so the reported rate is in frames per second.
    state.SetItemsProcessed(state.iterations() * 1000);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Convert1000FramesToWav)->Unit(benchmark::kMillisecond);

} // namespace
