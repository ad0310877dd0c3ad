#include "main/calibration/ui/CCalibrWnd.h"

#include "main/graphs/CGridCtrl.h"
#include "main/graphs/CGridDlg.h"
#include "main/location/CCalibrFacet.h"

#include "CalibrTestDoubles.h"
#include "FakeCalibrKernel.h"
#include "FakeTableKernel.h"
#include "GraphViewFakes.h"
#include "PdfFile.h"
#include "SaveRendering.h"
#include "TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QPrinter>
#include <QTabBar>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint16_t amplitude, std::uint32_t usec = 0)
{
    return CalibrHit(channel, amplitude, usec);
}

// The number of dark runs along a line of an image: the table's lines crossed.
int DarkRuns(const QImage& image, QPoint from, QPoint step, int count)
{
    int runs = 0;
    bool dark = false;
    for (int i = 0; i < count; ++i) {
        const QPoint p = from + step * i;
        const bool now = qGray(image.pixel(p)) < 128;
        if (now && !dark)
            ++runs;
        dark = now;
    }
    return runs;
}

// A results window in an MDI area, over channels S1 to S5 of which the first four are members.
class CCalibrWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area_.resize(900, 520);
        window_ = new CCalibrWnd(services_, sorvikStrings(), kernel_, names_);
        ASSERT_TRUE(window_->Create("AE - calibration - scheme.clb"));
        area_.addSubWindow(window_);
        window_->setGeometry(0, 0, 860, 420);
        area_.show();
        window_->show();
        settings_.emitCount = 10;
        settings_.qualityScale = 5;
        settings_.weightScale = settings_.ComputeWeightScale();
        ASSERT_EQ(window_->PrepareStorages(5, {0, 1, 2, 3, -1}, settings_, {0, 1, 2, 3}), 1);
        ASSERT_EQ(window_->ResetView(), 1);
    }
    std::string Cell(int row, int col)
    {
        CGridCtrl& grid = window_->GridDialog().Grid();
        grid.SetRow(row);
        grid.SetCol(col);
        return grid.GetText();
    }
    void Feed()
    {
        // Emitter S1: 7 pulses, S2 hears 4 of them; emitter S2: 7 pulses, S1 hears all.
        for (int i = 0; i < 7; ++i) {
            TAG_EV_DATA_OUT a[3] = {Hit(0, 0), Hit(i < 4 ? 1 : 2, 48, 150), Hit(3, 24, 300)};
            TAG_EV_DATA_OUT b[3] = {Hit(1, 0), Hit(0, 52 + i % 3, 160), Hit(2, 44, 250)};
            ASSERT_EQ(window_->AddPack(a, 3, 0), 1);
            ASSERT_EQ(window_->AddPack(b, 3, 0), 1);
        }
    }

    QMdiArea area_;
    FakeFrameServices services_;
    FakeCalibrKernel kernel_;
    FakeTableKernel names_;
    TAG_CLB_SETTINGS settings_ = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    CCalibrWnd* window_ = nullptr;
};

} // namespace

TEST_F(CCalibrWndTest, TheNoiseTestTableOnScreenAndOnAPage)
{
    window_->SetRunState(1, 0, 0, 0);
    window_->SetNoiseLevels(0, 24.5f, 1.25f, 7);
    window_->SetNoiseLevels(1, 31.0f, 3.5f, 7);
    window_->SetNoiseResult(0, 1, 0.95f, 0.9f);
    window_->SetNoiseResult(1, 0x203, 0.2f, 0.4f);
    window_->SetNoiseLevels(-1, 27.75f, 2.375f, 7);
    window_->FillTable(0);

    EXPECT_EQ(window_->Tabs().count(), 1);
    EXPECT_EQ(window_->Tabs().tabText(0), "Statistics");
    CGridCtrl& grid = window_->GridDialog().Grid();
    EXPECT_EQ(grid.columnCount(), 4 + 3);
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(Cell(0, 0), "chan");
    EXPECT_EQ(Cell(0, 1), "S1");
    EXPECT_EQ(Cell(1, 1), "24.50");
    EXPECT_EQ(Cell(5, 2), "><^");
    EXPECT_EQ(Cell(1, 5), "27.75");
    EXPECT_FALSE(window_->Button(CCalibrWnd::IDC_MEAN)->isEnabled());
    EXPECT_TRUE(window_->Button(CCalibrWnd::IDC_MEDIAN)->isChecked());
    EXPECT_FALSE(window_->Button(CCalibrWnd::IDC_REFINE)->isEnabled()); // ResetView disabled it
    SaveRendering(*window_, RenderPath("calibr-noise.png"));

    // On a page: the heading, then n + 3 columns and 6 rows between their lines.
    QImage page(700, 320, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        EXPECT_TRUE(window_->Draw(painter, QRect(0, 0, 700, 320), true));
    }
    page.save(RenderPath("calibr-noise-page.png"));
    const int heading = QFontMetrics(QApplication::font()).height() + 3;
    EXPECT_EQ(DarkRuns(page, QPoint(1, heading), QPoint(0, 1), 320 - heading), 6 + 1);
    EXPECT_EQ(DarkRuns(page, QPoint(0, 315), QPoint(1, 0), 700), 7 + 1);

    // The same page printed into a PDF file.
    const TempDir dir;
    const auto pdf = dir / "noise.pdf";
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, pdf);
    {
        QPainter painter(&printer);
        EXPECT_TRUE(window_->Draw(painter, printer.pageLayout().paintRectPixels(printer.resolution()), true));
    }
    EXPECT_EQ(PdfPages(pdf), 1);
}

TEST_F(CCalibrWndTest, PairTablesFollowTheTabsAndTheStatisticChosen)
{
    window_->SetRunState(1, 1, 0, 0);
    ASSERT_EQ(window_->Tabs().count(), 8);
    EXPECT_EQ(window_->Tabs().tabText(0), "Summary");
    EXPECT_EQ(window_->Tabs().tabText(1), "N");
    Feed();

    window_->Tabs().setCurrentIndex(1); // the operator picks N
    EXPECT_EQ(Cell(0, 2), "-> S2");
    EXPECT_EQ(Cell(1, 0), "S1 (!)->");
    EXPECT_EQ(Cell(1, 1), "(7)");
    EXPECT_EQ(Cell(1, 2), ">4<");
    EXPECT_EQ(Cell(2, 1), "+");
    EXPECT_FALSE(window_->Button(CCalibrWnd::IDC_VARIATION)->isEnabled());

    window_->Tabs().setCurrentIndex(3); // A, dB
    ASSERT_TRUE(window_->Button(CCalibrWnd::IDC_MEAN)->isEnabled());
    EXPECT_EQ(Cell(2, 1), "53.0"); // median of 52, 53, 54
    window_->Button(CCalibrWnd::IDC_MEAN)->click();
    EXPECT_EQ(window_->Table().Caption(), "Mean( A, dB ) : A");
    EXPECT_EQ(Cell(2, 1), "52.9"); // 52, 53, 54, 52, 53, 54, 52
    EXPECT_EQ(Cell(1, 4), "_24.0_"); // less than 6 dB above the receiver's threshold of 20 dB
    SaveRendering(*window_, RenderPath("calibr-amplitude.png"));

    // Each mode keeps its tab.
    window_->SetRunState(1, 3, 0, 0);
    EXPECT_EQ(window_->Tabs().currentIndex(), 0);
    window_->SetRunState(1, 1, 0, 0);
    EXPECT_EQ(window_->Tabs().currentIndex(), 3);

    // Refine recomputes and pops back up.
    window_->Button(CCalibrWnd::IDC_REFINE)->setEnabled(true);
    window_->Button(CCalibrWnd::IDC_REFINE)->click();
    EXPECT_FALSE(window_->Button(CCalibrWnd::IDC_REFINE)->isChecked());
    // The summary of mode 3 showed the median, which stays.
    EXPECT_TRUE(window_->Button(CCalibrWnd::IDC_MEDIAN)->isChecked());
    EXPECT_EQ(Cell(2, 1), "53.0");

    window_->Tabs().setCurrentIndex(0);
    EXPECT_EQ(Cell(0, 5), "Mean");
    EXPECT_EQ(Cell(8, 0), "Summary");
    SaveRendering(*window_, RenderPath("calibr-summary.png"));
}

namespace {

// The run as far as the facet reaches its windows: a real results window in the area, its
// page record handed to the facet and placed from the facet's block.
class WindowProcess : public QuietCalibrProcess {
public:
    WindowProcess(QMdiArea& area, IGraphFrameServices& services, const ICalibrKernel& kernel,
                  const ICalibrTableKernel& names)
        : window(new CCalibrWnd(services, sorvikStrings(), kernel, names))
    {
        window->Create("AE - calibration");
        area.addSubWindow(window);
    }
    ~WindowProcess() override { delete window; }
    void CloseWindows() override { window->hide(); }
    std::vector<std::uint8_t> ResultsConfig() const override { return window->PageBlock(); }
    void PlaceWindows(const std::vector<std::uint8_t>& results, const std::vector<std::uint8_t>&,
                      std::uint32_t pageCount, std::int32_t page) override
    {
        window->PlacePages(results, pageCount, page);
    }

    CCalibrWnd* window;
};

// A host that reads the files as the program does and whose runs have real windows.
class WindowHost : public FileCalibrHost {
public:
    std::unique_ptr<ICalibrProcess> CreateProcess(bool) override
    {
        auto p = std::make_unique<WindowProcess>(area, services, kernel, names);
        last = p.get();
        return p;
    }

    QMdiArea area;
    FakeFrameServices services;
    FakeCalibrKernel kernel;
    FakeTableKernel names;
    WindowProcess* last = nullptr;
};

std::vector<std::uint8_t> PageRecord(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                     std::uint8_t show)
{
    std::vector<std::uint8_t> block(17);
    const std::int32_t rect[4] = {left, top, right, bottom};
    std::memcpy(block.data(), rect, sizeof rect);
    block[16] = show;
    return block;
}

// A calibration of eight channels whose results window's page record is `block`, saved.
CalibrConfig WrittenWithBlock(const std::filesystem::path& path, std::vector<std::uint8_t> block)
{
    CalibrConfig written;
    written.channels = 8;
    written.settings = MakeDefaultClbSettings();
    written.lists[0] = {0, 1, 2};
    written.blocks[0] = std::move(block);
    EXPECT_EQ(CalibrFile::Save(path, written, 0, nullptr), CalibrFile::Result::Ok);
    return written;
}

// The program's window area, shown at a size that holds the windows placed in it.
void ShowArea(WindowHost& host)
{
    host.area.resize(900, 600);
    host.area.show();
}

} // namespace

TEST(CalibrWndPlacement, OpeningAWrittenFilePlacesTheResultsWindowFromItsBlock)
{
    const TempDir dir;
    const auto path = dir / "scheme.clb";
    CalibrConfig written = WrittenWithBlock(path, PageRecord(30, 40, 530, 380, 0));

    WindowHost host;
    ShowArea(host);
    CCalibrFacet facet(host);
    facet.SetPages(3, 1);
    ASSERT_EQ(facet.OpenCalibr(path.string()), 1);
    ASSERT_NE(host.last, nullptr);
    EXPECT_EQ(host.last->configured.settings, written.settings);
    CCalibrWnd& window = *host.last->window;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(30, 40, 500, 340));
    EXPECT_EQ(window.PageCount(), 3);
    EXPECT_EQ(window.CurrentPage(), 1);
    EXPECT_EQ(host.area.activeSubWindow(), &window);

    // Moved by the operator, the window's place is the block the facet saves.
    window.setGeometry(60, 70, 400, 300);
    EXPECT_EQ(window.PageBlock(), PageRecord(60, 70, 460, 370, 0));
    facet.CloseCalibr();
    ASSERT_EQ(facet.OpenCalibr(path.string()), 1);
    // The file's block still wins over the kept one when the window takes it.
    EXPECT_EQ(host.last->window->geometry(), QRect(30, 40, 500, 340));

    // A block of another size is not the window's: it stands where it was made.
    written.blocks[0] = std::vector<std::uint8_t>(20, 0x11);
    const auto odd = dir / "odd.clb";
    ASSERT_EQ(CalibrFile::Save(odd, written, 0, nullptr), CalibrFile::Result::Ok);
    WindowHost other;
    ShowArea(other);
    CCalibrFacet fresh(other);
    ASSERT_EQ(fresh.OpenCalibr(odd.string()), 1);
    EXPECT_TRUE(other.last->window->isVisible());
    EXPECT_NE(other.last->window->geometry(), QRect(30, 40, 500, 340));
    EXPECT_EQ(other.last->window->PageBlock().size(), 17u);
}

// A results window saved maximised comes back maximised, its normal place kept for Restore.
TEST(CalibrWndPlacement, AWindowSavedMaximisedOpensMaximised)
{
    const TempDir dir;
    const auto path = dir / "maximised.clb";
    WrittenWithBlock(path, PageRecord(30, 40, 530, 380, 2));

    WindowHost host;
    ShowArea(host);
    CCalibrFacet facet(host);
    facet.SetPages(2, 0);
    ASSERT_EQ(facet.OpenCalibr(path.string()), 1);
    CCalibrWnd& window = *host.last->window;
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.PageBlock(), PageRecord(30, 40, 530, 380, 2));
    window.showNormal();
    EXPECT_EQ(window.geometry(), QRect(30, 40, 500, 340));
}
