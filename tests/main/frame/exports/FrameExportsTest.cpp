// The text exports and the data-file recovery as the operator reaches them from the main
// window's menu: each file's channels come from its own configuration image while the
// kernel keeps the configuration it has.
#include "FrameFilesFixture.h"

#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"
#include "common/ui/CLoadProgressDlg.h"
#include "kernel/config/CfgRecords.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/BinaryFile.h"
#include "tests/main/frame/files/ExportFakes.h"
#include "tests/main/frame/files/WaveFileFixture.h"

#include <QStatusBar>

namespace {

// Where the configuration image starts in a data file: after the 96-byte file header and the
// measurement header, in the order DataFile writes them.
constexpr std::uint64_t kImageOffset = 96 + sizeof(TAG_MEAS_HEADER);

TAG_MEAS_HEADER MeasHeader()
{
    // Fields not set here are zero, among them the pulses sum, which the recovery test relies on
    // to see that it was counted again.
    TAG_MEAS_HEADER header{};
    header.averagingUnit = 1;
    header.oscWavesToRecord = 2;
    std::strcpy(header.objectName, "Vessel 7");
    return header;
}

// A data file whose image has `channels` channels, with a hit on each of `hitChannels`.
std::vector<std::uint8_t> DataFile(std::uint32_t channels, const std::vector<std::uint16_t>& hitChannels,
                                   std::size_t garbage = 0, std::int64_t radioChannel = -1)
{
    // The file is laid out as file header, measurement header, configuration image and then one
    // 56-byte record per hit. The image is what gives the file channels of its own, whatever the
    // kernel has open.
    std::vector<std::uint8_t> bytes;
    const auto append = [&bytes](const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    const TAG_FILE_HDR fileHeader = CFileHeaderChecker::MakeHeader(HeadedFileKind::Data, 7);
    const TAG_MEAS_HEADER header = MeasHeader();
    append(&fileHeader, sizeof fileHeader);
    append(&header, sizeof header);
    const auto image = ChannelImage(channels, radioChannel);
    append(image.data(), image.size());
    for (std::size_t i = 0; i < hitChannels.size(); ++i) {
        std::uint8_t record[4 + 52] = {};
        // The low half of the tag is 5 and the high half is the length of what follows it, 52
        // bytes, so the whole record takes 4 + 52 = 56.
        const std::uint32_t tag = 5u | (52u << 16);
        // One second later for each hit, so the records are in rising time order.
        const std::uint32_t seconds = 1000 + static_cast<std::uint32_t>(i);
        const std::uint16_t amplitude = 100;
        std::memcpy(record, &tag, 4);
        std::memcpy(record + 4, &seconds, 4);
        // The channel is counted from zero and sits at byte 8 after the tag, with the amplitude
        // right behind it; the bytes not written stay zero.
        std::memcpy(record + 12, &hitChannels[i], 2);
        std::memcpy(record + 14, &amplitude, 2);
        append(record, sizeof record);
        // Garbage goes in after the first record only, so a reader has one good record before it
        // and must find its way back to the ones behind it.
        if (i == 0)
            bytes.insert(bytes.end(), garbage, 0xEE);
    }
    return bytes;
}

// Returns a copy, so a test can hold the block from before a command against the one after it. A
// missing block gives an empty vector.
std::vector<std::uint8_t> ModulesBlock(CKernel& kernel)
{
    std::uint32_t length = 0;
    const std::uint8_t* data = kernel.GetBlockPtr_T(CFG_BLOCK_MODULES, &length);
    return data != nullptr ? std::vector<std::uint8_t>(data, data + length) : std::vector<std::uint8_t>{};
}

// Turns the hit group of the kernel's export settings on with every column, the others off.
void ExportHitsOnly(CKernel& kernel)
{
    std::uint8_t* info = kernel.H_GetExportInfo();
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_NE(info, nullptr);
    for (int group = 0; group < 5; ++group)
        for (int word = 0; word < 64; ++word) {
            const std::uint32_t on = group == 0 ? 1 : 0;
            // The settings are 8 bytes followed by five groups of 64 four-byte words, 256 bytes a
            // group. Word 3 of group 0 is at 8 + 12 = 20, and group 1 starts at 264.
            std::memcpy(info + 8 + 256 * group + 4 * word, &on, 4);
        }
}

// A waveform file of two waves whose image has `channels` channels.
void WriteOscFile(const fs::path& path, std::uint32_t channels)
{
    const TAG_MEAS_HEADER header = MeasHeader();
    TAG_SDO_HDR sdo{};
    // Must match the number of waves written below.
    sdo.waveCount = 2;
    const auto image = ChannelImage(channels);
    BinaryFile file(path, BinaryFile::Mode::Create);
    WriteOscHead(file, header, sdo, image);
    // The first wave is on channel 4 and the second on channel 1, counted from zero, so a file of
    // four channels has no channel for its first wave.
    WriteWaves(file, {MakeWave(4, 3, 5000), MakeWave(1, 3, 5001)});
}

class FrameExportsTest : public FrameFilesTest {
protected:
    // Opens file A's configuration in the kernel, as reviewing it would.
    static void OpenInKernel(CKernel& kernel, const fs::path& path)
    {
        BinaryFile file(path, BinaryFile::Mode::Read);
        // Skips both headers, as the kernel is to read the configuration from where the file
        // stands.
        file.seek(kImageOffset);
        ASSERT_EQ(kernel.DoOpenConfigData(&file, 1, 0), 1);
    }
};

// The kernel holds a.qrd with three channels while b.qrd with six is exported. Using the kernel's
// channels would lose the hit on channel 4, and loading b.qrd's into the kernel would change its
// block, so the two halves of the test catch both mistakes.
TEST_F(FrameExportsTest, ExportDataUsesTheChannelsOfTheExportedFileAndLeavesTheKernelsConfiguration)
{
    TempDir::WriteAll(home / "a.qrd", DataFile(3, {}));
    // Channels 0 and 4 exist in b.qrd (6 channels) but 4 not in a.qrd; channel 6 in neither.
    // Channel 4 of b.qrd is a radio module's.
    TempDir::WriteAll(home / "b.qrd", DataFile(6, {0, 4, 6}, 0, 4));
    // Taken in order: the data file to export, then the output.
    chooser.picks = {home / "b.qrd", home / "b_AE.txt"};
    RunProgram([&](CMainApp& app, CMainFrame& frame, CMainMenu& menu) {
        CKernel& kernel = app.Kernel();
        OpenInKernel(kernel, home / "a.qrd");
        ASSERT_EQ(kernel.H_GetMaxChannel(), 3u);
        const std::vector<std::uint8_t> before = ModulesBlock(kernel);
        // Makes sure there is something to compare, as two empty blocks would be equal as well.
        ASSERT_EQ(before.size(), 3u * CHANNEL_CFG_SIZE);
        ExportHitsOnly(kernel);
        Trigger(menu, main_cmd::ExportData);
        EXPECT_EQ(frame.statusBar()->currentMessage(), "Export finished: b_AE.txt");
        EXPECT_EQ(kernel.H_GetMaxChannel(), 3u);
        EXPECT_TRUE(ModulesBlock(kernel) == before) << "the kernel keeps a.qrd's channels";
    });
    ASSERT_TRUE(fs::exists(home / "b_AE.txt"));
    const auto lines = ExportLines(TempDir::ReadAll(home / "b_AE.txt"));
    ASSERT_EQ(lines.size(), 4u + 1u + 2u) << "labels, titles, the hits on channels 0 and 4";
    EXPECT_EQ(lines[0], (std::vector<std::string>{"Object name:", "Vessel 7"}));
    // Row 4 holds the column titles after the four label lines, and the hits follow from row 5.
    EXPECT_EQ(lines[4][4], "Channel number");
    // Channels are printed counting from one: channel 0 ends in 01, and channel 4 below in 05 with
    // its radio module's mark after it.
    EXPECT_EQ(lines[5][4].substr(lines[5][4].size() - 2), "01");
    EXPECT_EQ(lines[6][4].substr(lines[6][4].size() - 7), "05[R03]");
    EXPECT_EQ(lines[6][6], "100");
}

// The same path is picked as input and output. The operator even agrees to replace the file, yet
// the export is refused with a message naming it, and the bytes on disk must be unchanged.
TEST_F(FrameExportsTest, ExportDataRefusesToWriteOverItsOwnSource)
{
    const auto source = DataFile(4, {0, 1});
    TempDir::WriteAll(home / "b.qrd", source);
    chooser.picks = {home / "b.qrd", home / "b.qrd"};
    RunProgram([&](CMainApp& app, CMainFrame&, CMainMenu& menu) {
        ExportHitsOnly(app.Kernel());
        // Prompts are counted from here, so anything asked while the program started is left out.
        const std::size_t before = prompt.count();
        prompt.queueAnswer(plat::IDYES);  // replace the existing file
        Trigger(menu, main_cmd::ExportData);
        const auto asked = AskedSince(before);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_NE(asked[0].find("exist"), std::string::npos);
        EXPECT_NE(asked[1].find((home / "b.qrd").string()), std::string::npos) << asked[1];
    });
    EXPECT_EQ(TempDir::ReadAll(home / "b.qrd"), source);
}

TEST_F(FrameExportsTest, CancellingTheExportInItsProgressDialogStopsItAndFreesTheFrame)
{
    TempDir::WriteAll(home / "b.qrd", DataFile(4, {0, 1, 2, 3}));
    chooser.picks = {home / "b.qrd", home / "b_AE.txt"};
    RunProgram([&](CMainApp& app, CMainFrame& frame, CMainMenu& menu) {
        ExportHitsOnly(app.Kernel());
        const std::size_t before = prompt.count();
        prompt.queueAnswer(plat::IDYES);  // "Terminate operation?"
        // The operator presses Escape in the progress dialog as soon as it shows.
        QTimer watch;
        // With an interval of zero the timer fires whenever events are served. Trigger returns
        // only after the export has ended, so this is the way to act while it runs.
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<CLoadProgressDlg*>(widget);
                // The dialog can still be visible on later ticks; without the check for a
                // cancelled one, it would be cancelled again and could ask a second time.
                if (progress != nullptr && progress->isVisible() && !progress->IsCancelled()) {
                    EXPECT_FALSE(frame.isEnabled()) << "no other command while the export runs";
                    progress->onCancel();
                }
            }
        });
        watch.start();
        Trigger(menu, main_cmd::ExportData);
        watch.stop();
        const auto asked = prompt.questions();
        // Exactly one question since the start: neither a second confirmation nor a message that
        // the export finished.
        ASSERT_EQ(asked.size(), before + 1);
        EXPECT_EQ(asked.back().text, "Terminate operation?");
        EXPECT_EQ(asked.back().caption, "Orvane Zelto") << "the program's title";
        EXPECT_TRUE(frame.isEnabled());
    });
    // The output stays as far as it was written: the labels, the titles, the first hit.
    const auto lines = ExportLines(TempDir::ReadAll(home / "b_AE.txt"));
    EXPECT_EQ(lines.size(), 4u + 1u + 1u);
}

// Several data files chosen at once: the naming question once, then one output per data file.
TEST_F(FrameExportsTest, SeveralDataFilesNamedByTheRuleGiveOneOutputEachWithoutSavePrompts)
{
    TempDir::WriteAll(home / "a.qrd", DataFile(3, {0}));
    // The extension is in capitals, and the file must still count as a data file and be named by
    // the rule, as B_AE.txt.
    TempDir::WriteAll(home / "B.QRD", DataFile(4, {0, 1}));
    TempDir::WriteAll(home / "notes.txt", {'x'});
    // An output of an earlier export is written over without a question.
    TempDir::WriteAll(home / "a_AE.txt", std::vector<std::uint8_t>(5000, 'z'));
    chooser.selections = {{home / "a.qrd", home / "notes.txt", home / "B.QRD"}};
    RunProgram([&](CMainApp& app, CMainFrame&, CMainMenu& menu) {
        ExportHitsOnly(app.Kernel());
        const std::size_t before = prompt.count();
        prompt.queueAnswer(plat::IDNO);  // named by the rule
        Trigger(menu, main_cmd::ExportData);
        const auto asked = prompt.questions();
        ASSERT_EQ(asked.size(), before + 1) << "the naming question alone";
        EXPECT_EQ(asked.back().caption, "Select naming scheme for export files");
        EXPECT_EQ(asked.back().text, "Name files individually (Yes)\nor by wildcard *.qrd -> *_AE.txt (No) ?");
    });
    EXPECT_EQ(chooser.multiple, 1);
    EXPECT_EQ(chooser.shown, 1) << "no save prompt";
    EXPECT_TRUE(fs::equivalent(chooser.multipleStart, home.path())) << "the dialog starts in the data files' folder";
    EXPECT_FALSE(fs::exists(home / "notes_AE.txt")) << "a file of another kind is skipped";
    // The earlier a_AE.txt was 5000 bytes long, so six lines (four labels, the titles and one hit)
    // show that nothing of it is left behind the new text.
    EXPECT_EQ(ExportLines(TempDir::ReadAll(home / "a_AE.txt")).size(), 4u + 1u + 1u);
    EXPECT_EQ(ExportLines(TempDir::ReadAll(home / "B_AE.txt")).size(), 4u + 1u + 2u);
}

// Only one save name is scripted for three files, so the second prompt goes unanswered. That
// cancel must end the whole command: c.qrd is never asked about, and no file named by the rule
// appears.
TEST_F(FrameExportsTest, SeveralDataFilesNamedIndividuallyAskForEachOutputAndCancelEndsTheCommand)
{
    TempDir::WriteAll(home / "a.qrd", DataFile(3, {0}));
    TempDir::WriteAll(home / "b.qrd", DataFile(4, {0, 1}));
    TempDir::WriteAll(home / "c.qrd", DataFile(4, {0, 1, 2}));
    chooser.selections = {{home / "a.qrd", home / "b.qrd", home / "c.qrd"}};
    // The first output under a name of the operator's, the second prompt cancelled.
    chooser.picks = {home / "first.txt"};
    RunProgram([&](CMainApp& app, CMainFrame&, CMainMenu& menu) {
        ExportHitsOnly(app.Kernel());
        prompt.queueAnswer(plat::IDYES);  // named individually
        Trigger(menu, main_cmd::ExportData);
    });
    EXPECT_EQ(chooser.shown, 1 + 2) << "the files, then a save prompt for a and for b";
    EXPECT_EQ(ExportLines(TempDir::ReadAll(home / "first.txt")).size(), 4u + 1u + 1u);
    for (const char* name : {"a_AE.txt", "b_AE.txt", "c_AE.txt"})
        EXPECT_FALSE(fs::exists(home / name)) << name;
}

// The counterpart of the two tests above: with a single file there is nothing to choose between,
// so the save prompt comes at once.
TEST_F(FrameExportsTest, OneDataFileChosenAsksNoNamingQuestion)
{
    TempDir::WriteAll(home / "a.qrd", DataFile(3, {0}));
    chooser.selections = {{home / "a.qrd"}};
    chooser.picks = {home / "a_AE.txt"};
    RunProgram([&](CMainApp& app, CMainFrame&, CMainMenu& menu) {
        ExportHitsOnly(app.Kernel());
        const std::size_t before = prompt.count();
        Trigger(menu, main_cmd::ExportData);
        EXPECT_EQ(prompt.count(), before);
    });
    EXPECT_EQ(chooser.shown, 2) << "the file, then its save prompt";
    EXPECT_TRUE(fs::exists(home / "a_AE.txt"));
}

// Several waveform files chosen at once, in both forms.
TEST_F(FrameExportsTest, SeveralOscFilesGiveOneOutputEachInEitherForm)
{
    WriteOscFile(home / "w1.osc", 6);
    WriteOscFile(home / "w2.osc", 4);
    RunProgram([&](CMainApp&, CMainFrame&, CMainMenu& menu) {
        // Two selections, one for each run of the command below.
        chooser.selections = {{home / "w1.osc", home / "w2.osc"}, {home / "w1.osc", home / "w2.osc"}};
        std::size_t before = prompt.count();
        prompt.queueAnswer(plat::IDYES);  // all waves of a file to one file
        prompt.queueAnswer(plat::IDNO);   // named by the rule
        Trigger(menu, main_cmd::ExportOscData);
        auto asked = AskedSince(before);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0], "All frame OSC to one file (Yes)\nor frames to files (No) ??");
        EXPECT_EQ(asked[1], "Name files individually (Yes)\nor by wildcard *.osc -> *_osc.txt (No) ?");
        EXPECT_EQ(prompt.questions().back().caption, "Select naming scheme for export files");

        // Counted anew, so the second run's questions are not mixed with the first's.
        before = prompt.count();
        prompt.queueAnswer(plat::IDNO);  // a folder of wave files per file
        Trigger(menu, main_cmd::ExportOscData);
        asked = AskedSince(before);
        EXPECT_EQ(asked.size(), 1u) << "the folder form asks no naming question";
    });
    EXPECT_EQ(chooser.multiple, 2);
    EXPECT_EQ(chooser.shown, 2) << "no save prompt";
    // The second wave, on channel 1, is the one looked for, because both files have that channel.
    for (const char* name : {"w1_osc.txt", "w2_osc.txt", "w1/Hdr.txt", "w1/#2.txt", "w2/Hdr.txt", "w2/#2.txt"})
        EXPECT_TRUE(fs::exists(home / name)) << name;
}

TEST_F(FrameExportsTest, ExportOscDataWritesBothFormsWithTheFilesOwnChannels)
{
    WriteOscFile(home / "w.osc", 6);
    RunProgram([&](CMainApp& app, CMainFrame&, CMainMenu& menu) {
        // No configuration is opened here, so the count the kernel started with is the one that
        // must remain after both exports.
        const std::uint32_t channels = app.Kernel().H_GetMaxChannel();
        chooser.picks = {home / "w.osc", home / "w_osc.txt"};
        prompt.queueAnswer(plat::IDYES);  // all waves to one file
        Trigger(menu, main_cmd::ExportOscData);
        // The folder form needs no output name: it writes into a folder called after the file,
        // here "w".
        chooser.picks = {home / "w.osc"};
        prompt.queueAnswer(plat::IDNO);  // a file per wave
        Trigger(menu, main_cmd::ExportOscData);
        EXPECT_EQ(app.Kernel().H_GetMaxChannel(), channels);
    });
    ASSERT_TRUE(fs::exists(home / "w_osc.txt"));
    const auto lines = ExportLines(TempDir::ReadAll(home / "w_osc.txt"));
    // Guards the fixed rows read below.
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0][0], "Object name:      Vessel 7");
    EXPECT_EQ(lines[5][0], "Real number of OSC wave:  2");
    // The first wave's channel (4) named from the file's six channels.
    EXPECT_EQ(lines[8][2].substr(lines[8][2].size() - 2), "05");
    for (const char* name : {"Hdr.txt", "#1.txt", "#2.txt"})
        EXPECT_TRUE(fs::exists(home / "w" / name)) << name;
    const auto wave = ExportLines(TempDir::ReadAll(home / "w" / "#1.txt"));
    // Guards the access to the first row.
    ASSERT_FALSE(wave.empty());
    EXPECT_EQ(wave[0][0], "5e-07");
}

TEST_F(FrameExportsTest, RecoveryShowsItsProgressAndWritesTheCopyWithTheFilesOwnChannels)
{
    // Three channels for the kernel, so a recovery that checked hits against the kernel's
    // configuration would drop the one on channel 4.
    TempDir::WriteAll(home / "a.qrd", DataFile(3, {}));
    // Ten garbage bytes after the first hit; the hit on channel 4 exists only in this file.
    TempDir::WriteAll(home / "damaged.qrd", DataFile(6, {0, 4, 1}, 10));
    chooser.picks = {home / "damaged.qrd", home / "copy.qrd"};
    std::vector<QString> titles;
    bool rendered = false;
    RunProgram([&](CMainApp& app, CMainFrame&, CMainMenu& menu) {
        OpenInKernel(app.Kernel(), home / "a.qrd");
        const std::size_t before = prompt.count();
        prompt.queueAnswer(plat::IDYES);  // create the recovered file
        // Looks at the progress dialog while the scan serves the program's events.
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<CLoadProgressDlg*>(widget);
                if (progress == nullptr || !progress->isVisible())
                    continue;
                // The timer sees the same dialog many times; a title is kept only when it differs
                // from the last one, which leaves one entry for each phase of the run.
                if (titles.empty() || titles.back() != progress->windowTitle())
                    titles.push_back(progress->windowTitle());
                // One picture is enough, taken at the first sight of the visible dialog.
                if (!rendered) {
                    SavePng(*progress, "recovery-progress");
                    rendered = true;
                }
            }
        });
        watch.start();
        Trigger(menu, main_cmd::RecoverDataFile);
        watch.stop();
        const auto asked = AskedSince(before);
        ASSERT_FALSE(asked.empty());
        // The errors are counted in bytes: the ten garbage bytes give 10, not one damaged place.
        EXPECT_EQ(asked[0], "In file " + (home / "damaged.qrd").string() + " errors found: 10!\nCreate recovered file?");
        // Looked for while the program is still running, since the dialog must be gone by the time
        // the command returns.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<CLoadProgressDlg*>(widget);
            EXPECT_TRUE(progress == nullptr || !progress->isVisible()) << "the progress dialog closes with the run";
        }
    });
    EXPECT_TRUE(rendered);
    EXPECT_EQ(titles, (std::vector<QString>{"Search for errors...", "Saving recovered data..."}));
    // Every record kept, the pulses sum counted again.
    const auto copy = TempDir::ReadAll(home / "copy.qrd");
    // The same file built without garbage is what the recovery should arrive at.
    const auto clean = DataFile(6, {0, 4, 1});
    ASSERT_EQ(copy.size(), clean.size());
    // Compared from the image on, because the headers before it differ on purpose: the source has
    // a pulses sum of 0 and the copy has 3.
    EXPECT_TRUE(std::equal(copy.begin() + kImageOffset, copy.end(), clean.begin() + kImageOffset));
    TAG_MEAS_HEADER header{};
    // The measurement header follows the 96 bytes of the file header.
    std::memcpy(&header, copy.data() + 96, sizeof header);
    EXPECT_EQ(header.pulsesSum, 3);
}

// Recovery over an existing file asks before replacing it, writes the copy whole and, as
// the filter and the joiner do, says that it has finished.
TEST_F(FrameExportsTest, RecoveryOverAnExistingFileSaysWhenItHasFinished)
{
    TempDir::WriteAll(home / "damaged.qrd", DataFile(6, {0, 4, 1}, 10));
    // Filled with a byte pattern of its own, so remains of the old file would show up in the
    // comparison at the end.
    TempDir::WriteAll(home / "copy.qrd", std::vector<std::uint8_t>(700, 0x5A));
    chooser.picks = {home / "damaged.qrd", home / "copy.qrd"};
    std::vector<std::string> asked;
    RunProgram([&](CMainApp&, CMainFrame&, CMainMenu& menu) {
        const std::size_t before = prompt.count();
        prompt.queueAnswer(plat::IDYES); // create the recovered file
        prompt.queueAnswer(plat::IDYES); // replace copy.qrd
        Trigger(menu, main_cmd::RecoverDataFile);
        asked = AskedSince(before);
    });
    // The order is the errors found, the question about replacing the file, and the closing
    // message; answers are queued for the first two only.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NE(asked[1].find((home / "copy.qrd").string()), std::string::npos) << asked[1];
    EXPECT_EQ(asked[2], "Recovery finished: 3 hit records written to " + (home / "copy.qrd").string() + ".");
    const auto copy = TempDir::ReadAll(home / "copy.qrd");
    const auto clean = DataFile(6, {0, 4, 1});
    // The size is checked first, so the comparison below cannot run past the end of the shorter
    // file.
    ASSERT_EQ(copy.size(), clean.size());
    EXPECT_TRUE(std::equal(copy.begin() + kImageOffset, copy.end(), clean.begin() + kImageOffset));
}

} // namespace
