/*
 * Exercises the three header dialogs as an operator would: typing, clicking, pressing OK or
 * Cancel, then looking at the widgets, the dialog's fields and the bytes on disk. DataHeader works
 * on a small real file, because saving writes into it, while OscHeader hands the dialog a list of
 * waves in memory. In each test the fields are set first, initDialog then fills the widgets, and
 * results are read after the action. A scripted prompt answers the questions and counts them. The
 * dialogs are put on screen and pictured when a display is there.
 */
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/datafiles/ui/CHardInfoDlg.h"
#include "main/frame/files/COscHeaderDlg.h"

#include "WaveFileFixture.h"
#include "common/TagMeasHeader.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include "SaveRendering.h"

namespace {

// Without a display the tests still run, on dialogs that are never shown, and save no pictures.
bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

void Show(QDialog& dialog)
{
    if (!HasDisplay())
        return;
    dialog.show();
    // A failed ASSERT leaves this helper alone: the failure is recorded, but the calling test
    // carries on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

// Reads the whole file unchanged; one that can't be opened gives an empty vector.
std::vector<char> Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The header both fixtures start from. It is zeroed first, so whatever isn't set here stays 0 and
// the names end in a zero byte.
TAG_MEAS_HEADER RecordedHeader()
{
    TAG_MEAS_HEADER h{};
    h.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
    std::strcpy(h.objectName, "Tank 4");
    std::strcpy(h.operatorName, "Ann");
    std::strcpy(h.dataFileName, "/recorded/Tank#04.qrd");
    std::strcpy(h.oscFileName, "/recorded/Tank#04.osc");
    h.startTime = 1700000000;
    h.stopTime = 1700003600;
    // Half a second, which the dialog shows as 0.5.
    h.averagingUs = 500000;
    h.stopReason = MEAS_STOP_COUNTS;
    h.pulsesSum = 1234;
    h.noOscData = 1;
    h.stopAtTime = 1;
    h.maxTimeHours = 2;
    return h;
}

// A file of three parts, namely 96 filler bytes, the measurement header and 17 bytes standing for
// the rest, with a dialog prepared for it. The dialog takes the address of prompt, so prompt is
// declared before it.
struct DataHeader : testing::Test {
    TempDir dir;
    std::filesystem::path path = dir.path() / "Tank#04.qrd";
    plat::ScriptedPrompt prompt;
    CFileHeaderDlg dialog{sorvikStrings(), &prompt};
    TAG_MEAS_HEADER header = RecordedHeader();

    void SetUp() override
    {
        BinaryFile file(path, BinaryFile::Mode::Create);
        // The filler is recognizable rather than zero, so a write to the wrong place would show up
        // when the bytes are compared.
        std::vector<char> head(96, 'F');
        file.write(head.data(), head.size());
        file.write(&header, sizeof header);
        file.write("image and records", 17);
        dialog.SetHeader(header);
        dialog.m_strPath = path.string();
        // The same sum as the three writes above; it has to change along with them.
        dialog.m_nFileSize = 96 + sizeof header + 17;
    }
    QPlainTextEdit* info(int id) { return dialog.item<QPlainTextEdit>(id); }
};

TEST_F(DataHeader, ShowsTheRecordedHeader)
{
    // The mode and the texts have to be in place before initDialog, which sets up the widgets from
    // them.
    dialog.m_bViewOnly = 1;
    dialog.m_strHardInfo = "Orvane Zelto\r\nkernel\r\n";
    dialog.initDialog();
    Show(dialog);
    EXPECT_EQ(dialog.itemText(CFileHeaderDlg::IDC_STOP_REASON), "Counts number exceeded");
    EXPECT_EQ(dialog.itemText(CFileHeaderDlg::IDC_PULSES), "1234");
    EXPECT_EQ(dialog.itemText(CFileHeaderDlg::IDC_AVERAGE), "0.5");
    EXPECT_EQ(dialog.itemText(CFileHeaderDlg::IDC_OSC_WAVES), "0");
    EXPECT_EQ(dialog.itemText(CFileHeaderDlg::IDC_ORIGIN), "Source data file");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "File header - " + path.string());
    EXPECT_FALSE(dialog.item(CFileHeaderDlg::IDC_OPEN_OSC)->isEnabled());
    EXPECT_TRUE(dialog.item(CHeaderDlgBase::IDC_HARD_DETAILS)->isEnabled());
    EXPECT_TRUE(dialog.item(CHeaderDlgBase::IDC_SAVE)->isEnabled());
    EXPECT_EQ(info(CHeaderDlgBase::IDC_OBJECT)->toPlainText(), "Tank 4");
    if (HasDisplay())
        dialog.grab().save(RenderPath("measure-file-header.png"));
}

TEST_F(DataHeader, SaveChangesOnlyTheGeneralInformationOfTheHeader)
{
    dialog.m_bViewOnly = 1;
    dialog.initDialog();
    Show(dialog);
    const auto before = Bytes(path);
    info(CHeaderDlgBase::IDC_OPERATOR)->setFocus();
    // Typing starts at the cursor, so it is moved behind "Ann" first to get "Ann B".
    info(CHeaderDlgBase::IDC_OPERATOR)->moveCursor(QTextCursor::End);
    QTest::keyClicks(info(CHeaderDlgBase::IDC_OPERATOR), " B");
    QTest::mouseClick(dialog.item<QPushButton>(CHeaderDlgBase::IDC_SAVE), Qt::LeftButton);
    const auto after = Bytes(path);
    ASSERT_EQ(after.size(), before.size());
    const std::size_t fieldStart = 96 + offsetof(TAG_MEAS_HEADER, operatorName);
    for (std::size_t i = 0; i < after.size(); ++i) {
        // The general information runs from objectName up to, but not including, dataSource. Bytes
        // in that range may change; the file header, the rest of the measurement header and the
        // data behind it must not.
        const bool inGeneralInfo = i >= 96 + offsetof(TAG_MEAS_HEADER, objectName) &&
                                   i < 96 + offsetof(TAG_MEAS_HEADER, dataSource);
        if (!inGeneralInfo) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    // Reads up to the zero byte that ends the saved name.
    EXPECT_EQ(std::string(&after[fieldStart]), "Ann B");
    // Saved: OK asks nothing.
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(DataHeader, AnEditLeftUnsavedIsAskedAboutAndCancelWritesNothing)
{
    dialog.m_bViewOnly = 1;
    dialog.initDialog();
    Show(dialog);
    const auto before = Bytes(path);
    QTest::keyClicks(info(CHeaderDlgBase::IDC_COMMENT), "leak at the weld");
    // The answer must be queued before OK is pressed, because the question comes up during that
    // call.
    prompt.queueAnswer(plat::IDCANCEL);
    // A result of 0 means the dialog stayed open: Cancel in the question returns to the edit, and
    // the dialog itself is left by its own Cancel below.
    EXPECT_EQ(DialogRunner::pressOk(dialog), 0);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "File header was modified.\nDo you want to save it?");
    EXPECT_EQ(DialogRunner::pressCancel(dialog), plat::IDCANCEL);
    EXPECT_EQ(Bytes(path), before);
}

TEST_F(DataHeader, OpeningLocksTheGeneralInformationAndReturnsTheOptions)
{
    dialog.m_bViewOnly = 0;
    // Set and then left alone, to check that an option nobody touches comes back as it was, while
    // the gain option is changed by a click.
    dialog.m_bShowThreshWnd = 1;
    dialog.initDialog();
    Show(dialog);
    EXPECT_TRUE(info(CHeaderDlgBase::IDC_OBJECT)->isReadOnly());
    EXPECT_FALSE(dialog.item(CHeaderDlgBase::IDC_SAVE)->isEnabled());
    EXPECT_FALSE(dialog.item(CHeaderDlgBase::IDC_HARD_DETAILS)->isEnabled());
    auto* average = dialog.item<QLineEdit>(CFileHeaderDlg::IDC_AVERAGE);
    average->setText("0.25");
    QTest::mouseClick(dialog.item<QCheckBox>(CFileHeaderDlg::IDC_GAIN_WND), Qt::LeftButton);
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
    // The typed text reaches the field as a number, in seconds, once OK is accepted.
    EXPECT_FLOAT_EQ(dialog.m_fAverage, 0.25f);
    EXPECT_EQ(dialog.m_bShowThreshWnd, 1);
    EXPECT_EQ(dialog.m_bShowGainWnd, 1);
}

TEST_F(DataHeader, AReadOnlyAverageOutsideItsRangeStillOpensTheFile)
{
    header.averagingUs = 0;
    // SetUp has already passed the header with 500000, so the changed one has to be handed over
    // again.
    dialog.SetHeader(header);
    dialog.m_bViewOnly = 1;
    dialog.initDialog();
    EXPECT_EQ(dialog.itemText(CFileHeaderDlg::IDC_AVERAGE), "0");
    // The value can't be edited in this mode, so a 0 that would be refused as input must not keep
    // OK from closing the dialog.
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(DataHeader, AMixedScrollStateBecomesAllScrollingOnTheFirstClick)
{
    // 2 stands for windows that partly scroll, which the box shows as partially checked.
    dialog.m_nScroll = 2;
    dialog.initDialog();
    Show(dialog);
    auto* scroll = dialog.item<QCheckBox>(CFileHeaderDlg::IDC_SCROLL);
    EXPECT_EQ(scroll->checkState(), Qt::PartiallyChecked);
    QTest::mouseClick(scroll, Qt::LeftButton);
    // The field follows the click itself; no OK is needed.
    EXPECT_EQ(dialog.m_nScroll, 1);
    EXPECT_EQ(scroll->checkState(), Qt::Checked);
}

TEST(HardInfoDlg, ShowsLinesReadOnly)
{
    CHardInfoDlg dialog(sorvikStrings());
    dialog.m_strText = "Orvane Zelto Version 5.04\r\nAE Kernel dll-module build of Jan 1 2026\r\nDevice 1\r\n";
    dialog.initDialog();
    Show(dialog);
    auto* edit = dialog.item<QPlainTextEdit>(CHardInfoDlg::IDC_TEXT);
    EXPECT_TRUE(edit->isReadOnly());
    // Three lines that each end in a line break make four blocks, the last one empty.
    EXPECT_EQ(edit->document()->blockCount(), 4);
    EXPECT_EQ(edit->textCursor().position(), 0);
    EXPECT_EQ(dialog.windowTitle(), "System hardware and software details");
    if (HasDisplay())
        dialog.grab().save(RenderPath("measure-hard-info.png"));
}

// An oscillogram header with as many waves as a test asks for. The dialog receives a pointer to
// waves, so the vector must live as long as the dialog uses it.
struct OscHeader : testing::Test {
    plat::ScriptedPrompt prompt;
    COscHeaderDlg dialog{sorvikStrings(), &prompt};
    std::vector<TAG_SDO_WAVE> waves;

    void open(std::size_t count)
    {
        // Channels run through 0 to 3 and the waves lie one second apart, so row contents can be
        // computed from the wave's index.
        for (std::size_t i = 0; i < count; ++i)
            waves.push_back(MakeWave(static_cast<std::int32_t>(i % 4), 1024, 1700000000 + static_cast<std::uint32_t>(i)));
        dialog.SetHeader(RecordedHeader());
        dialog.m_nChannels = 4;
        dialog.m_bLockInfo = 1;
        dialog.SetWaveCount(static_cast<std::uint32_t>(waves.size()));
        dialog.SetWaveData(&waves);
        dialog.m_strPath = "/recorded/Tank#04.osc";
    }
    QTableWidget* list() { return dialog.item<QTableWidget>(COscHeaderDlg::IDC_LIST); }
};

TEST_F(OscHeader, PagesTheWaves)
{
    open(250);
    dialog.initDialog();
    Show(dialog);
    // At 100 rows a page, 250 waves fill pages of 100, 100 and 50.
    EXPECT_EQ(dialog.Pages(), 3u);
    EXPECT_EQ(dialog.RowsShown(), 100);
    EXPECT_FALSE(dialog.item(COscHeaderDlg::IDC_PREV)->isEnabled());
    QTest::mouseClick(dialog.item<QPushButton>(COscHeaderDlg::IDC_NEXT), Qt::LeftButton);
    EXPECT_EQ(dialog.RowsShown(), 100);
    QTest::mouseClick(dialog.item<QPushButton>(COscHeaderDlg::IDC_NEXT), Qt::LeftButton);
    EXPECT_EQ(dialog.RowsShown(), 50);
    // Turning the page makes its first wave current: 2 * 100 + 1 = 201.
    EXPECT_EQ(dialog.m_nCurWave, 201u);
    EXPECT_FALSE(dialog.item(COscHeaderDlg::IDC_NEXT)->isEnabled());
    EXPECT_EQ(list()->item(0, 0)->text(), "201");
    // Wave 201 has index 200, and 200 % 4 is channel 0, which is shown counting from 1.
    EXPECT_EQ(list()->item(0, 2)->text(), "1");
    EXPECT_EQ(list()->item(0, 5)->text(), "1024");
    EXPECT_EQ(list()->item(0, 8)->text(), "async.");
    EXPECT_EQ(dialog.itemText(COscHeaderDlg::IDC_MAX_HOURS), "2");
    EXPECT_EQ(dialog.itemText(COscHeaderDlg::IDC_DATA_NAME), "/recorded/Tank#04.qrd");
    // Double-clicking wave 245 makes it current with the spin on its row.
    emit list()->cellDoubleClicked(44, 0);
    EXPECT_EQ(dialog.m_nCurWave, 245u);
    EXPECT_EQ(dialog.item<QSpinBox>(COscHeaderDlg::IDC_SPIN)->value(), 44);
    if (HasDisplay())
        dialog.grab().save(RenderPath("measure-osc-header.png"));
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
}

TEST_F(OscHeader, AWaveWithAnInvalidChannelEndsTheList)
{
    open(250);
    // Valid channels are 0 to 3 with m_nChannels at 4, so 4 is the first invalid one. Index 129 is
    // wave 130, which leaves 129 waves before it.
    waves[129].channel = 4;  // row 30 of page 2
    dialog.initDialog();
    Show(dialog);
    QTest::mouseClick(dialog.item<QPushButton>(COscHeaderDlg::IDC_NEXT), Qt::LeftButton);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text,
              "Wave with invalid channel number found in OSC file. Only valid wave will be processed.");
    EXPECT_EQ(dialog.Waves(), 129u);
    // The list has become shorter, 129 waves on two pages, and the dialog is back on its first
    // page instead of the one asked for.
    EXPECT_EQ(dialog.Page(), 0u);
    EXPECT_EQ(dialog.Pages(), 2u);
    EXPECT_EQ(dialog.itemText(COscHeaderDlg::IDC_WAVES), "129");
    EXPECT_EQ(dialog.item<QComboBox>(COscHeaderDlg::IDC_PAGE_LIST)->count(), 2);
}

TEST_F(OscHeader, NoWavesDisableOk)
{
    open(0);
    dialog.initDialog();
    // An empty list still counts as one page, without rows.
    EXPECT_EQ(dialog.Pages(), 1u);
    EXPECT_EQ(dialog.RowsShown(), 0);
    // Id 1 is the OK button.
    EXPECT_FALSE(dialog.item(1)->isEnabled());
    EXPECT_EQ(dialog.itemText(COscHeaderDlg::IDC_CUR_WAVE), "");
}

TEST_F(OscHeader, SortsAndCopiesRows)
{
    open(8);
    // The one value that differs from 1024, so its row shows the sort order: at the top after the
    // first click, in the last of the 8 rows after the second.
    waves[3].samples = 10;
    dialog.initDialog();
    Show(dialog);
    emit list()->horizontalHeader()->sectionClicked(5);
    EXPECT_EQ(list()->item(0, 5)->text(), "10");
    emit list()->horizontalHeader()->sectionClicked(5);
    EXPECT_EQ(list()->item(7, 5)->text(), "10");
    list()->clearSelection();
    list()->selectRow(2);
    const std::string copied = dialog.SelectedRowsText();
    // One selected row gives one line: 11 TABs in all, closed by CR LF.
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\t'), 11);
    EXPECT_EQ(copied.substr(copied.size() - 2), "\r\n");
}

} // namespace
