// Text export and recovery of a large data file, in MB/s of input.
#include "main/frame/files/CDataExport.h"
#include "main/frame/files/CDataFileRecovery.h"

#include "ImageBytes.h"
#include "common/CMsgMan.h"
#include "common/TagEvDataOut.h"
#include "common/TagMeasHeader.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/ScriptedPrompt.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

namespace {

constexpr std::size_t kHits = 2'000'000;  // about 112 MB of records

// The file is built on the first call and later calls return the same path. Both benchmarks call
// this before their timed loop, so writing the file is not part of the figures.
const std::filesystem::path& DataFile()
{
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "ae-bench-export.qrd";
        BinaryFile out(file, BinaryFile::Mode::Create);
        const TAG_FILE_HDR header = CFileHeaderChecker::MakeHeader(HeadedFileKind::Data, 7);
        const TAG_MEAS_HEADER meas{};
        out.write(&header, sizeof header);
        out.write(&meas, sizeof meas);
        // Room for eight channels, matching the channels 0 to 7 that the hits carry and the eight
        // entries ReadChannels fills in.
        const auto image = MakeImage({{CFG_BLOCK_MODULES, std::vector<std::uint8_t>(8 * CHANNEL_CFG_SIZE)}});
        out.write(image.data(), image.size());
        std::vector<std::uint8_t> chunk;
        for (std::size_t i = 0; i < kHits; ++i) {
            TAG_EV_DATA_OUT hit{};
            // Hits are 1000 apart in usec and sec steps up every 1000 hits, so time never runs
            // backwards: hit 2500 has sec 1002 and usec 500000.
            hit.sec = 1000 + static_cast<std::uint32_t>(i / 1000);
            hit.usec = static_cast<std::uint32_t>(i % 1000) * 1000;
            hit.channel = static_cast<std::uint16_t>(i % 8);
            hit.amplitude = static_cast<std::uint16_t>(100 + i % 900);
            hit.duration = 300;
            hit.riseTime = 30;
            hit.counts = 12;
            hit.energy[0] = 77;
            // The upper half holds 52, the number of record bytes that follow the tag; it must
            // agree with the copy below.
            const std::uint32_t tag = 5u | (52u << 16);
            const std::size_t at = chunk.size();
            // Each record takes 56 bytes, 4 of tag and 52 of hit. The copy reads 52 bytes from the
            // hit, so the structure must not be smaller than that.
            chunk.resize(at + 56);
            std::memcpy(chunk.data() + at, &tag, 4);
            std::memcpy(chunk.data() + at + 4, &hit, 52);
            // This happens 20 times, at hits 50,000, 150,000 and so on up to 1,950,000. Each time
            // the 3 extra bytes shift all later records off the 56-byte step.
            if (i % 100000 == 50000)
                chunk.resize(chunk.size() + 3, 0xEE);  // a little damage
            // Records are gathered to just over 1 MiB before a write, about 18,725 of them, which
            // keeps memory small and avoids two million little writes.
            if (chunk.size() > (1 << 20)) {
                out.write(chunk.data(), chunk.size());
                chunk.clear();
            }
        }
        // Writes the records left since the last full chunk; without it the file would lose its
        // tail.
        out.write(chunk.data(), chunk.size());
        return file;
    }();
    return path;
}

// One host answers both the exporter and the recovery without a user: messages and progress go
// nowhere, nothing is cancelled, and questions get fixed replies.
struct Host : IExportHost, IRecoveryHost {
    // The order of these members matters: msgMan is given the address of prompt, and checker is
    // given msgMan, so each must be constructed after the one it uses.
    plat::ScriptedPrompt prompt;
    CMsgMan msgMan{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{msgMan};
    std::vector<std::uint8_t> info = std::vector<std::uint8_t>(1800, 0);
    std::filesystem::path target = std::filesystem::temp_directory_path() / "ae-bench-recovered.qrd";

    Host()
    {
        // Sets 64 consecutive 32-bit words to 1, from byte 8 up to byte 264 of the 1800; the rest
        // stays 0.
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t on = 1;
            std::memcpy(info.data() + 8 + 4 * i, &on, 4);
        }
    }
    const CFileHeaderChecker& Checker() override { return checker; }
    void ShowFileError(const std::string&, const FileError&) override {}
    // export
    const std::uint8_t* ExportInfo() override { return info.data(); }
    // The file prompts of the export decline, since BM_DataExport passes its paths directly to
    // WriteExportFile.
    bool PromptInputs(std::vector<std::filesystem::path>&, const std::string&, const std::string&) override { return false; }
    int AskYesNoCancel(const std::string&, const std::string&) override { return -1; }
    bool PromptOutput(std::filesystem::path&, const std::string&, const std::string&) override { return false; }
    // Fills in fixed values without reading the file, so the export's time includes no parsing of
    // the channel settings here. The per-channel lists need eight entries because the hits use
    // channels 0 to 7.
    bool ReadChannels(BinaryFile&, std::uint64_t, std::uint64_t, ExportChannels& c) override
    {
        c.adcStep.assign(8, 0.3);
        c.gainDb.assign(8, 26.0);
        c.energyDivisor.assign(8, 1000);
        c.k1.assign(32, 1.0);
        c.k2.assign(32, 0.0);
        c.parametric.assign(8, 0);
        c.name = {"1", "2", "3", "4", "5", "6", "7", "8"};
        c.radioSuffix.assign(8, "");
        return true;
    }
    std::uint32_t ChannelThresh(int) override { return 40; }
    double ConvertEnergy(const TAG_EV_DATA_OUT& hit) override { return hit.energy[0]; }
    double ConvertEnergy(const TAG_EV_AVG_OUT& average) override { return average.energy; }
    const std::vector<TAG_SDO_WAVE>* OpenWaveList() override { return nullptr; }
    void ProgressStart(const std::string&, const std::string&) override {}
    void ProgressText(const std::string&) override {}
    void ProgressPos(int) override {}
    bool ProgressCancelled() override { return false; }
    bool AskTerminate() override { return false; }
    void ProgressEnd() override {}
    // recovery
    bool PromptSource(std::filesystem::path& p) override
    {
        p = DataFile();
        return true;
    }
    // Supplies the path that BM_Recovery deletes when its loop is done.
    bool PromptTarget(std::filesystem::path& p) override
    {
        p = target;
        return true;
    }
    void InfoMsg(const std::string&) override {}
    bool YesNoMsg(const std::string&) override { return true; }
    void ProgressTitle(const std::string&) override {}
};

void BM_DataExport(benchmark::State& state)
{
    Host host;
    CDataExport exporter(host);
    const auto output = std::filesystem::temp_directory_path() / "ae-bench-export.txt";
    const auto size = std::filesystem::file_size(DataFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(exporter.WriteExportFile(DataFile(), output, ""));
    // The rate is reckoned on the size of the data file read, not of the text written, and covers
    // all iterations.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    std::filesystem::remove(output);
}
BENCHMARK(BM_DataExport)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Recovery(benchmark::State& state)
{
    Host host;
    CDataFileRecovery recovery(host);
    const auto size = std::filesystem::file_size(DataFile());
    // The same recovery object serves all three iterations, and the error count below is read from
    // it once they are over.
    for (auto _ : state)
        benchmark::DoNotOptimize(recovery.Recover(DataFile()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["errors"] = recovery.Errors();
    // Done after the loop, so it is not timed; a file that does not exist is no error for remove.
    std::filesystem::remove(host.target);
}
BENCHMARK(BM_Recovery)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
