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
#include "kernel/core/CKernel.h"
#include "PdfFile.h"
#include "common/ui/CPrintSetupDlg.h"
#include "common/ui/DialogRunner.h"
#include "main/frame/app/FramePrinting.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/menu/MainCommands.h"

#include <QColor>
#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QMdiArea>
#include <QPainter>
#include <QTabBar>

#include <cstdlib>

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

// The content stream of every sheet of a PDF file, in sheet order.
std::vector<QByteArray> SheetContents(const fs::path& path)
{
    const QByteArray file = QByteArray::fromStdString(ReadFileText(path));
    static const QRegularExpression page("/Type\\s*/Page[^s][^>]*?/Contents\\s+(\\d+)\\s+0\\s+R",
                                         QRegularExpression::DotMatchesEverythingOption);
    std::vector<QByteArray> sheets;
    for (auto it = page.globalMatch(QString::fromLatin1(file)); it.hasNext();)
        sheets.push_back(PdfStream(file, it.next().captured(1).toInt()));
    return sheets;
}

// The colours of the areas a sheet fills with a brush, in order: the print engine sets the
// fill colour ("r g b scn") and then fills the area's path ("f*").
std::vector<QColor> FilledColours(const QByteArray& sheet)
{
    static const QRegularExpression colour("^(?:/CSp cs )?([0-9.]+) ([0-9.]+) ([0-9.]+) scn$");
    std::vector<QColor> colours;
    QColor current(Qt::black);
    for (const QByteArray& raw : sheet.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (const auto set = colour.match(line); set.hasMatch())
            current = QColor::fromRgbF(set.captured(1).toFloat(), set.captured(2).toFloat(), set.captured(3).toFloat());
        else if (line == "f*")
            colours.push_back(current);
    }
    return colours;
}

// Whether a sheet fills an area in the colour of a channel the kernel shows: the legend's
// colour boxes. Black and white, which any drawing fills, do not count.
bool FillsAChannelColour(CKernel& kernel, const QByteArray& sheet)
{
    const std::vector<QColor> filled = FilledColours(sheet);
    for (std::uint32_t channel = 0; channel < kernel.H_GetMaxChannel(); ++channel) {
        if (kernel.H_IsShowedChannel(static_cast<int>(channel)) == 0)
            continue;
        const std::uint32_t ref = kernel.H_GetChannelColor(channel);
        const QColor wanted(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
        if (wanted == QColor(Qt::black) || wanted == QColor(Qt::white))
            continue;
        for (const QColor& c : filled)
            if (std::abs(c.red() - wanted.red()) <= 1 && std::abs(c.green() - wanted.green()) <= 1 &&
                std::abs(c.blue() - wanted.blue()) <= 1)
                return true;
    }
    return false;
}

// Printed one a sheet, a graph window and the statistics table: only the graph's sheet has
// the legend of the channels shown, the table's sheet none.
TEST_F(ZoneTableTest, ASheetOfTheTableAlonePrintsWithoutTheChannelLegend)
{
    CTableWnd* table = Open({ZonalGroup("Bottom", {0, 1, 2}, 3)});
    ASSERT_NE(table, nullptr) << Questions();
    EXPECT_TRUE(table->IsTableWindow());
    frame->ToggleGraphWindow(4, 1);
    CMyWnd* graph = frame->FindWindowByType(4);
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(graph->IsTableWindow());
    auto* host = dynamic_cast<MainFrameHost*>(program->Frame());
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->Printing(), nullptr);

    const fs::path pdf = dir / "sheets.pdf";
    std::unique_ptr<QPrinter> job;
    host->Printing()->jobDevice = [&](QPrinter& chosen) {
        job = std::make_unique<QPrinter>(QPrinter::HighResolution);
        job->setPageLayout(chosen.pageLayout());
        ToPdf(*job, pdf);
        return job.get();
    };
    // The graph first, then the table: one sheet each, in that order.
    const std::vector<std::string> titles = {graph->TitleText(), table->TitleText()};
    DialogRunner::ScopedScript setup("CPrintSetupDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CPrintSetupDlg&>(d);
        QListWidget* available = dialog.availableList();
        for (const std::string& title : titles)
            for (int row = 0; row < available->count(); ++row)
                if (available->item(row)->text().toStdString() == title) {
                    available->clearSelection();
                    available->item(row)->setSelected(true);
                    dialog.MoveSelected(true);
                    break;
                }
        EXPECT_EQ(dialog.toPrintList()->count(), 2);
        dialog.item<QRadioButton>(CPrintSetupDlg::IDC_ONE_PER_PAGE)->setChecked(true);
        return DialogRunner::pressOk(d);
    });
    auto* menu = frame->findChild<CMainMenu*>();
    ASSERT_NE(menu, nullptr);
    menu->Action(main_cmd::Print)->trigger();
    const std::vector<QByteArray> sheets = SheetContents(pdf);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_TRUE(FillsAChannelColour(program->Kernel(), sheets[0])) << "the graph's sheet has the legend";
    EXPECT_FALSE(FillsAChannelColour(program->Kernel(), sheets[1])) << "the table's sheet has none";
}

} // namespace
