// What the operator reads on the screen reads whole: the sensor labels of a linear location
// window, the entries of the linear scheme dialog's lists, the statistical criterion's
// two-line check box, the lists of the dialogs that fill them as they open, and the tiled
// windows when the page bar comes and goes.
#include "OperatorTest.h"

#include "common/ui/ImageCanvas.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/graphs/CMyWnd.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CLinearSchemeDlg.h"
#include "main/post/criteria/CStatCriterionDlg.h"
#include "LinearSchemeFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

namespace {

namespace fs = std::filesystem;

// A linear group of four sensors a metre apart on the first four channels.
TAG_LOC_GROUP FourSensorLine()
{
    TAG_LOC_GROUP g = loc_test::LinearGroup("Pipe", 0);
    g.SensorCount = 4;
    g.Sensors = {{0, 0, 0, 0, 0x0000FF}, {1, 0, 1000, 0, 0x00FF00}, {2, 0, 2000, 0, 0xFF0000}, {3, 0, 3000, 0, 0x00FFFF}};
    g.LengthMm = 3000;
    return g;
}

// The widths a list box shows its text in.
int TextRoom(QComboBox& box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    return box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width();
}

class ReadsWholeTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4721)); }

    // Location > Open location with the scheme file; the set-up confirmed, or its first
    // group's Details opened first when `details` is set.
    void OpenLocation(const fs::path& lfg, bool details)
    {
        DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [details](QDialog& d) {
            auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
            if (details) {
                QTreeWidget* list = dialog.GroupList();
                list->setCurrentItem(list->topLevelItem(0));
                dialog.item<QPushButton>(CLinearLocSetupDlg::IDC_DETAILS)->click();
            }
            return DialogRunner::pressOk(dialog);
        });
        chooser.picks.push_back(lfg);
        Trigger(main_cmd::OpenLocation);
    }

    // A dialog as the operator sees it: shown, laid out, rendered to a file.
    static void ShowAndRender(QDialog& dialog, const QString& name)
    {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::processEvents();
        SaveRendering(dialog, RenderPath(name));
    }
};

// The sensors of a linear location lie on the X axis's edge of the graph; their labels stand
// above them, whole, inside the graph.
TEST_F(ReadsWholeTest, TheLinearLocationWindowsSensorLabelsLieWholeInTheGraph)
{
    // The channels have their names once the modules are in.
    ASSERT_NO_FATAL_FAILURE(Prepared());
    const fs::path lfg = dir / "line.lfg";
    loc_test::WriteLfg(lfg, {FourSensorLine()});
    ASSERT_NO_FATAL_FAILURE(OpenLocation(lfg, false));
    FrameLocation& location = *host->Location();
    ASSERT_EQ(location.Manager().GroupCount(), 1u) << Questions();
    CLocMapWnd* map = location.GroupWindows(0)->Map();
    ASSERT_NE(map, nullptr);
    map->showNormal();
    map->resize(700, 320);
    QApplication::processEvents();
    CGraphWnd& graph = *map->Graph();
    graph.RepaintNow();
    const QImage shown = graph.canvas().image().copy();
    shown.save(RenderPath("linear-location-graph.png"));
    SaveRendering(*map, RenderPath("linear-location-window.png"));
    // The labels are written in the graph's text colour: in its lowest band, and none in its
    // last rows, where a label centred on a sensor of the edge would be cut by the X axis.
    const COLORREF ink = graph.canvas().SetTextColor(RGB(0, 0, 0));
    graph.canvas().SetTextColor(ink);
    const QColor text = ImageCanvas::toQColor(ink);
    int written = 0, onEdge = 0;
    for (int y = std::max(0, shown.height() - 40); y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y) == text) {
                ++written;
                onEdge += y >= shown.height() - 3 ? 1 : 0;
            }
    EXPECT_GT(written, 20) << "the sensors' labels are written";
    EXPECT_EQ(onEdge, 0) << "a sensor label is cut by the graph's lower edge";
}

// The linear scheme dialog's lists show their longest entries whole, as the operator meets the
// dialog: opened by the set-up's Details, it fills its lists as it shows.
TEST_F(ReadsWholeTest, TheLinearSchemeDialogsListsShowTheirEntriesWhole)
{
    ASSERT_NO_FATAL_FAILURE(Prepared());
    const fs::path lfg = dir / "line.lfg";
    loc_test::WriteLfg(lfg, {FourSensorLine()});
    std::vector<std::string> cut;
    int lists = 0;
    const bool shown = WhileShown(
        "CLinearSchemeDlg",
        [&](QWidget& d) {
            // The layout's own request, which the running dialog serves, comes first.
            QApplication::processEvents();
            SaveRendering(d, RenderPath("linear-scheme-dialog.png"));
            for (QComboBox* box : d.findChildren<QComboBox*>()) {
                if (!box->isVisible() || box->count() == 0)
                    continue;
                ++lists;
                const QFontMetrics metrics(box->font());
                for (int i = 0; i < box->count(); ++i)
                    if (metrics.horizontalAdvance(box->itemText(i)) > TextRoom(*box))
                        cut.push_back(box->itemText(i).toStdString());
            }
            DialogRunner::pressCancel(static_cast<QDialog&>(d));
        },
        [&] { OpenLocation(lfg, true); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(lists, 3);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

// A dialog the operator opens from the menu, whose lists get their entries as it opens (its
// init step runs as it shows, after Qt laid it out with its lists empty): what comes first,
// the command, the dialog and how many lists with entries it shows.
struct FilledListsCase {
    enum class Before { Nothing, Prepared, LocationOpen };
    const char* name;
    Before before;
    int command;
    const char* dialog;
    int lists;
};

void PrintTo(const FilledListsCase& c, std::ostream* os) { *os << c.name; }

class ListsFilledAsTheDialogOpensTest : public ReadsWholeTest,
                                        public ::testing::WithParamInterface<FilledListsCase> {};

// Each list shows its widest entry whole in the box the operator sees, as the program runs
// the dialog (no script: its own event loop, the init step as it shows).
TEST_P(ListsFilledAsTheDialogOpensTest, ShowTheirWidestEntriesWhole)
{
    const FilledListsCase& c = GetParam();
    if (c.before != FilledListsCase::Before::Nothing)
        ASSERT_NO_FATAL_FAILURE(Prepared());
    if (c.before == FilledListsCase::Before::LocationOpen) {
        const fs::path lfg = dir / "line.lfg";
        loc_test::WriteLfg(lfg, {FourSensorLine()});
        ASSERT_NO_FATAL_FAILURE(OpenLocation(lfg, false));
        ASSERT_EQ(host->Location()->Manager().GroupCount(), 1u) << Questions();
    }
    std::vector<std::string> cut;
    int lists = 0;
    const bool shown = WhileShown(
        c.dialog,
        [&](QWidget& d) {
            // The layout's own request, which the running dialog serves, comes first.
            QApplication::processEvents();
            SaveRendering(d, RenderPath(QStringLiteral("lists-filled-as-opened-%1.png").arg(c.name)));
            for (QComboBox* box : d.findChildren<QComboBox*>()) {
                if (!box->isVisible() || box->count() == 0)
                    continue;
                ++lists;
                const QFontMetrics metrics(box->font());
                QString widest;
                for (int i = 0; i < box->count(); ++i)
                    if (metrics.horizontalAdvance(box->itemText(i)) > metrics.horizontalAdvance(widest))
                        widest = box->itemText(i);
                const int need = metrics.horizontalAdvance(widest);
                if (need > TextRoom(*box))
                    cut.push_back(widest.toStdString() + " (" + std::to_string(need) + " px in " +
                                  std::to_string(TextRoom(*box)) + ")");
            }
            DialogRunner::pressCancel(static_cast<QDialog&>(d));
        },
        [&] { Trigger(c.command); });
    ASSERT_TRUE(shown) << Questions();
    EXPECT_EQ(lists, c.lists);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ListsFilledAsTheDialogOpensTest,
    ::testing::Values(
        // The group's type and page, and the group to copy from.
        FilledListsCase{"LocationSetUp", FilledListsCase::Before::LocationOpen, main_cmd::EditLocation,
                        "CLinearLocSetupDlg", 3},
        // The number of waveforms to record.
        FilledListsCase{"MeasurementDetails", FilledListsCase::Before::Nothing, main_cmd::NewMeasurement,
                        "CMeasDetailsDlg", 1},
        // The two channels of the pair, by their names.
        FilledListsCase{"VelocityScheme", FilledListsCase::Before::Prepared, main_cmd::NewVelocity, "CVelocityDlg",
                        2},
        // What the second channel list holds, and the testing profile.
        FilledListsCase{"CalibrationOptions", FilledListsCase::Before::Prepared, main_cmd::NewCalibration,
                        "CCalibrOptionsDlg", 2},
        // The X and Y parameters and the statistic.
        FilledListsCase{"StatisticalCriterion", FilledListsCase::Before::Nothing, main_cmd::StatisticCriterion,
                        "CStatCriterionDlg", 3},
        // The axes' parameters of a dependence and the histogram's kind and axes.
        FilledListsCase{"WindowsManager", FilledListsCase::Before::Nothing, main_cmd::WindowsManager, "CWindowsMan",
                        6}),
    [](const ::testing::TestParamInfo<FilledListsCase>& info) { return std::string(info.param.name); });

// The statistical criterion's "Separate" box shows both lines of its text whole.
TEST_F(ReadsWholeTest, TheStatisticalCriterionsSeparateBoxShowsItsTextWhole)
{
    QSize box, needs;
    QString text;
    DialogRunner::ScopedScript dialog("CStatCriterionDlg", [&](QDialog& d) {
        ShowAndRender(d, "statistical-criterion.png");
        auto* separate = static_cast<CStatCriterionDlg&>(d).item<QCheckBox>(CStatCriterionDlg::IDC_SEPARATE);
        box = separate->size();
        needs = separate->sizeHint();
        text = separate->text();
        return DialogRunner::pressCancel(d);
    });
    Trigger(main_cmd::StatisticCriterion);
    EXPECT_GE(box.width(), needs.width()) << text.toStdString();
    EXPECT_GE(box.height(), needs.height()) << text.toStdString();
}

// Tiled windows stay tiles when the page bar takes its row from the window area: none covers
// another, none reaches past the area.
TEST_F(ReadsWholeTest, TiledWindowsStayTilesWhenThePageBarShows)
{
    for (int type : {4, 5, 6, 8, 10, 20})
        frame->ToggleGraphWindow(type, 1);
    Trigger(main_cmd::Tile);
    QApplication::processEvents();
    Trigger(main_cmd::PageBar);
    QApplication::processEvents();
    QTest::qWait(100);
    QMdiArea& area = frame->MdiArea();
    const QRect inside = area.viewport()->rect();
    std::vector<QRect> tiles;
    for (CMyWnd* window : frame->Windows())
        if (window->isVisible())
            tiles.push_back(window->geometry());
    SaveRendering(*frame, RenderPath("tiled-with-page-bar.png"));
    ASSERT_EQ(tiles.size(), 6u);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_TRUE(inside.contains(tiles[i])) << "window " << i << " reaches past the window area";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(tiles[i].intersects(tiles[j])) << "windows " << j << " and " << i << " cover each other";
    }

    // The page bar hidden again: the tiles take the whole area back.
    Trigger(main_cmd::PageBar);
    QApplication::processEvents();
    QTest::qWait(100);
    QRect covered;
    for (CMyWnd* window : frame->Windows())
        if (window->isVisible())
            covered |= window->geometry();
    const QRect whole = area.viewport()->rect();
    EXPECT_GT(whole.height(), inside.height());
    EXPECT_EQ(covered.bottom(), whole.bottom()) << "the tiles leave the area's lower part empty";
    EXPECT_TRUE(whole.contains(covered));
}

} // namespace
