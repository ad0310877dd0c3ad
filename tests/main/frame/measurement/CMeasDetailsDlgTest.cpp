/*
 * Drives the measurement details dialog through its own widgets and checks what it shows, what it
 * refuses and what it stores. The fixture sets folders and counters before initDialog runs, so a
 * test that needs other starting values changes dialog.details first and calls open() afterwards.
 * Input arrives as key presses, clicks or combo edits, and pressOk closes the round with 1 for
 * accepted or 0 for refused. Refusals are read back from the scripted prompt, and accepted values
 * from dialog.details. One test fills MeasDetails straight from a header, with no dialog.
 */
#include "main/frame/measurement/CMeasDetailsDlg.h"

#include "TempDir.h"
#include "common/TagMeasHeader.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "SaveRendering.h"

namespace {

// The dialog keeps the prompt's address, so prompt is declared before it: members are built in
// order and destroyed in reverse, and the prompt outlives the dialog.
struct DetailsDialog : testing::Test {
    TempDir dir;
    plat::ScriptedPrompt prompt;
    CMeasDetailsDlg dialog{sorvikStrings(), &prompt};

    // Leaves the dialog uninitialised, so that a test can still change its details before open().
    // Both folders are the same, which puts data and waveforms on one drive unless a test moves
    // one of them.
    void SetUp() override
    {
        dialog.dataFolder = dir.path();
        dialog.oscFolder = dir.path();
        dialog.counters.BaseDataName = "Tank";
        dialog.counters.BaseSDOName = "Tank";
        dialog.counters.NumDataFile = 7;
        dialog.counters.NumSDOFile = 7;
    }
    void open()
    {
        dialog.initDialog();
        // Without a display the window is never shown and events go straight to the widgets. A
        // failed assertion here leaves only open(), so the test body still runs on after it.
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        }
    }
    QLineEdit* edit(int id) { return dialog.item<QLineEdit>(id); }
    // Clears the old text first, since key clicks add to what is there. The field must be enabled,
    // because a disabled widget takes no key presses.
    void type(int id, const QString& text)
    {
        edit(id)->clear();
        QTest::keyClicks(edit(id), text);
    }
    QComboBox* waves() { return dialog.item<QComboBox>(CMeasDetailsDlg::IDC_WAVES); }
};

TEST_F(DetailsDialog, AnEmptyObjectIsUnnamedAndTheNamesComeFromTheCounters)
{
    open();
    EXPECT_EQ(dialog.windowTitle(), "Measurement details");
    EXPECT_EQ(dialog.itemText(CMeasDetailsDlg::IDC_OBJECT), "Unnamed object");
    EXPECT_EQ(dialog.itemText(CMeasDetailsDlg::IDC_OPERATOR), "Unknown operator");
    EXPECT_EQ(dialog.itemText(CMeasDetailsDlg::IDC_REFERENCE), "Unspecified");
    EXPECT_EQ(dialog.itemText(CMeasDetailsDlg::IDC_DATA_NAME), "Tank#07.qrd");
    EXPECT_EQ(dialog.itemText(CMeasDetailsDlg::IDC_CFG_NAME), "sorvik.cfg");
    EXPECT_EQ(dialog.itemText(CMeasDetailsDlg::IDC_MAX_HOURS), "1");
    EXPECT_EQ(waves()->currentText(), "100");
    EXPECT_FALSE(dialog.item(CMeasDetailsDlg::IDC_CFG_NAME)->isEnabled());
    EXPECT_NE(dialog.itemText(CMeasDetailsDlg::IDC_DISK_FREE).find("free"), std::string::npos);
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        dialog.grab().save(RenderPath("measure-details.png"));
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
    // OK has filled dialog.details; TakeInto then carries it into the header. The bare name in the
    // field, Tank#07.qrd, comes out there as a full path in the test's folder, and one second of
    // averaging as 1000000 microseconds.
    TAG_MEAS_HEADER header{};
    dialog.details.TakeInto(header, dir.path(), dir.path(), dir.path());
    EXPECT_STREQ(header.objectName, "Unnamed object");
    EXPECT_EQ(header.oscWavesToRecord, 100u);
    EXPECT_EQ(header.averagingUs, 1000000u);
    EXPECT_EQ(std::string(header.dataFileName), (dir.path() / "Tank#07.qrd").string());
}

// The free space is given once per drive (mounted filesystem): two folders of one drive give
// one line, folders on two drives a line each.
TEST_F(DetailsDialog, TheFreeSpaceIsGivenOncePerDrive)
{
    struct Case {
        const char* name;
        std::filesystem::path osc;
        std::size_t lines;
    };
    std::filesystem::create_directories(dir.path() / "waves");
    // On Linux /proc is a mount of its own, so it counts as a second drive without any setup,
    // while the waves subfolder shares its parent's.
    const Case cases[] = {{"one folder", dir.path(), 1},
                          {"another folder of the same drive", dir.path() / "waves", 1},
                          {"a folder of another drive", "/proc", 2}};
    for (const Case& c : cases) {
        dialog.oscFolder = c.osc;
        // Called directly, without open(): the text is worked out anew from the folders as they
        // stand, so each case only has to replace oscFolder.
        dialog.CheckDiskFree(0);
        const std::string shown = dialog.itemText(CMeasDetailsDlg::IDC_DISK_FREE);
        std::size_t lines = 0;
        // Counts the lines by the word each one begins with, and resumes one character past the
        // last hit so that the same one is not found twice.
        for (std::size_t at = shown.find("Drive"); at != std::string::npos; at = shown.find("Drive", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.lines) << c.name << ": " << shown;
    }
}

// A name typed with a folder goes to that folder: the free space shown is its file system's,
// a folder still to be made counting as its nearest existing parent. /proc stands for a file
// system with nothing free, the test's folder for one with room.
TEST_F(DetailsDialog, TheFreeSpaceFollowsTheFolderTypedIntoANameField)
{
    struct Case {
        const char* name;
        const char* data;
        const char* osc;
        std::vector<std::string> lines; // what each drive's line says after "Drive /:"
    };
    // The free megabytes differ from machine to machine, so each line that is not exactly " free
    // 0.0 MB" is reduced to this word before the comparison.
    const std::string room = "room";
    // The data file's drive is expected first, then the waveform file's. In the last case both
    // names lead to the same drive, which leaves a single line.
    const Case cases[] = {
        {"a data file on a full file system", "/proc/sys/none/Tank.qrd", "Tank.osc", {" free 0.0 MB", room}},
        {"a waveform file on a full file system", "Tank.qrd", "/proc/Tank.osc", {room, " free 0.0 MB"}},
        {"a folder still to be made beside the dialog's", "new/Tank.qrd", "new/Tank.osc", {room}},
    };
    open();
    // Waveforms are written, so that their name can be typed.
    dialog.item<QCheckBox>(CMeasDetailsDlg::IDC_NO_OSC)->click();
    ASSERT_TRUE(edit(CMeasDetailsDlg::IDC_OSC_NAME)->isEnabled());
    // One dialog serves all the cases, so both names are typed each time and nothing is left over
    // from the case before.
    for (const Case& c : cases) {
        type(CMeasDetailsDlg::IDC_DATA_NAME, c.data);
        type(CMeasDetailsDlg::IDC_OSC_NAME, c.osc);
        const std::string shown = dialog.itemText(CMeasDetailsDlg::IDC_DISK_FREE);
        std::vector<std::string> lines;
        for (std::size_t at = shown.find("Drive /:"); at != std::string::npos; at = shown.find("Drive /:", at + 1)) {
            // "Drive /:" has 8 characters, so the piece kept starts at the blank before "free".
            const std::size_t from = at + 8;
            // On the last line find may return npos; the length is then still larger than the rest
            // of the text, and substr stops at its end.
            const std::string line = shown.substr(from, shown.find('\n', from) - from);
            lines.push_back(line == " free 0.0 MB" ? line : room);
        }
        EXPECT_EQ(lines, c.lines) << c.name << ": " << shown;
    }
}

TEST_F(DetailsDialog, WavesMustBeAPositiveNumberOrUnlimited)
{
    open();
    // One text that is no number and one number that is not positive: each refused OK puts one
    // question to the prompt, hence the count of two below.
    for (const char* bad : {"abc", "0"}) {
        waves()->setEditText(bad);
        EXPECT_EQ(DialogRunner::pressOk(dialog), 0) << bad;
    }
    ASSERT_EQ(prompt.count(), 2u);
    EXPECT_EQ(prompt.questions()[0].text, "Input Error");
    // Unlimited is the last entry of the list and is stored as -1, so it cannot be confused with a
    // typed 0, which is refused.
    waves()->setCurrentIndex(waves()->count() - 1);
    EXPECT_EQ(waves()->currentText(), "Unlimited");
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
    EXPECT_EQ(dialog.details.waves, -1);
}

TEST_F(DetailsDialog, TheFileSizeLimitStartsAt70KiloBytes)
{
    open();
    QTest::mouseClick(dialog.item<QCheckBox>(CMeasDetailsDlg::IDC_STOP_FILE_SIZE), Qt::LeftButton);
    ASSERT_TRUE(edit(CMeasDetailsDlg::IDC_MAX_FILE_SIZE)->isEnabled());
    // The limit is inclusive: 69 is refused and 70 accepted. The dialog stays usable after a
    // refusal, so the second value goes into the same field.
    type(CMeasDetailsDlg::IDC_MAX_FILE_SIZE, "69");
    EXPECT_EQ(DialogRunner::pressOk(dialog), 0);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_NE(prompt.questions()[0].text.find("70"), std::string::npos);
    type(CMeasDetailsDlg::IDC_MAX_FILE_SIZE, "70");
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
    EXPECT_EQ(dialog.details.maxFileSizeKb, 70u);
}

TEST_F(DetailsDialog, AMeasurementNeedsALimitSwitch)
{
    open();
    // The time limit is on when the dialog opens, so this click switches it off and leaves no
    // limit at all. Switching on the pulse limit is then enough for OK.
    QTest::mouseClick(dialog.item<QCheckBox>(CMeasDetailsDlg::IDC_STOP_TIME), Qt::LeftButton);
    EXPECT_EQ(DialogRunner::pressOk(dialog), 0);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Select measurement type!");
    QTest::mouseClick(dialog.item<QCheckBox>(CMeasDetailsDlg::IDC_STOP_PULSES), Qt::LeftButton);
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
}

TEST_F(DetailsDialog, NotWritingDataTakesParametricAndNoiseDataAlong)
{
    // Set before open(), so that the size limit starts switched on and the later check proves that
    // the click on noData cleared it.
    dialog.details.stopAt[MeasDetails::FILE_SIZE] = 1;
    open();
    auto* noData = dialog.item<QCheckBox>(CMeasDetailsDlg::IDC_NO_DATA);
    QTest::mouseClick(noData, Qt::LeftButton);
    EXPECT_TRUE(dialog.isItemChecked(CMeasDetailsDlg::IDC_NO_PARAM));
    EXPECT_TRUE(dialog.isItemChecked(CMeasDetailsDlg::IDC_NO_NOISE));
    EXPECT_FALSE(dialog.isItemChecked(CMeasDetailsDlg::IDC_STOP_FILE_SIZE));
    EXPECT_FALSE(dialog.item(CMeasDetailsDlg::IDC_DATA_NAME)->isEnabled());
    QTest::mouseClick(noData, Qt::LeftButton);
    EXPECT_FALSE(dialog.isItemChecked(CMeasDetailsDlg::IDC_NO_PARAM));
    EXPECT_TRUE(dialog.item(CMeasDetailsDlg::IDC_DATA_NAME)->isEnabled());
}

TEST_F(DetailsDialog, TheWavesSwitchDisablesTheComboAtUnlimited)
{
    // The details start with waveforms switched off, so they are switched on before open() for the
    // waveform controls to be in use.
    dialog.details.noOsc = 0;
    open();
    QTest::mouseClick(dialog.item<QCheckBox>(CMeasDetailsDlg::IDC_STOP_WAVES), Qt::LeftButton);
    EXPECT_FALSE(waves()->isEnabled());
    EXPECT_EQ(waves()->currentText(), "Unlimited");
    EXPECT_TRUE(dialog.item(CMeasDetailsDlg::IDC_MAX_WAVES)->isEnabled());
}

TEST(MeasDetails, FillsFromTheHeaderAndKeepsOneSecondWithoutFastAveraging)
{
    TAG_MEAS_HEADER header{};
    header.averagingUs = 250000;
    header.stopAtPulses = 1;
    header.maxPulses = 500;
    header.noDataFile = 0;
    header.noOscData = 1;
    FileCounters counters;
    counters.BaseDataName = "/d/Tank";
    counters.NumDataFile = 3;
    MeasDetails slow;
    // Without fast averaging the header's 250000 microseconds are passed over and one second
    // stays. The second call allows it, and 250000 / 1000000 gives 0.25 seconds.
    slow.FillFrom(header, false, 2, counters);
    EXPECT_FLOAT_EQ(slow.averageSeconds, 1.0f);
    MeasDetails fast;
    fast.FillFrom(header, true, 2, counters);
    EXPECT_FLOAT_EQ(fast.averageSeconds, 0.25f);
    // The header is zeroed and names no file, so the name is built from the counters: base /d/Tank
    // with number 3, padded to two digits. The folder in the base is kept.
    EXPECT_EQ(fast.dataName, "/d/Tank#03.qrd");
    EXPECT_EQ(fast.stopAt[MeasDetails::PULSES], 1);
    EXPECT_EQ(fast.maxPulses, 500u);
    EXPECT_EQ(fast.scroll, 2);
}

} // namespace

namespace {

TEST_F(DetailsDialog, AMixedScrollStateShowsTheThirdStateAndOneClickScrollsAll)
{
    // Scroll value 2 is the mixed state. A three-state check box goes from partly checked to
    // checked on a click, so one click is enough to store 1.
    dialog.details.scroll = 2;
    open();
    auto* scroll = dialog.item<QCheckBox>(CMeasDetailsDlg::IDC_SCROLL);
    EXPECT_EQ(scroll->checkState(), Qt::PartiallyChecked);
    // On the box itself: the check box spans a wide column.
    QTest::mouseClick(scroll, Qt::LeftButton, {}, QPoint(8, scroll->height() / 2));
    EXPECT_EQ(scroll->checkState(), Qt::Checked);
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
    EXPECT_EQ(dialog.details.scroll, 1);
}

} // namespace
