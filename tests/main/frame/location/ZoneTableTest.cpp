// The statistics table of a zonal location group in the operator's main window: made when a
// location file with a zonal group is opened, one sheet per channel, counting the packs the
// engine hands it, shown on screen and drawn for paper.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include "main/frame/app/CTableWnd.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/graphs/CGridCtrl.h"
#include "main/graphs/CGridDlg.h"
#include "main/location/CLocalMan.h"
#include "common/ui/CPrintSetupDlg.h"
#include "main/frame/app/FramePrinting.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/menu/MainCommands.h"
#include "tests/main/frame/MainFrameRun.h"
#include "PdfFile.h"

#include <QListWidget>
#include <QPrinter>

#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QTabBar>

namespace {

using loc_test::ZonalGroup;

namespace fs = std::filesystem;
using Texts = std::vector<std::vector<std::string>>;

constexpr std::uint32_t kChannels = 4;

class ZoneTableTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4545)); }

    // The program started with a location file of the groups given; its first group's table.
    CTableWnd* Open(const std::vector<TAG_LOC_GROUP>& groups)
    {
        const fs::path lfg = dir / "zones.lfg";
        loc_test::WriteLfg(lfg, groups);
        CMainApp::Options options = ProgramOptions({lfg});
        program = std::make_unique<CMainApp>(options);
        frame = ShowProgram(*program);
        if (frame == nullptr)
            return nullptr;
        auto* host = dynamic_cast<MainFrameHost*>(program->Frame());
        if (host == nullptr || host->Location()->Manager().GroupCount() != groups.size())
            return nullptr;
        LocGroupWindows* windows = host->Location()->GroupWindows(0);
        return windows != nullptr ? windows->Table() : nullptr;
    }

    static std::string Grid(CTableWnd& table, int row, int column)
    {
        CGridCtrl& grid = table.GridDialog().Grid();
        grid.SetRow(row);
        grid.SetCol(column);
        return grid.GetText();
    }

    std::unique_ptr<CMainApp> program;
    CMainFrame* frame = nullptr;
};

TEST_F(ZoneTableTest, AZonalGroupsTableCountsEachPackOnTheSheetOfItsFirstChannel)
{
    CTableWnd* table = Open({ZonalGroup("Bottom", {0, 1, 2}, 3)});
    ASSERT_NE(table, nullptr) << Questions();
    EXPECT_EQ(table->TitleText(), "1. Bottom - [Zonary]");
    ASSERT_EQ(table->Tabs().count(), 3);
    EXPECT_EQ(table->Tabs().tabText(0).toStdString(), program->Kernel().H_GetChanString(0, 0, 1, -1));
    EXPECT_EQ(table->GridDialog().Grid().rowCount(), 3);
    EXPECT_EQ(table->GridDialog().Grid().columnCount(), 4);

    // A, C, B on sheet A: the column of C (slot 2), the row of B (slot 1), counter [2 × 3 + 1].
    table->CountHit({0, 2, 1});
    table->CountHit({0, 2, 1});
    // Packs of three on the diagonal show bars but count in their column's total.
    table->CountHit({0, 1, 1});
    // A position outside the group counts nothing.
    table->CountHit({5, 1, 2});
    table->CountHit({0, 5, 1});
    table->CountHit({1, 0, 2});
    EXPECT_EQ(table->Table().Count(0, 2, 1), 2u);
    EXPECT_EQ(table->Table().Total(0) + table->Table().Total(1) + table->Table().Total(2), 4u);
    table->Refresh(false);
    const Texts screen = {
        {"chan", "2", "3", "summary"},
        {"2", "|||||||||", "2", ""},
        {"3", "", "|||||||||", ""},
        {"total", "1", "2", "3"},
    };
    Texts shown(4, std::vector<std::string>(4));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            shown[std::size_t(r)][std::size_t(c)] = Grid(*table, r, c);
    // The channel names as the kernel gives them.
    Texts expected = screen;
    for (int p = 1; p < 3; ++p)
        expected[0][std::size_t(p)] = expected[std::size_t(p)][0] =
            program->Kernel().H_GetChanString(std::uint32_t(p), 0, 1, -1);
    EXPECT_EQ(shown, expected);

    // Paper titles the last column "total" and the last row "summary"; the corner names the sheet.
    const Texts paper = table->SheetTexts(true);
    EXPECT_EQ(paper[0][3], "total");
    EXPECT_EQ(paper[3][0], "summary");
    EXPECT_EQ(paper[0][0], program->Kernel().H_GetChanString(0, 0, 1, -1) + "ch");
    EXPECT_EQ(paper[1][2], "2");

    // The second sheet holds the pack that channel 2 opened.
    table->Tabs().setCurrentIndex(1);
    EXPECT_EQ(table->CurrentSheet(), 1);
    EXPECT_EQ(Grid(*table, 3, 3), "1");

    frame->MdiArea().setActiveSubWindow(table);
    table->Tabs().setCurrentIndex(0);
    if (const char* out = std::getenv("AE_PNG_DIR")) {
        table->grab().save(QString::fromStdString((fs::path(out) / "zone-table.png").string()));
        QImage page(500, 400, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        EXPECT_TRUE(table->Draw(painter, QRect(10, 10, 480, 380), true));
        painter.end();
        page.save(QString::fromStdString((fs::path(out) / "zone-table-print.png").string()));
    }

    // Setting the windows up again (a new measurement) clears every sheet.
    EXPECT_TRUE(table->RefreshChannels());
    EXPECT_EQ(table->Table().Total(0), 0u);
    EXPECT_EQ(Grid(*table, 3, 3), "");
}

TEST_F(ZoneTableTest, PacksOfTwoCountOnTheDiagonalAndOneChannelGivesOneEmptySheet)
{
    CTableWnd* table = Open({ZonalGroup("Pair", {1, 3}, 2), ZonalGroup("Lone", {2}, 2)});
    ASSERT_NE(table, nullptr) << Questions();
    table->CountHit({1, 0});
    table->Refresh(false);
    table->SelectSheet(1);
    EXPECT_EQ(Grid(*table, 1, 1), "1") << "a pack of two shows on the diagonal";
    EXPECT_EQ(Grid(*table, 2, 2), "1");

    auto* host = dynamic_cast<MainFrameHost*>(program->Frame());
    CTableWnd* lone = host->Location()->GroupWindows(1)->Table();
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->Tabs().count(), 1);
    EXPECT_EQ(Grid(*lone, 1, 0), "total");
    EXPECT_EQ(Grid(*lone, 0, 1), "summary");
    EXPECT_EQ(Grid(*lone, 1, 1), "") << "an empty total";

    // Closing the location closes the tables.
    FindAction(*frame, "&Close current location")->trigger();
    EXPECT_EQ(host->Location()->GroupWindows(0), nullptr);
}

// The sheet of a table leaves off the channel legend that a graph's sheet has beside it: the
// legend's channel names stand at the sheet's left margin, where a table's sheet has no text.
TEST_F(ZoneTableTest, PrintedTheTablesSheetHasNoChannelLegendWhereAGraphsSheetHasOne)
{
    CTableWnd* table = Open({ZonalGroup("Bottom", {0, 1, 2}, 3)});
    ASSERT_NE(table, nullptr) << Questions();
    auto* host = dynamic_cast<MainFrameHost*>(program->Frame());
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->Printing(), nullptr);
    // The legend names the channels of a prepared measurement.
    ASSERT_TRUE(PrepareMeasurement(*frame, "Tables.qrd", 100));
    frame->ToggleGraphWindow(6, 1);
    CMyWnd* graph = frame->FindWindowByType(6);
    ASSERT_NE(graph, nullptr);
    const std::vector<std::string> titles = {table->TitleText(), graph->TitleText()};

    const fs::path file = dir / "sheets.pdf";
    QPrinter job(QPrinter::HighResolution);
    host->Printing()->jobDevice = [&](QPrinter& chosen) {
        job.setPageLayout(chosen.pageLayout());
        ToPdf(job, file);
        return &job;
    };
    DialogRunner::ScopedScript script("CPrintSetupDlg", [&](QDialog& d) {
        auto& setup = static_cast<CPrintSetupDlg&>(d);
        QListWidget* available = setup.availableList();
        for (int row = 0; row < available->count(); ++row) {
            const std::string text = available->item(row)->text().toStdString();
            available->item(row)->setSelected(std::find(titles.begin(), titles.end(), text) != titles.end());
        }
        setup.MoveSelected(true);
        return DialogRunner::pressOk(d);
    });
    auto* menu = frame->findChild<CMainMenu*>();
    ASSERT_NE(menu, nullptr);
    main_frame_run::Trigger(*menu, main_cmd::Print);

    // One window a sheet, in the order chosen: the table's, then the graph's.
    const std::vector<PdfSheet> sheets = PdfSheets(file);
    ASSERT_EQ(sheets.size(), 2u);
    const auto leftmost = [](const PdfSheet& sheet) {
        double left = 1e9;
        for (const PdfTextLine& line : sheet.texts)
            left = std::min(left, line.left);
        return left;
    };
    const double legend = leftmost(sheets[1]);
    ASSERT_LT(legend, 1e9) << "the graph's sheet has no legend";
    EXPECT_GT(leftmost(sheets[0]), legend + 2) << "the table's sheet has text where the legend stands";
}

} // namespace
