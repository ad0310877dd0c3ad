// The import of a sensor-coordinate table into a scheme's details: a table of 50,000 to
// 200,000 lines (a survey exported line by line, sensors named again and again) read onto
// 64 sensors on a plane, 8-bit and 16-bit. The time should grow with the file's length alone.
#include "main/locsetup/model/SensorCoordImport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSensors = 64;

// The table in the benchmark's own file, removed when it ends.
class Table {
public:
    Table(int lines, bool wide)
        : path_(std::filesystem::temp_directory_path() / ("ae-sensor-import-" + std::to_string(::getpid()) + ".txt"))
    {
        std::string text = "Sensor|X|Y\r\n";
        for (int i = 0; i < lines; ++i)
            text += std::to_string(i % kSensors + 1) + "|" + std::to_string(i) + "|" + std::to_string(-i) + "\r\n";
        std::ofstream out(path_, std::ios::binary);
        for (char c : text) {
            out.put(c);
            if (wide)
                out.put('\0');
        }
    }
    ~Table() { std::filesystem::remove(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

void ImportPlane(benchmark::State& state)
{
    const Table table(int(state.range(0)), state.range(1) != 0);
    std::vector<TAG_LOC_SENSOR> sensors;
    for (int i = 0; i < kSensors; ++i)
        sensors.push_back({i, 0, 0, 0, 0});
    const auto name = [](const TAG_LOC_SENSOR& s) { return "1." + std::to_string(s.channel + 1); };
    int moved = 0;
    for (auto _ : state) {
        std::vector<TAG_LOC_SENSOR> copy = sensors;
        moved = SensorCoordImport::Apply(table.Path(), 2, copy, copy.size(), name);
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["lines"] = double(moved);
    state.counters["lines_per_s"] = benchmark::Counter(double(moved), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(state.range(1) != 0 ? "16-bit" : "8-bit");
}

} // namespace

BENCHMARK(ImportPlane)->ArgsProduct({{50000, 100000, 200000}, {0, 1}})->Unit(benchmark::kMillisecond);
