// Filling the project workspace's tree from a project file's entries, as opening a project
// does: 20,000 and 100,000 entries in the shape the program writes them (the six groups, the
// recorded files below the first two, and the filtered copies of some data files below
// them). Goal: 100,000 entries in under 1 s.
#include "main/frame/pages/CProjectTree.h"

#include "common/CfgText.h"
#include "platform/Utf.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void Put(const std::string& text, char* field)
{
    const std::u16string wide = plat::toUtf16(text);
    WriteCfgText(wide.c_str(), field, 260);
}

std::vector<TAG_PROJECT_ENTRY> ProjectEntries(std::size_t count)
{
    const char* groups[] = {"Orvane data ", "Orvane OSC data ", "Orvane location configuration ",
                            "Orvane velocity configuration ", "Text files ", "Orvane configuration "};
    std::vector<TAG_PROJECT_ENTRY> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        TAG_PROJECT_ENTRY& e = entries[i];
        if (i < 6) {
            Put(groups[i], e.text);
            continue;
        }
        const std::size_t n = i - 6;
        if (n % 10 == 9) {
            // A filtered copy of the data file before it.
            Put("aem" + std::to_string(n - 1) + ".qrd", e.parent);
            Put("aem" + std::to_string(n - 1) + "_f.qrd", e.text);
        } else if (n % 2 == 0) {
            Put(groups[0], e.parent);
            Put("aem" + std::to_string(n) + ".qrd", e.text);
        } else {
            Put(groups[1], e.parent);
            Put("aem" + std::to_string(n) + ".osc", e.text);
        }
    }
    return entries;
}

void ProjectTreeFill(benchmark::State& state)
{
    const std::vector<TAG_PROJECT_ENTRY> entries = ProjectEntries(static_cast<std::size_t>(state.range(0)));
    CProjectTree tree;
    for (auto _ : state) {
        tree.Fill("/data/projects/tank", entries);
        benchmark::DoNotOptimize(tree.Count());
    }
    state.counters["items"] = static_cast<double>(tree.Count());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(ProjectTreeFill)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
