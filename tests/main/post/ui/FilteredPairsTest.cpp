// A recording with waves filtered and saved from its data-file view as the operator does it,
// on the program's own main window: File > Filter and review… (and the view's Load new)
// offers the recording's waveform file, the filter and Save As write the kept waves into the
// output waveform file, over an existing pair as well, and File > Open opens the result with
// its waves. A data file written over is never left paired with another measurement's waves.
#include "FullDisk.h"
#include "Render.h"
#include "TempDir.h"
#include "common/CfgText.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameOscFiles.h"
#include "main/frame/app/FramePostTools.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/files/COscFileOpener.h"
#include "main/frame/files/COscHeaderDlg.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/post/filter/CFilterSetupDlg.h"
#include "main/post/filter/CFilterStatDlg.h"
#include "main/post/filter/CFilterView.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/MainFrameRun.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/post/PostFiles.h"
#include "tests/main/post/ProgramTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <tuple>

namespace {

using namespace post_files;
namespace fs = std::filesystem;

constexpr std::size_t kWaveCount = 3960;
constexpr std::size_t kHeaderWaves = 96 + 3088;
constexpr std::size_t kHitCount = 96 + 3820;
constexpr std::size_t kOscName = 96 + 2322;
constexpr std::size_t kNoOsc = 96 + 3104;

// The program's boxes answered from the script; the filter's statistics, as they stand
// behind each box, noted.
class StatWatch final : public plat::IUserPrompt {
public:
    explicit StatWatch(plat::ScriptedPrompt& answers) : answers_(answers) {}
    int messageBox(const std::string& text, const std::string& caption, unsigned type) override
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* stat = qobject_cast<CFilterStatDlg*>(widget); stat != nullptr && stat->isVisible())
                behind[text] = {stat->itemText(CFilterStatDlg::IDC_READ), stat->itemText(CFilterStatDlg::IDC_WRITTEN)};
        return answers_.messageBox(text, caption, type);
    }
    std::map<std::string, std::vector<std::string>> behind;

private:
    plat::ScriptedPrompt& answers_;
};

// The operator ticks "Open OSC waves file" where the header offers it.
void TickWaves(CFileHeaderDlg& dialog)
{
    auto* box = dialog.item<QCheckBox>(CFileHeaderDlg::IDC_OPEN_OSC);
    if (box->isEnabled() && !box->isChecked())
        box->click();
}

class FilteredPairsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped())
            return;
        WriteConfiguration();
    }
    int Run(const main_frame_run::Session& session)
    {
        CMainApp::Options options = Options();
        options.chooser = &chooser;
        return main_frame_run::Run(std::move(options), watch, prompt, session);
    }
    static CMainMenu& Menu(CMainFrame& frame) { return *frame.findChild<CMainMenu*>(); }

    // File > Filter and review… of a recording, its header confirmed with its waves ticked;
    // whether the header offered them, and where it found them.
    CFilterView* FilterAndReview(CMainFrame& frame, MainFrameHost& host, const fs::path& file, bool* offered,
                                 std::string* found)
    {
        DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CFileHeaderDlg&>(d);
            *offered = dialog.item(CFileHeaderDlg::IDC_OPEN_OSC)->isEnabled();
            *found = dialog.m_strOscPath;
            TickWaves(dialog);
            return DialogRunner::pressOk(d);
        });
        chooser.answers = {file};
        const std::size_t before = host.PostTools()->ViewCount();
        main_frame_run::Trigger(Menu(frame), main_cmd::FilterAndView);
        return host.PostTools()->ViewCount() == before + 1 ? host.PostTools()->ViewAt(before) : nullptr;
    }

    // The view's Filter, keeping the hits of channel 1 (every other hit).
    static void FilterChannelOne(CFilterView& view)
    {
        DialogRunner::ScopedScript script("CFilterSetupDlg", [](QDialog& dialog) {
            auto& setup = static_cast<CFilterSetupDlg&>(dialog);
            auto* list = setup.item<CKeyComboBox>(CFilterSetupDlg::RowListId(0));
            list->setCurrentIndex(list->FindKey(filter_key::kChannel));
            emit list->activated(list->currentIndex());
            setup.setItemText(CFilterSetupDlg::BoundId(0, 0, false), "1");
            setup.setItemText(CFilterSetupDlg::BoundId(0, 0, true), "1");
            return DialogRunner::pressOk(setup);
        });
        view.item<QPushButton>(CFilterView::IDC_FILTER)->click();
    }

    static std::set<std::string> Listing(const fs::path& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    ScriptedFileChooser chooser;
    StatWatch watch{prompt};
};

// The waves a waveform file holds: each wave's first sample, which names the source wave it
// was copied from (its samples count up from 100 times its place in the source).
std::vector<std::int16_t> FirstSamples(const std::vector<std::uint8_t>& osc, std::size_t firstWave)
{
    std::vector<std::int16_t> firsts;
    std::size_t at = firstWave;
    while (at + sizeof(TAG_SDO_WAVE) <= osc.size()) {
        const TAG_SDO_WAVE wave = At<TAG_SDO_WAVE>(osc, at);
        EXPECT_EQ(wave.position(), at) << "each descriptor holds its own place";
        firsts.push_back(At<std::int16_t>(osc, at + sizeof(TAG_SDO_WAVE)));
        at += sizeof(TAG_SDO_WAVE) + 2 * std::size_t{wave.samples};
    }
    return firsts;
}

// A pair as the filter writes it: the data file names the waveform file, and each header
// counts what its file holds.
void ExpectPair(const fs::path& qrd, const fs::path& osc, const Recording& source, std::int32_t hits,
                const std::vector<std::int16_t>& waves)
{
    const auto data = TempDir::ReadAll(qrd);
    const auto wavesFile = TempDir::ReadAll(osc);
    ASSERT_FALSE(data.empty());
    ASSERT_FALSE(wavesFile.empty());
    EXPECT_EQ(Records(data, source.firstRecord).size(), static_cast<std::size_t>(hits));
    EXPECT_EQ(At<std::int32_t>(data, kHitCount), hits);
    EXPECT_EQ(ReadCfgUtf8(data.data() + kOscName, 255), osc.filename().string());
    EXPECT_EQ(At<std::uint32_t>(data, kNoOsc), 0u);
    EXPECT_EQ(FirstSamples(wavesFile, source.firstWave), waves);
    EXPECT_EQ(At<std::uint32_t>(wavesFile, kWaveCount), waves.size());
    EXPECT_EQ(At<std::uint32_t>(wavesFile, kHeaderWaves), waves.size());
}

TEST_F(FilteredPairsTest, FilterAndReviewWritesTheKeptWavesIntoANewPairAndOverAnExistingOne)
{
    const Recording rec = Record(home.path(), "rec", 5000, 6);
    const Recording exist = Record(home.path(), "exist", 20000, 2);
    EXPECT_EQ(Run([&](CMainApp&, CMainFrame& frame, MainFrameHost& host) {
        bool offered = false;
        std::string found;
        CFilterView* view = FilterAndReview(frame, host, rec.qrd, &offered, &found);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(offered) << "\"Open OSC waves file\" can be ticked";
        EXPECT_EQ(found, rec.osc.string());
        ASSERT_EQ(view->Source().Waves().size(), 6u) << "the view opened the recording's waves";
        EXPECT_EQ(view->Source().OscPath(), rec.osc);

        // Into a new pair: asked for both files.
        chooser.answers = {home / "kept.qrd", home / "kept.osc"};
        FilterChannelOne(*view);
        ASSERT_NO_FATAL_FAILURE(ExpectPair(home / "kept.qrd", home / "kept.osc", rec, 3, {0, 200, 400}));

        // Over an existing pair of another measurement: both asked before they are replaced.
        const std::size_t before = prompt.count();
        prompt.queueAnswer(plat::IDYES);
        prompt.queueAnswer(plat::IDYES);
        chooser.answers = {exist.qrd, exist.osc};
        FilterChannelOne(*view);
        EXPECT_EQ(prompt.count() - before, 3u) << "two files replaced, then whether to load the result";
        ASSERT_NO_FATAL_FAILURE(ExpectPair(exist.qrd, exist.osc, rec, 3, {0, 200, 400}));
        for (const std::string& name : Listing(home.path()))
            EXPECT_NE(name.front(), '.') << name << ": nothing of the saves is left beside them";

        // The filtered pair opened again with File > Open, with its waves.
        DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CFileHeaderDlg&>(d);
            EXPECT_EQ(dialog.m_strOscPath, exist.osc.string());
            TickWaves(dialog);
            return DialogRunner::pressOk(d);
        });
        std::string wavesShown;
        DialogRunner::ScopedScript waveHeader("COscHeaderDlg", [&](QDialog& d) {
            wavesShown = static_cast<COscHeaderDlg&>(d).itemText(COscHeaderDlg::IDC_WAVES);
            return DialogRunner::pressOk(d);
        });
        chooser.answers = {exist.qrd};
        main_frame_run::Trigger(Menu(frame), main_cmd::DataOpen);
        ASSERT_NE(host.OscFiles(), nullptr);
        const COscFileOpener& opener = host.OscFiles()->Opener();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !opener.Path().empty(); }, 20000));
        EXPECT_EQ(opener.Path(), exist.osc.string());
        EXPECT_EQ(opener.cursor.waves, 3u);
        EXPECT_EQ(wavesShown, "3");
        RenderForLooking(frame, home, "filtered-pair-opened-with-its-waves");
    }), 0);
}

TEST_F(FilteredPairsTest, LoadNewOffersTheWaveformFileAndSaveAsCopiesItsWaves)
{
    const Recording first = Record(home.path(), "first", 5000, 2);
    const Recording rec = Record(home.path(), "rec", 9000, 4);
    EXPECT_EQ(Run([&](CMainApp&, CMainFrame& frame, MainFrameHost& host) {
        bool offered = false;
        std::string found;
        CFilterView* view = FilterAndReview(frame, host, first.qrd, &offered, &found);
        ASSERT_NE(view, nullptr);

        // The view's Load new: the header offers the other recording's waves.
        bool offeredAgain = false;
        DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CFileHeaderDlg&>(d);
            offeredAgain = dialog.item(CFileHeaderDlg::IDC_OPEN_OSC)->isEnabled();
            TickWaves(dialog);
            return DialogRunner::pressOk(d);
        });
        chooser.answers = {rec.qrd};
        view->item<QPushButton>(CFilterView::IDC_LOAD_NEW)->click();
        EXPECT_TRUE(offeredAgain);
        ASSERT_EQ(view->DataFile(), rec.qrd);
        ASSERT_EQ(view->Source().Waves().size(), 4u);
        RenderForLooking(*view, home, "filter-view-with-waves");

        // Save As without deleted rows: every hit and every wave.
        chooser.answers = {home / "copy.qrd", home / "copy.osc"};
        view->item<QPushButton>(CFilterView::IDC_SAVE_AS)->click();
        ASSERT_NO_FATAL_FAILURE(ExpectPair(home / "copy.qrd", home / "copy.osc", rec, 4, {0, 100, 200, 300}));
    }), 0);
}

// A recording at 2,500 hits a second per channel on two channels: each hit lasts 2 to 4 ms, so
// the spans of a channel's neighbouring hits overlap, and every tenth hit of a channel was
// recorded with a wave at its own time (its wave flag set). The amplitudes run between 40
// and 250 in no order.
struct OverlapRecording {
    Recording files;
    std::vector<TAG_EV_DATA_OUT> hits;
    std::vector<TAG_SDO_WAVE> waves;
};

OverlapRecording RecordOverlapping(const fs::path& folder, const std::string& name)
{
    constexpr std::int32_t kStart = 5000;
    constexpr std::uint32_t kPerChannel = 300;
    TAG_MEAS_HEADER header = ReviewableHeader();
    header.startTime = kStart;
    header.stopTime = kStart + 10;
    WriteCfgUtf8(name + ".qrd", header.dataFileName, sizeof header.dataFileName);
    WriteCfgUtf8(name + ".osc", header.oscFileName, sizeof header.oscFileName);
    QrdWriter qrd(2, header);
    OscWriter osc(2, header);
    OverlapRecording rec;
    for (std::uint32_t k = 0; k < kPerChannel; ++k)
        for (std::uint16_t ch = 0; ch < 2; ++ch) {
            const std::uint32_t usec = 400 * k + 200 * ch;
            TAG_EV_DATA_OUT hit = Hit(kStart + 1, usec, ch, static_cast<std::uint16_t>(40 + (k * 73 + ch * 29) % 211),
                                      2000 + (k % 3) * 1000);
            if (k % 10 == 3) {
                hit.flags = HIT_FLAG_WAVEFORM;
                TAG_SDO_WAVE wave = Wave(ch, kStart + 1, usec);
                wave.durationUs = 2000;
                osc.Add(wave);
                rec.waves.push_back(wave);
            }
            qrd.Add(hit);
            rec.hits.push_back(hit);
        }
    rec.files = {qrd.Save(folder / (name + ".qrd")), osc.Save(folder / (name + ".osc")), qrd.firstRecord,
                 osc.firstWave};
    return rec;
}

// Every wave of a written pair marks a hit of its data file recorded with it, and every hit of
// the data file recorded with a wave has that wave: the waves are those of `expected`, the
// source's hits that the output should hold with their waves.
void ExpectEachWaveWithItsHit(const fs::path& qrd, const fs::path& osc, const OverlapRecording& source,
                              const std::vector<TAG_EV_DATA_OUT>& expected)
{
    using Key = std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>;
    std::set<Key> flagged;
    for (const ReadRecord& record : Records(TempDir::ReadAll(qrd), source.files.firstRecord)) {
        const TAG_EV_DATA_OUT hit = HitOf(record);
        if ((hit.flags & HIT_FLAG_WAVEFORM) != 0)
            flagged.insert({hit.channel, hit.sec, hit.usec});
    }
    std::set<Key> wanted;
    for (const TAG_EV_DATA_OUT& hit : expected)
        if ((hit.flags & HIT_FLAG_WAVEFORM) != 0)
            wanted.insert({hit.channel, hit.sec, hit.usec});
    EXPECT_EQ(flagged, wanted) << "the hits with waves that the data file holds";
    std::set<Key> written;
    std::size_t withoutHit = 0;
    for (const std::int16_t first : FirstSamples(TempDir::ReadAll(osc), source.files.firstWave)) {
        const TAG_SDO_WAVE& wave = source.waves.at(static_cast<std::size_t>(first / 100));
        const Key key{static_cast<std::uint16_t>(wave.channel), wave.time.sec, static_cast<std::uint32_t>(wave.time.usec)};
        written.insert(key);
        withoutHit += flagged.count(key) == 0 ? 1 : 0;
    }
    EXPECT_EQ(withoutHit, 0u) << "waves written whose hit the data file does not hold";
    EXPECT_EQ(written, wanted) << "each hit kept with its wave";
}

// File > Filter and review… of that recording with its waves: "Keep only" amplitudes of 100
// and more writes each kept hit's wave and no other; the view's Save As with rows deleted
// leaves out exactly the deleted hits' waves.
TEST_F(FilteredPairsTest, EachWaveGoesWithTheHitRecordedWithItThroughTheFilterAndSaveAs)
{
    const OverlapRecording rec = RecordOverlapping(home.path(), "fast");
    EXPECT_EQ(Run([&](CMainApp&, CMainFrame& frame, MainFrameHost& host) {
        bool offered = false;
        std::string found;
        CFilterView* view = FilterAndReview(frame, host, rec.files.qrd, &offered, &found);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->Source().Waves().size(), rec.waves.size());

        DialogRunner::ScopedScript script("CFilterSetupDlg", [](QDialog& dialog) {
            auto& setup = static_cast<CFilterSetupDlg&>(dialog);
            auto* list = setup.item<CKeyComboBox>(CFilterSetupDlg::RowListId(0));
            list->setCurrentIndex(list->FindKey(filter_key::kAmplitudeAdc));
            emit list->activated(list->currentIndex());
            setup.setItemText(CFilterSetupDlg::BoundId(0, 0, false), "100");
            setup.setItemText(CFilterSetupDlg::BoundId(0, 0, true), "65535");
            return DialogRunner::pressOk(setup);
        });
        chooser.answers = {home / "loud.qrd", home / "loud.osc"};
        view->item<QPushButton>(CFilterView::IDC_FILTER)->click();
        std::vector<TAG_EV_DATA_OUT> loud;
        std::copy_if(rec.hits.begin(), rec.hits.end(), std::back_inserter(loud),
                     [](const TAG_EV_DATA_OUT& hit) { return hit.amplitude >= 100; });
        ASSERT_NO_FATAL_FAILURE(ExpectEachWaveWithItsHit(home / "loud.qrd", home / "loud.osc", rec, loud));

        // Rows deleted: two hits recorded with a wave, and two hits whose spans are the last
        // to overlap the waves of the hits recorded five before them. A row is a hit, in the
        // file's order.
        const std::vector<std::size_t> deleted = {2 * 48 + 1, 2 * 33 + 1, 2 * 18, 2 * 3};
        for (const std::size_t row : deleted) {
            view->List().selectRow(static_cast<int>(row));
            QTest::keyClick(&view->List(), Qt::Key_Delete);
        }
        ASSERT_EQ(view->Model().Rows(), static_cast<int>(rec.hits.size() - deleted.size()));
        chooser.answers = {home / "kept.qrd", home / "kept.osc"};
        view->item<QPushButton>(CFilterView::IDC_SAVE_AS)->click();
        std::vector<TAG_EV_DATA_OUT> kept;
        for (std::size_t i = 0; i < rec.hits.size(); ++i)
            if (std::find(deleted.begin(), deleted.end(), i) == deleted.end())
                kept.push_back(rec.hits[i]);
        ASSERT_NO_FATAL_FAILURE(ExpectEachWaveWithItsHit(home / "kept.qrd", home / "kept.osc", rec, kept));
    }), 0);
}

// The filter run leaves the data file without a waveform file (the operator names none):
// its header keeps naming the source's waveform file only where that name leads to it.
TEST_F(FilteredPairsTest, AFileWrittenOverWithoutWavesIsNotPairedWithTheWavesBesideIt)
{
    fs::create_directories(home / "source");
    fs::create_directories(home / "out");
    const Recording source = Record(home / "source", "exist", 5000, 6);
    const Recording other = Record(home / "out", "exist", 20000, 2);
    const auto otherWaves = TempDir::ReadAll(other.osc);
    EXPECT_EQ(Run([&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        bool offered = false;
        std::string found;
        CFilterView* view = FilterAndReview(frame, host, source.qrd, &offered, &found);
        ASSERT_NE(view, nullptr);
        prompt.queueAnswer(plat::IDYES); // replace out/exist.qrd
        chooser.answers = {other.qrd};   // no waveform file named
        FilterChannelOne(*view);
        const auto data = TempDir::ReadAll(other.qrd);
        ASSERT_EQ(Records(data, source.firstRecord).size(), 3u);
        EXPECT_EQ(At<std::uint32_t>(data, kNoOsc), 1u) << "the file says it has no waveform file";

        // Opened again, it offers no waves: out/exist.osc is another measurement's.
        std::string shownOsc = "not asked";
        bool offeredOsc = true;
        DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CFileHeaderDlg&>(d);
            shownOsc = dialog.m_strOscPath;
            offeredOsc = dialog.item(CFileHeaderDlg::IDC_OPEN_OSC)->isEnabled();
            return DialogRunner::pressOk(d);
        });
        bool wavesOpened = false;
        DialogRunner::ScopedScript waveHeader("COscHeaderDlg", [&](QDialog& d) {
            wavesOpened = true;
            return DialogRunner::pressCancel(d);
        });
        chooser.answers = {other.qrd};
        main_frame_run::Trigger(Menu(frame), main_cmd::DataOpen);
        CKernel& kernel = app.Kernel();
        EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.m_bLoading == 0 && kernel.m_bDataLoaded == 1; }, 20000));
        EXPECT_EQ(shownOsc, "");
        EXPECT_FALSE(offeredOsc);
        EXPECT_FALSE(wavesOpened);
        EXPECT_TRUE(host.OscFiles() == nullptr || host.OscFiles()->Opener().Path().empty());

        // Beside the source, the name leads to the source's own waves: the header keeps it.
        chooser.answers = {home / "source" / "kept.qrd"};
        FilterChannelOne(*view);
        const auto kept = TempDir::ReadAll(home / "source" / "kept.qrd");
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(At<std::uint32_t>(kept, kNoOsc), 0u);
        EXPECT_EQ(ReadCfgUtf8(kept.data() + kOscName, 255), "exist.osc");
    }), 0);
    EXPECT_EQ(TempDir::ReadAll(other.osc), otherWaves);
}

TEST_F(FilteredPairsTest, AFullDiskLeavesTheOldPairWholeAndShowsTheCountsReached)
{
    const Recording rec = Record(home.path(), "rec", 5000, 6);
    fs::create_directories(home / "full");
    const Recording exist = Record(home / "full", "exist", 20000, 2);
    const auto oldData = TempDir::ReadAll(exist.qrd);
    const auto oldWaves = TempDir::ReadAll(exist.osc);
    EXPECT_EQ(Run([&](CMainApp&, CMainFrame& frame, MainFrameHost& host) {
        bool offered = false;
        std::string found;
        CFilterView* view = FilterAndReview(frame, host, rec.qrd, &offered, &found);
        ASSERT_NE(view, nullptr);
        prompt.queueAnswer(plat::IDYES);
        prompt.queueAnswer(plat::IDYES);
        chooser.answers = {exist.qrd, exist.osc};
        {
            // Room for the heads of both files, not for the hits kept.
            FullDisk full(home / "full", rec.firstRecord + rec.firstWave + 64);
            FilterChannelOne(*view);
        }
        EXPECT_EQ(Boxes("Disk full."), 1u);
        std::vector<std::string> counts;
        for (const auto& [text, shown] : watch.behind)
            if (text.find("Disk full.") != std::string::npos)
                counts = shown;
        EXPECT_EQ(counts, (std::vector<std::string>{"6", "3"})) << "the counts reached stand behind the box";
    }), 0);
    EXPECT_EQ(TempDir::ReadAll(exist.qrd), oldData);
    EXPECT_EQ(TempDir::ReadAll(exist.osc), oldWaves);
    EXPECT_EQ(Listing(home / "full"), (std::set<std::string>{"exist.osc", "exist.qrd"}));
}

} // namespace
