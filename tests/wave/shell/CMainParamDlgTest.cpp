/*
 * Checks the main parameters dialog in its two modes: general, where the page size can be edited
 * and the interval group stays disabled, and file mode, where the page size is disabled and the
 * group opens once an interval statistic is ticked. ParamDlg fills the dialog's public fields,
 * calls initDialog and then plays the operator through Type and Choose. The frequency edits show
 * kilohertz with three decimals while the fields hold hertz, so typed and checked numbers differ
 * by a factor of 1000. Pressing OK gives 1 when the dialog accepts and 0 when it stays open.
 */
#include "wave/shell/table/CMainParamDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/ScriptedPrompt.h"
#include "wave/analysis/KembraStrings.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/table/SpectralIntervalChain.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

using D = CMainParamDlg;

struct ParamDlg {
    // The mode, the columns and the intervals have to be set before initDialog, which brings them
    // into the widgets.
    explicit ParamDlg(bool general)
    {
        for (int c = 0; c < KembraSettings::ColumnCount; ++c)
            columns[c] = KembraSettings::DefaultColumn(c);
        dlg.m_bGeneralMode = general;
        dlg.m_pColumns = columns.data();
        dlg.m_Intervals = KembraSettings::DefaultIntervals();
        dlg.m_nFirstFreq = SpectralIntervalChain::LowestBegin(dlg.m_Intervals);
        EXPECT_TRUE(dlg.initDialog());
    }

    // What the operator types into an edit before the focus leaves it.
    void Type(int id, const std::string& text)
    {
        auto* edit = dlg.item<QLineEdit>(id);
        // setText clears the modified mark and emits no editingFinished, so both are supplied by
        // hand, in this order.
        edit->setText(QString::fromStdString(text));
        edit->setModified(true);
        emit edit->editingFinished();
    }

    void Choose(int id, int index)
    {
        auto* box = dlg.item<QComboBox>(id);
        // Qt emits activated only for a user's choice, so a choice made in code has to send it
        // itself.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Declared before dlg, which receives the address of prompt: members are built in this order
    // and destroyed in reverse, so prompt and columns outlive the dialog.
    plat::ScriptedPrompt prompt;
    std::array<TAG_VIEW_COLUMN, KembraSettings::ColumnCount> columns{};
    D dlg{kembraStrings(), &prompt};
};

TEST(CMainParamDlgTest, TypedPageSizesAreAtLeastTenAndPositive)
{
    ParamDlg p(true);
    EXPECT_EQ(p.dlg.windowTitle().toStdString(), "Adjusting the main parameters");
    // 5 is raised to the lower limit, -250 loses its sign, and 37.9 is cut to 37, not rounded.
    struct Case {
        const char* typed;
        std::uint32_t size;
        const char* shown;
    } cases[] = {{"5", 10, "10"}, {"-250", 250, "250"}, {"37.9", 37, "37"}};
    for (const Case& c : cases) {
        p.Type(D::IDC_PAGE_SIZE, c.typed);
        EXPECT_EQ(p.dlg.m_nPageSize, c.size) << c.typed;
        EXPECT_EQ(p.dlg.itemText(D::IDC_PAGE_SIZE), c.shown) << c.typed;
    }
    // The arrows wrap at both ends: down from 11 reaches the largest size, up from it 10.
    p.Type(D::IDC_PAGE_SIZE, "11");
    p.dlg.OnPageScroll(-1);
    EXPECT_EQ(p.dlg.m_nPageSize, D::kMaxPageSize);
    p.dlg.OnPageScroll(1);
    EXPECT_EQ(p.dlg.m_nPageSize, 10u);
    p.dlg.OnPageScroll(10);
    EXPECT_EQ(p.dlg.m_nPageSize, 20u);
    // OK takes the typed size back even when the edit still holds the text it was given.
    p.dlg.item<QLineEdit>(D::IDC_PAGE_SIZE)->setText("-40");
    EXPECT_EQ(DialogRunner::pressOk(p.dlg), 1);
    EXPECT_EQ(p.dlg.m_nPageSize, 40u);
}

TEST(CMainParamDlgTest, CorrelationBoundsTypedTheWrongWayRoundAreExchanged)
{
    ParamDlg p(true);
    p.dlg.m_nCorrMax = 300000;
    p.dlg.m_nCorrMin = 100000;
    // 50 means 50,000 Hz, below the minimum of 100,000 Hz, so the old minimum becomes the maximum
    // and the typed value the minimum.
    p.Type(D::IDC_CORR_MAX, "50");
    EXPECT_EQ(p.dlg.m_nCorrMax, 100000u);
    EXPECT_EQ(p.dlg.m_nCorrMin, 50000u);
    EXPECT_EQ(p.dlg.itemText(D::IDC_CORR_MAX), "100.000");
    EXPECT_EQ(p.dlg.itemText(D::IDC_CORR_MIN), "50.000");
    // In general mode the interval group stays disabled whatever the columns say.
    EXPECT_FALSE(p.dlg.item(D::IDC_INTERVAL_GROUP)->isEnabled());
    EXPECT_TRUE(p.dlg.item(D::IDC_PAGE_SIZE)->isEnabled());
}

TEST(CMainParamDlgTest, OctaveAndEqualIntervalsFromTheInitialFrequency)
{
    ParamDlg p(false);
    EXPECT_FALSE(p.dlg.item(D::IDC_PAGE_SIZE)->isEnabled());
    EXPECT_FALSE(p.dlg.item(D::IDC_CORR_MAX)->isEnabled());
    // Show one interval statistic so that the interval group is open.
    p.dlg.ColumnList()->item(29)->setCheckState(Qt::Checked);
    ASSERT_TRUE(p.dlg.item(D::IDC_INTERVAL_GROUP)->isEnabled());
    // This is 1 kHz, and each octave doubles it: interval 6 runs from 1000 << 6 = 64,000 Hz to
    // 128,000 Hz.
    p.Type(D::IDC_FIRST_FREQ, "1");
    p.Choose(D::IDC_WIDTH_KIND, SpectralIntervalChain::Octave);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(p.dlg.m_Intervals.begin[i], 1000u << i);
        EXPECT_EQ(p.dlg.m_Intervals.end[i], 2000u << i);
    }
    p.Choose(D::IDC_CURRENT, 6);
    EXPECT_EQ(p.dlg.itemText(D::IDC_UPPER), "128.000");
    EXPECT_EQ(p.dlg.itemText(D::IDC_LOWER), "64.000");
    EXPECT_FALSE(p.dlg.item(D::IDC_WIDTH)->isEnabled());
    p.Choose(D::IDC_WIDTH_KIND, SpectralIntervalChain::Equal);
    EXPECT_TRUE(p.dlg.item(D::IDC_WIDTH)->isEnabled());
    // Each interval starts where the one before it ends: interval 6 begins at 1,000 + 6 × 10,000 =
    // 61,000 Hz and ends at 71,000 Hz.
    p.Type(D::IDC_WIDTH, "10");
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(p.dlg.m_Intervals.begin[i], 1000u + 10000u * static_cast<unsigned>(i));
        EXPECT_EQ(p.dlg.m_Intervals.end[i], 11000u + 10000u * static_cast<unsigned>(i));
    }
    EXPECT_EQ(p.dlg.itemText(D::IDC_UPPER), "71.000");
    EXPECT_EQ(p.dlg.itemText(D::IDC_LOWER), "61.000");
}

TEST(CMainParamDlgTest, ClearingTheSixStatisticsDisablesTheIntervalGroup)
{
    ParamDlg p(false);
    QListWidget* list = p.dlg.ColumnList();
    ASSERT_EQ(list->count(), 42);
    EXPECT_EQ(list->item(35)->text().toStdString(), "SI No1");
    EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsEnabled);
    // Items 29 to 34 are the six statistics; ticking them opens the interval group and the items
    // from 35 on, which stand for the seven intervals.
    for (int k = 29; k < 35; ++k)
        list->item(k)->setCheckState(Qt::Checked);
    EXPECT_TRUE(p.dlg.item(D::IDC_INTERVAL_GROUP)->isEnabled());
    EXPECT_TRUE(list->item(35)->flags() & Qt::ItemIsEnabled);
    for (int k = 29; k < 35; ++k)
        list->item(k)->setCheckState(Qt::Unchecked);
    for (int id : {int{D::IDC_INTERVAL_GROUP}, int{D::IDC_UNCEASING}, int{D::IDC_FREE}, int{D::IDC_COUNT},
                   int{D::IDC_WIDTH_KIND}, int{D::IDC_CURRENT}, int{D::IDC_UPPER}, int{D::IDC_FIRST_FREQ}})
        EXPECT_FALSE(p.dlg.item(id)->isEnabled()) << id;
    for (int i = 35; i < 42; ++i)
        EXPECT_FALSE(list->item(i)->flags() & Qt::ItemIsEnabled) << i;
    EXPECT_FALSE(list->item(28)->flags() & Qt::ItemIsEnabled);
    // OK writes the ticks into the shown bytes of the column records.
    list->item(3)->setCheckState(Qt::Unchecked);
    // Column 29 was ticked and cleared again above, so it too has to come back as not shown.
    ASSERT_EQ(DialogRunner::pressOk(p.dlg), 1);
    EXPECT_EQ(p.columns[3].shown, 0);
    EXPECT_EQ(p.columns[29].shown, 0);
}

TEST(CMainParamDlgTest, UpperEdgeBelowTheLowerEdgeIsRefusedAndKeepsTheDialogOpen)
{
    ParamDlg p(false);
    p.dlg.ColumnList()->item(30)->setCheckState(Qt::Checked);
    p.Choose(D::IDC_WIDTH_KIND, SpectralIntervalChain::Free);
    p.Choose(D::IDC_CURRENT, 1);
    const std::uint32_t lower = p.dlg.m_Intervals.begin[1];
    p.Type(D::IDC_UPPER, "0.5");
    ASSERT_EQ(p.prompt.count(), 1u);
    EXPECT_EQ(p.prompt.questions()[0].text, "Invalid range: max < min.");
    EXPECT_EQ(p.dlg.m_Intervals.begin[1], lower);
    // OK checks the refused edge again, which brings the second message and keeps the dialog open.
    EXPECT_EQ(DialogRunner::pressOk(p.dlg), 0);
    EXPECT_EQ(p.prompt.count(), 2u);
    // A sound upper edge in the unceasing chain lowers the next interval's start with it.
    p.Type(D::IDC_UPPER, "30");
    EXPECT_EQ(p.dlg.m_Intervals.end[1], 30000u);
    EXPECT_EQ(p.dlg.m_Intervals.begin[2], 30000u);
    EXPECT_EQ(DialogRunner::pressOk(p.dlg), 1);
}

TEST(CMainParamDlgTest, RealWidgetsShowTheFileModeDialog)
{
    ParamDlg p(false);
    p.dlg.ColumnList()->item(29)->setCheckState(Qt::Checked);
    p.dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.dlg));
    // A spin click changes the hertz value by its step and the chain follows.
    auto* first = p.dlg.item<QLineEdit>(D::IDC_FIRST_FREQ);
    const std::uint32_t before = p.dlg.m_nFirstFreq;
    p.dlg.OnSpin(D::IDC_FIRST_SPIN, 1000);
    EXPECT_EQ(p.dlg.m_nFirstFreq, before + 1000);
    EXPECT_EQ(p.dlg.m_Intervals.begin[0], before + 1000);
    // The default chain starts at 1,000 Hz, so one step of 1,000 Hz shows as 2.000.
    EXPECT_EQ(first->text().toStdString(), "2.000");
    const QImage shot = p.dlg.grab().toImage();
    shot.save(RenderPath("kembradlg-mainparams.png"));
    EXPECT_GT(shot.width(), 400);
}

} // namespace
