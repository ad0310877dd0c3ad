// What the frame table costs a user who pages and sorts a large file: a page of 100 rows of a
// 100,000-frame file filled again (a page change, with the selection merged and the rows
// formatted into 71 columns), and the page sorted by a column (a header click). The dialog
// runs off screen; the frame records are in memory, as the table always has them.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/ScriptedPrompt.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/table/CWaveHeaderDlg.h"
#include "wave/analysis/KembraStrings.h"

namespace {

constexpr std::uint32_t kFrames = 100000;

struct Table {
    Table()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "FrameTableBench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        for (int c = 0; c < KembraSettings::ColumnCount; ++c)
            columns[c] = KembraSettings::DefaultColumn(c);
        records.resize(kFrames);
        for (std::uint32_t i = 0; i < kFrames; ++i) {
            auto& w = records[i].wave;
            w.channel = static_cast<std::int32_t>(i % 8);
            w.rateKHz = 2000;
            w.samples = 4096;
            w.durationUs = 2048 + (i * 7919u) % 1000;
            w.time.sec = 1700000000u + i / 10;
            w.time.usec = static_cast<std::int32_t>((i * 100003u) % 1000000);
        }
        order.resize(kFrames);
        for (std::uint32_t i = 0; i < kFrames; ++i)
            order[i] = i;
        CWaveHeaderDlg::Host host;
        host.columns = columns.data();
        host.intervals = &intervals;
        host.order = &order;
        host.position = &position;
        dlg = std::make_unique<CWaveHeaderDlg>(kembraStrings(), &prompt, host);
        TAG_MEAS_HEADER header{};
        header.startTime = 1700000000;
        header.maxTimeHours = 10;
        dlg->SetHeader(header);
        dlg->SetFrames(&records, kFrames);
        dlg->m_nPageSize = 100;
        dlg->Paginate(&marks);
        dlg->initDialog();
    }
    std::unique_ptr<QApplication> app;
    std::array<TAG_VIEW_COLUMN, KembraSettings::ColumnCount> columns{};
    TAG_SPECTRAL_INTERVALS intervals{};
    std::vector<TAG_OSC_FRAME_INFO> records;
    std::vector<std::uint8_t> marks;
    std::vector<std::uint32_t> order;
    std::uint32_t position = 0;
    plat::ScriptedPrompt prompt;
    std::unique_ptr<CWaveHeaderDlg> dlg;
};

Table& Shared()
{
    static Table table;
    return table;
}

void BM_FillPage(benchmark::State& state)
{
    Table& t = Shared();
    int page = 0;
    for (auto _ : state) {
        page = page == 500 ? 501 : 500;
        t.dlg->OnPageSelChange(page);
        benchmark::DoNotOptimize(t.dlg->List());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_FillPage)->Unit(benchmark::kMillisecond);

void BM_SortPage(benchmark::State& state)
{
    Table& t = Shared();
    for (auto _ : state) {
        t.dlg->OnColumnClickList(6);
        benchmark::DoNotOptimize(t.dlg->RowFrame(0));
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SortPage)->Unit(benchmark::kMillisecond);

} // namespace
