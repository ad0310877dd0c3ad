/*
 * Checks how windows are spread over printed sheets and how one print command starts several jobs.
 * The windows record the rectangles they are given, the PDF files tell the number and orientation
 * of the pages, and images drawn in memory tell the colours of lines and legend. CGraphPrinter is
 * called directly for the layout, while CPrintCommand runs through its setup dialog with the
 * PrintJobs fixture as host, which supplies the windows and a new PDF printer per job.
 */
#include "main/frame/pages/CGraphPrinter.h"
#include "main/frame/pages/CPrintCommand.h"
#include "main/frame/pages/IPrintHost.h"
#include "main/frame/pages/IPrintLegend.h"
#include "main/frame/pages/IPrintWindow.h"

#include "PdfFile.h"
#include "TempDir.h"
#include "common/ui/CPrintSetupDlg.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include "SaveRendering.h"

namespace {

class FakePrintWindow : public IPrintWindow {
public:
    FakePrintWindow(std::string title, bool table) : title_(std::move(title)), table_(table) {}
    std::string Title() const override { return title_; }
    bool Draw(QPainter& painter, const QRect& rect, bool print) override
    {
        rects.push_back(rect);
        printed = print;
        // The fill keeps 10 pixels clear of the rectangle's edge, so it cannot cover the lines
        // between the graphs.
        painter.fillRect(rect.adjusted(10, 10, -10, -10), Qt::darkGreen);
        return true;
    }
    bool IsTableWindow() const override { return table_; }
    std::vector<QRect> rects;
    bool printed = false;

private:
    std::string title_;
    bool table_;
};

class FakeLegend : public IPrintLegend {
public:
    bool rmsOff = false;
    // Counts the requests for a name, which is how the tests tell whether and how often a legend
    // was drawn.
    int names = 0;
    bool IsRMSOff() override { return rmsOff; }
    int MaxChannel() override { return 4; }
    // Channel 2 is hidden, so of the four channels 0, 1 and 3 are listed and one legend asks for
    // three names.
    bool IsShowedChannel(int channel) override { return channel != 2; }
    std::string ChannelName(int channel) override
    {
        ++names;
        return "Ch " + std::to_string(channel + 1);
    }
    // Red is in the lowest byte: 0x0000FF is drawn as red, and 0xFF0000 is blue.
    std::uint32_t ChannelColor(int channel) override { return channel == 0 ? 0x0000FFu : 0xFF0000u; }
};

struct Printing : testing::Test {
    TempDir dir;
    FakeLegend legend;
    CGraphPrinter printer{legend, "Orvane", QFont("DejaVu Sans", 10)};
    // Owns the windows, because the lists passed to the printer hold plain pointers. It grows with
    // each call of Windows, so its indexes follow the order of creation.
    std::vector<std::unique_ptr<FakePrintWindow>> owned;

    std::vector<IPrintWindow*> Windows(int count, bool table = false)
    {
        std::vector<IPrintWindow*> list;
        for (int i = 0; i < count; ++i) {
            owned.push_back(std::make_unique<FakePrintWindow>("Graph " + std::to_string(i + 1), table));
            list.push_back(owned.back().get());
        }
        return list;
    }
    std::unique_ptr<QPrinter> Pdf(const std::string& name)
    {
        auto pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
        ToPdf(*pdf, dir / name);
        return pdf;
    }
};

TEST_F(Printing, FiveWindowsAtFourPerPageGiveTwoSheetsTheSecondWithOneGraphTopLeft)
{
    auto windows = Windows(5);
    // The null goes into the list alone, so owned still counts the five real windows. If it took
    // up a place, the fourth window would start the second sheet and the fifth would not be top
    // left.
    windows.insert(windows.begin() + 2, nullptr);  // skipped
    auto pdf = Pdf("five.pdf");
    // The braces give the graphs per page, the header and the footer.
    ASSERT_EQ(printer.PrintGraphs({4, "Vessel 7", ""}, windows, *pdf), 1);
    EXPECT_EQ(PdfPages(dir / "five.pdf"), 2);
    EXPECT_TRUE(PdfLandscape(dir / "five.pdf"));
    EXPECT_EQ(pdf->pageLayout().orientation(), QPageLayout::Landscape);
    const QRect topLeft = owned[0]->rects.at(0);
    EXPECT_EQ(owned[4]->rects.at(0), topLeft);
    EXPECT_TRUE(owned[4]->printed);
    // The gap between the neighbours leaves room for little more than the dividing line.
    EXPECT_LT(owned[1]->rects.at(0).left() - topLeft.right(), 3);  // top right beside it
    EXPECT_GT(owned[2]->rects.at(0).top(), topLeft.bottom());      // bottom left below it

    // The sheet itself: a frame divided in four, the graph in the top-left quarter only.
    QImage sheet(1000, 700, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    std::array<QRect, 4> rects;
    // Draws the frame and fills rects with the places for the graphs, in the order top left, top
    // right, bottom left, bottom right.
    printer.LayoutPrintPage({4, "", ""}, painter, sheet.size(), QSize(250, 175), rects, true);
    painter.fillRect(rects[0].adjusted(10, 10, -10, -10), Qt::darkGreen);
    painter.end();
    sheet.save(RenderPath("pages-sheet4.png"));
    // bottomRight() is the last pixel inside the rectangle, so one further each way is where the
    // two lines cross: a quarter ending at (499, 349) gives (500, 350).
    const QPoint middle = rects[0].bottomRight() + QPoint(1, 1);
    // Sampled at mid-height of the lower quarter, away from the crossing, so that the horizontal
    // line cannot satisfy the check.
    EXPECT_EQ(sheet.pixelColor(middle.x(), rects[2].center().y()), QColor(Qt::black));  // vertical line
    EXPECT_EQ(sheet.pixelColor(rects[3].center().x(), middle.y()), QColor(Qt::black));  // horizontal line
    EXPECT_EQ(sheet.pixelColor(rects[0].center()), QColor(Qt::darkGreen));
    EXPECT_EQ(sheet.pixelColor(rects[3].center()), QColor(Qt::white));
}

TEST_F(Printing, TwoPerPagePrintPortraitOneAndFourLandscape)
{
    for (const int perPage : {1, 2, 4}) {
        const std::string name = "o" + std::to_string(perPage) + ".pdf";
        auto pdf = Pdf(name);
        ASSERT_EQ(printer.PrintGraphs({perPage, "", ""}, Windows(2), *pdf), 1);
        EXPECT_EQ(PdfLandscape(dir / name), perPage != 2) << perPage;
        // Two windows need two sheets at one per page and a single sheet at two or four.
        EXPECT_EQ(PdfPages(dir / name), perPage == 1 ? 2 : 1);
    }
}

TEST_F(Printing, SheetOfTableWindowsOnlyHasNoLegend)
{
    auto windows = Windows(1);
    const auto tables = Windows(2, true);
    windows.insert(windows.end(), tables.begin(), tables.end());
    // At two per page the first sheet holds the graph and one table, the second the other table
    // alone.
    EXPECT_TRUE(CGraphPrinter::SheetHasGraph(windows, 0, 2));
    EXPECT_FALSE(CGraphPrinter::SheetHasGraph(windows, 1, 2));
    auto pdf = Pdf("legend.pdf");
    ASSERT_EQ(printer.PrintGraphs({1, "", ""}, windows, *pdf), 1);
    EXPECT_EQ(legend.names, 3);  // three channels shown, on the first sheet only

    legend.names = 0;
    // With this set the legend is left out even for a graph, so no name is asked for.
    legend.rmsOff = true;
    auto again = Pdf("rms.pdf");
    printer.PrintGraphs({1, "", ""}, Windows(1), *again);
    EXPECT_EQ(legend.names, 0);
}

TEST_F(Printing, LegendListsTheShownChannelsInTheirColours)
{
    QImage sheet(1000, 700, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    std::array<QRect, 4> withLegend, without;
    printer.LayoutPrintPage({1, "Header", "Footer"}, painter, sheet.size(), QSize(250, 175), withLegend, true);
    painter.end();
    sheet.save(RenderPath("pages-sheet1.png"));
    QImage plain(1000, 700, QImage::Format_RGB32);
    QPainter other(&plain);
    printer.LayoutPrintPage({1, "", ""}, other, plain.size(), QSize(250, 175), without, false);
    other.end();
    // The legend takes a column at the left and pushes the graph to the right.
    EXPECT_GT(withLegend[0].left(), without[0].left());
    // The first channel's colour box is red at the legend column's right edge.
    const int tm = QFontMetrics(QFont(), &sheet).height();
    // With a font height of 16 this is the point (76, 84).
    const QPoint box(20 + 4 * tm - tm / 2, 60 + tm + tm / 2);
    EXPECT_EQ(sheet.pixelColor(box), QColor(Qt::red));
}

struct PrintJobs : Printing, IPrintHost {
    std::vector<std::unique_ptr<QWidget>> widgets;
    // Keeps the printers alive after JobPrinter has returned their pointers, and its size tells
    // how many jobs were started.
    std::vector<std::unique_ptr<QPrinter>> printers;
    std::vector<IPrintHost::Printable> printable;
    plat::ScriptedPrompt prompt;

    std::vector<Printable> PrintableWindows() override { return printable; }
    int ChannelCount() override { return 4; }
    std::string ChannelName(int channel) override { return "Ch " + std::to_string(channel + 1); }
    // Returns the copies unchanged, so each copy becomes a job of its own.
    int JobCount(int copies) override { return copies; }
    QPrinter* JobPrinter() override
    {
        // The name is formed before the printer is added, so the files count from job1.pdf.
        printers.push_back(Pdf("job" + std::to_string(printers.size() + 1) + ".pdf"));
        return printers.back().get();
    }
    QWidget* DialogParent() override { return nullptr; }
};

TEST_F(PrintJobs, ThreeCopiesStartThreeJobsAndTheChoicesAreKept)
{
    const auto windows = Windows(3);
    for (IPrintWindow* window : windows) {
        widgets.push_back(std::make_unique<QWidget>());
        printable.push_back({widgets.back().get(), window, window->Title()});
    }
    CPrintCommand command(*this, printer, sorvikStrings(), &prompt);
    // Makes the operator's choices when OnPrint opens the dialog, and therefore has to be
    // registered before that call.
    DialogRunner::ScopedScript script("CPrintSetupDlg", [](QDialog& dialog) {
        auto& setup = static_cast<CPrintSetupDlg&>(dialog);
        setup.item<QRadioButton>(CPrintSetupDlg::IDC_TWO_PER_PAGE)->setChecked(true);
        setup.item<QSpinBox>(CPrintSetupDlg::IDC_COPIES)->setValue(3);
        setup.setItemText(CPrintSetupDlg::IDC_HEADER, "Vessel 7");
        // Moves Graph 2 across first. MoveAll then appends Graph 1 and Graph 3, which gives the
        // order checked at the end.
        setup.availableList()->item(1)->setSelected(true);
        setup.MoveSelected(true);
        setup.MoveAll(true);
        return DialogRunner::pressOk(dialog);
    });
    EXPECT_EQ(command.OnPrint(), 3);
    ASSERT_EQ(printers.size(), 3u);
    // Three graphs at two per page make two sheets in each job.
    for (int job = 1; job <= 3; ++job)
        EXPECT_EQ(PdfPages(dir / ("job" + std::to_string(job) + ".pdf")), 2) << job;
    EXPECT_EQ(command.header, "Vessel 7");
    EXPECT_EQ(command.graphsPerPage, 2);
    EXPECT_EQ(command.chosenTitles, (std::vector<std::string>{"Graph 2", "Graph 1", "Graph 3"}));
    // Drawn once per job.
    EXPECT_EQ(owned[1]->rects.size(), 3u);
}

} // namespace
