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
#include <set>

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
