/*
 * Drives the averaging and conversion dialogs without an operator. Input files are written to a
 * temporary folder, file names come from a queue in place of a file chooser, and messages are
 * collected by a scripted prompt. The tests call the dialogs' handlers directly, press OK or
 * Cancel through DialogRunner, then check the controls, the recorded messages or the file written.
 * Names are taken strictly in order, so a queue must list them in the sequence in which the add
 * and browse handlers will ask for them.
 */
#include "wave/shell/dialogs/CAverageSpectraDlg.h"
#include "wave/shell/dialogs/CConvertSetupDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/ScriptedPrompt.h"
#include "wave/analysis/StoredMapGrid.h"
#include "wave/files/FftFileReader.h"
#include "wave/files/FftFileWriter.h"
#include "wave/analysis/KembraStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include <deque>

#include <gtest/gtest.h>

#include "OscFixture.h"
#include "TempDir.h"
#include "ShellFixture.h"
#include "wave/shell/FrameCommands.h"
#include "SaveRendering.h"

namespace {

// Fills all 65536 bins with one value, so an average over such files can be worked out by hand
// from bin and count. A failed write is reported by EXPECT_EQ, which doesn't stop the test: the
// path is returned either way.
std::filesystem::path WriteFft(const TempDir& dir, const std::string& name, std::uint32_t count, std::int32_t bin)
{
    FftSlotState slot;
    slot.rateKHz = 2000;
    slot.samples = 1000;
    TAG_FFT_HDR record{};
    record.averagedFrames = count;
    std::vector<std::int32_t> bins(65536, bin);
    const auto path = dir / name;
    EXPECT_EQ(FftFileWriter::Write(path, FftFileWriter::MakeHeader(record, slot), bins, {}), OscError::None);
    return path;
}

// Hands out queued paths first in, first out. On an empty queue it returns false and leaves p as
// it was.
struct Names {
    std::deque<std::filesystem::path> queue;
    bool next(std::filesystem::path& p)
    {
        if (queue.empty())
            return false;
        p = queue.front();
        queue.pop_front();
        return true;
    }
};

TEST(CAverageSpectraDlgTest, AddDeleteBrowseAndAverage)
{
    TempDir dir;
    plat::ScriptedPrompt prompt;
    Names names;
    // The lambda holds names by reference, so names has to be declared before the dialog and
    // outlive it. It ignores the bool, so adding a source and choosing the result draw on the same
    // queue.
    CAverageSpectraDlg dlg(kembraStrings(), &prompt, nullptr,
                           [&](std::filesystem::path& p, bool) { return names.next(p); });
    ASSERT_TRUE(dlg.initDialog());
    EXPECT_EQ(dlg.windowTitle(), "Concatenation & averaging spectrum");
    EXPECT_EQ(dlg.item<QGroupBox>(26076)->title(), "File for averaging");
    EXPECT_EQ(dlg.List()->headerItem()->text(8), "Time res,mks");
    EXPECT_FALSE(dlg.item(1)->isEnabled());
    EXPECT_FALSE(dlg.item(CAverageSpectraDlg::IDC_DELETE)->isEnabled());
    // Both files are written while the list is being built, before the first OnAdd. Their frame
    // counts, 3 and 1, are the weights in the average below, and the first one is what column 1
    // shows.
    names.queue = {WriteFft(dir, "a.fft", 3, 1), WriteFft(dir, "b.fft", 1, 3)};
    dlg.OnAdd();
    dlg.OnAdd();
    ASSERT_EQ(dlg.List()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(1), "3");
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(2), "-");
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(6), "-");
    // Two sources are not enough: item 1 stays disabled until OnBrowse has supplied a result name.
    EXPECT_FALSE(dlg.item(1)->isEnabled()) << "no result file yet";

    // Two adjacent lines selected and deleted go together.
    dlg.List()->topLevelItem(0)->setSelected(true);
    dlg.List()->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(dlg.item(CAverageSpectraDlg::IDC_DELETE)->isEnabled());
    dlg.OnDelete();
    EXPECT_EQ(dlg.List()->topLevelItemCount(), 0);

    // Deleting took away the list rows only, so the same two files can be added again from disk.
    // The third name goes to OnBrowse as the result.
    names.queue = {dir / "a.fft", dir / "b.fft", dir / "avg.fft"};
    dlg.OnAdd();
    dlg.OnAdd();
    dlg.OnBrowse();
    EXPECT_TRUE(dlg.item(1)->isEnabled());
    dlg.show();
    dlg.grab().save(RenderPath("kembra-average.png"));
    EXPECT_EQ(DialogRunner::pressOk(dlg), plat::IDOK);
    FftFileContents c;
    // Each source holds one value throughout, so bin 5 speaks for the rest. Truncating 1.5 would
    // give 1, hence the expected 2 also pins the rounding. The header carries the summed frame
    // count, 3 + 1 = 4, which is the divisor used.
    ASSERT_EQ(FftFileReader::Read(dir / "avg.fft", &StoredMapGrid::Rows, c), OscError::None);
    EXPECT_EQ(c.spectrum[5], 2) << "(3 × 1 + 3) / 4 = 1.5 rounds to 2";
    EXPECT_EQ(c.header.averagedFrames, 4u);
}

// File > Average as the operator opens it: every heading is read whole and clear of its
// column's border, and the File column shows the name of the file added, however deep its
// folder.
TEST(CAverageSpectraDlgTest, HeadingsAndTheFileAddedAreReadWhole)
{
    ShellFixture f;
    const auto folder = f.dir / "measurements" / "vessel-7" / "2026-12-14";
    std::filesystem::create_directories(folder);
    const auto added = folder / "nozzle-weld-spectrum.fft";
    std::filesystem::copy_file(WriteFft(f.dir, "source.fft", 3, 1), added);
    f.names.push_back(added);
    bool ran = false;
    // The script has to be registered before the command is sent, because it runs while OnCommand
    // has the dialog open. The class name given here is what makes the static_cast below valid.
    DialogRunner::ScopedScript script("CAverageSpectraDlg", [&](QDialog& d) {
        ran = true;
        auto& dlg = static_cast<CAverageSpectraDlg&>(d);
        dlg.OnAdd();
        EXPECT_EQ(dlg.List()->topLevelItemCount(), 1);
        dlg.show();
        // Lets pending show and layout events run, so that the section widths measured next are
        // the ones on screen.
        QApplication::processEvents();
        QTreeWidget* list = dlg.List();
        const QHeaderView* header = list->header();
        const QFontMetrics headings(header->font());
        // The style's margin on each side of a heading, as a heading sized to its text has it.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < list->columnCount(); ++c) {
            const QString text = list->headerItem()->text(c);
            // A heading needs its text width plus a margin on both sides: with 80 pixels of text
            // and a margin of 4, the section must be at least 88 wide.
            EXPECT_GE(header->sectionSize(c), headings.horizontalAdvance(text) + 2 * margin)
                << text.toStdString() << " at " << header->sectionSize(c);
        }
        const QString name = QString::fromStdString(added.filename().string());
        const QFontMetrics cells(list->font());
        // Repeats the shortening a cell's text gets in the column's usable width, using the list's
        // own elide mode. Testing only the end lets leading folders be cut but not the file name.
        const QString shown = cells.elidedText(list->topLevelItem(0)->text(0), list->textElideMode(),
                                               list->columnWidth(0) - 2 * margin);
        EXPECT_TRUE(shown.endsWith(name)) << shown.toStdString();
        dlg.grab().save(RenderPath("kembra-average-headings.png"));
        return DialogRunner::pressCancel(d);
    });
    f.frame->OnCommand(FrameCommands::Average);
    // Without this check the test would pass if the dialog never opened, since the expectations
    // inside the script would simply not run.
    EXPECT_TRUE(ran);
}

TEST(CAverageSpectraDlgTest, ResultAmongTheSourcesKeepsTheDialogOpen)
{
    TempDir dir;
    plat::ScriptedPrompt prompt;
    Names names;
    // The third name, taken by OnBrowse, repeats the first source, which is the clash OK has to
    // refuse.
    names.queue = {WriteFft(dir, "a.fft", 1, 1), WriteFft(dir, "b.fft", 1, 3), dir / "a.fft"};
    CAverageSpectraDlg dlg(kembraStrings(), &prompt, nullptr,
                           [&](std::filesystem::path& p, bool) { return names.next(p); });
    ASSERT_TRUE(dlg.initDialog());
    dlg.OnAdd();
    dlg.OnAdd();
    dlg.OnBrowse();
    // A result of 0 rather than IDOK means the press did not close the dialog.
    EXPECT_EQ(DialogRunner::pressOk(dlg), 0);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions().front().text, "The resulting file must not be in the source list");
}

TEST(CAverageSpectraDlgTest, ANonSpectrumFileIsNotListed)
{
    TempDir dir;
    plat::ScriptedPrompt prompt;
    OscFixture osc;
    osc.frames = {{0, 2000, OscFixture::ramp(10, 0)}};
    osc.write(dir / "a.osc");
    // No file chooser is supplied, as AddFile is given its path directly.
    CAverageSpectraDlg dlg(kembraStrings(), &prompt, nullptr, {});
    ASSERT_TRUE(dlg.initDialog());
    EXPECT_FALSE(dlg.AddFile(dir / "a.osc"));
    EXPECT_EQ(dlg.List()->topLevelItemCount(), 0);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions().front().text, "Invalid file type. \nFailed to load data.");
}

// The conversion dialog over a one-frame waveform file, its file names from a queue.
struct ConvertDialog {
    ConvertDialog() : dlg(kembraStrings(), &prompt)
    {
        OscFixture osc;
        osc.frames = {{0, 2000, OscFixture::ramp(10, 0)}};
        osc.write(dir / "a.osc");
        // The lambda captures this, so a ConvertDialog must stay where it was built; a copy's
        // dialog would still read the first object's queue.
        dlg.browse = [this](std::filesystem::path& p, bool, std::uint32_t, std::uint32_t) { return names.next(p); };
    }
    // Members are built in this order and destroyed in reverse, so the prompt and the queue exist
    // before dlg is given them and outlast it.
    TempDir dir;
    plat::ScriptedPrompt prompt;
    Names names;
    CConvertSetupDlg dlg;
};

TEST(CConvertSetupDlgTest, ControlsOpenUpAsNamesAreChosen)
{
    ConvertDialog c;
    auto& dlg = c.dlg;
    auto& names = c.names;
    auto& prompt = c.prompt;
    const TempDir& dir = c.dir;
    int played = 0;
    // Takes the place of real playback. The counter proves the callback ran, as the rate check
    // inside it can't fail if it is never called.
    dlg.play = [&](const CConvertSetupDlg& d) {
        ++played;
        EXPECT_EQ(d.RateHz(), 22050u);
    };
    ASSERT_TRUE(dlg.initDialog());
    EXPECT_EQ(dlg.windowTitle(), "Conversion setup");
    EXPECT_EQ(dlg.item<QGroupBox>(26073)->title(), "Playback");
    EXPECT_EQ(dlg.itemText(26074), "№osc");
    for (int id : {CConvertSetupDlg::IDC_SOURCE, CConvertSetupDlg::IDC_RATE, CConvertSetupDlg::IDC_GAIN,
                   CConvertSetupDlg::IDC_PLAY, CConvertSetupDlg::IDC_PATTERN_BROWSE})
        EXPECT_FALSE(dlg.item(id)->isEnabled()) << id;
    EXPECT_TRUE(dlg.item(CConvertSetupDlg::IDC_SOURCE_BROWSE)->isEnabled());
    EXPECT_EQ(dlg.itemText(CConvertSetupDlg::IDC_RATE), "22050");

    names.queue = {dir / "a.osc"};
    dlg.OnSourceBrowse();
    for (int id : {CConvertSetupDlg::IDC_SOURCE, CConvertSetupDlg::IDC_RATE, CConvertSetupDlg::IDC_GAIN,
                   CConvertSetupDlg::IDC_PLAY, CConvertSetupDlg::IDC_PATTERN_BROWSE})
        EXPECT_TRUE(dlg.item(id)->isEnabled()) << id;
    // Normalising excludes a manual gain: once the box is ticked and handled, the gain field is
    // locked, and Gain() reads 0 after OnPlay.
    dlg.checkItem(CConvertSetupDlg::IDC_NORMALIZE, true);
    dlg.OnNormalize();
    EXPECT_FALSE(dlg.item(CConvertSetupDlg::IDC_GAIN)->isEnabled());
    dlg.OnPlay();
    EXPECT_EQ(played, 1);
    EXPECT_EQ(dlg.Gain(), 0u);

    // The refusal leaves the dialog usable: the same object gets its pattern below and then
    // accepts OK.
    EXPECT_EQ(DialogRunner::pressOk(dlg), 0) << "no pattern yet";
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions().front().text, "Invalid filename");

    names.queue = {dir / "shot.wav"};
    dlg.OnPatternBrowse();
    dlg.show();
    dlg.grab().save(RenderPath("kembra-convert.png"));
    EXPECT_EQ(DialogRunner::pressOk(dlg), plat::IDOK);
    EXPECT_EQ(dlg.PatternPath(), dir / "shot.wav");
}

TEST(CConvertSetupDlgTest, GainOutsideItsRangeIsRefused)
{
    ConvertDialog c;
    auto& dlg = c.dlg;
    // The source comes first, then the pattern. Only a.osc exists on disk; the pattern is just a
    // name at this stage.
    c.names.queue = {c.dir / "a.osc", c.dir / "p.wav"};
    ASSERT_TRUE(dlg.initDialog());
    dlg.OnSourceBrowse();
    dlg.OnPatternBrowse();
    // 40000 is refused with one message and 2 is then accepted in the same dialog, so a rejected
    // value can be corrected without choosing the files again.
    dlg.setItemText(CConvertSetupDlg::IDC_GAIN, "40000");
    EXPECT_EQ(DialogRunner::pressOk(dlg), 0);
    ASSERT_EQ(c.prompt.count(), 1u);
    dlg.setItemText(CConvertSetupDlg::IDC_GAIN, "2");
    EXPECT_EQ(DialogRunner::pressOk(dlg), plat::IDOK);
    EXPECT_EQ(dlg.Gain(), 2u);
}

} // namespace
