// Graph windows of a measurement printed four to a sheet, as the operator prints them: a linear
// location opened from the command line, channel 1's waveforms shown by OSC Start, hits from
// the module emulator; Print with four windows a sheet into a PDF file at 300 dpi, whose pictures
// are read back. Each window reads on paper as it reads on screen: the oscilloscope's read-out
// keeps its unit, the scatter's points keep their screen size, the linear window's scale labels
// stand at their ticks, and the sheet's dividing lines show between the windows.
#include "MeasuringFrameTest.h"

#include "PdfFile.h"
#include "common/ui/CPrintSetupDlg.h"
#include "common/ui/RecordingCanvas.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/FramePrinting.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/IGraphDrawObjects.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/graphs/CSDOWnd.h"
#include "main/graphs/CanvasText.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "tests/support/SaveRendering.h"

#include <QApplication>
#include <QListWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;

constexpr int kScope = 101, kScatter = 32, kMaxAmplitude = 20, kActivity = 6;

bool Dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 110;
}

// A pixel of a channel's colour: neither grey, white nor black.
bool Coloured(QColor c)
{
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
}

// The middle rows of each run of rows in which `inked` holds somewhere, runs apart by more than
// one row.
template <class Inked>
std::vector<int> RowRuns(int top, int bottom, Inked inked)
{
    std::vector<int> middles;
    int start = -1, last = -1;
    for (int y = top; y < bottom; ++y) {
        if (!inked(y))
            continue;
        if (start >= 0 && y > last + 2) {
            middles.push_back((start + last) / 2);
            start = -1;
        }
        if (start < 0)
            start = y;
        last = y;
    }
    if (start >= 0)
        middles.push_back((start + last) / 2);
    return middles;
}

// The heights of the blocks of channel colours in an image: each coloured pixel whose upper
// neighbour is not coloured starts a column run; the run's length.
std::vector<int> BlockHeights(const QImage& image)
{
    std::vector<int> heights;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            if (!Coloured(image.pixelColor(x, y)) || (y > 0 && Coloured(image.pixelColor(x, y - 1))))
                continue;
            int h = 0;
            while (y + h < image.height() && Coloured(image.pixelColor(x, y + h)))
                ++h;
            heights.push_back(h);
        }
    return heights;
}

int Median(std::vector<int> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

class PrintedWindowsTest : public MeasuringFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 7474)); }

    // Print with the windows of these titles, in this order, four to a sheet, into `file`.
    static void PrintFourASheet(MainFrameHost& host, CMainFrame& frame, const std::vector<std::string>& titles,
                                const fs::path& file)
    {
        QPrinter job(QPrinter::HighResolution);
        host.Printing()->jobDevice = [&](QPrinter& chosen) {
            job.setPageLayout(chosen.pageLayout());
            job.setOutputFormat(QPrinter::PdfFormat);
            job.setOutputFileName(QString::fromStdString(file.string()));
            job.setResolution(300);
            return &job;
        };
        DialogRunner::ScopedScript script("CPrintSetupDlg", [&](QDialog& d) {
            auto& setup = static_cast<CPrintSetupDlg&>(d);
            QListWidget* available = setup.availableList();
            for (const std::string& title : titles)
                for (int row = 0; row < available->count(); ++row)
                    if (available->item(row)->text().toStdString() == title) {
                        available->clearSelection();
                        available->item(row)->setSelected(true);
                        setup.MoveSelected(true);
                        break;
                    }
            setup.item<QRadioButton>(CPrintSetupDlg::IDC_FOUR_PER_PAGE)->setChecked(true);
            return DialogRunner::pressOk(d);
        });
        FindAction(frame, "&Print...")->trigger();
    }
};

TEST_F(PrintedWindowsTest, PrintedWindowsReadAsTheyDoOnScreen)
{
    const fs::path lfg = dir / "pipe.lfg";
    TAG_LOC_GROUP pipe = loc_test::LinearGroup("Pipe", 0);
    pipe.LengthMm = 3000;
    pipe.Sensors = {{0, 0, 0, 0, 0x0000FF}, {1, 0, 3000, 0, 0x00FF00}};
    loc_test::WriteLfg(lfg, {pipe}, kChannels);
    CMainApp program(ProgramOptions({lfg}));
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
    ASSERT_TRUE(host != nullptr && host->Printing() != nullptr && host->Location() != nullptr);
    CLocMapWnd* linear = host->Location()->GroupWindows(0)->Map();
    ASSERT_NE(linear, nullptr);

    // On screen, before any event: the linear window's sensor marks stand whole above its X
    // axis band, each as high as its graph's point.
    {
        linear->show();
        frame->MdiArea().setActiveSubWindow(linear);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(linear));
        QApplication::processEvents();
        const QImage window = linear->grab().toImage();
        window.save(RenderPath("linear-window-screen.png"));
        const QRect graph = linear->Graph()->geometry().translated(linear->Graph()->parentWidget()->mapTo(linear, QPoint()));
        const QRect band = linear->XAxis()->geometry().translated(linear->XAxis()->parentWidget()->mapTo(linear, QPoint()));
        ASSERT_LE(graph.bottom(), band.top());
        const int markHeight = 2 * std::abs(linear->Graph()->Pixels().pointH) * graph.height() / 2047;
        for (const QColor mark : {QColor(255, 0, 0), QColor(0, 255, 0)}) {
            int top = window.height(), bottom = -1;
            for (int y = 0; y < window.height(); ++y)
                for (int x = 0; x < window.width(); ++x)
                    if (window.pixelColor(x, y) == mark)
                        top = std::min(top, y), bottom = std::max(bottom, y);
            ASSERT_GE(bottom, 0) << mark.name().toStdString() << " mark not drawn";
            EXPECT_LT(bottom, band.top()) << mark.name().toStdString() << " mark reaches into the X axis band";
            // The fill, inside a one-pixel outline.
            EXPECT_GE(bottom - top + 1, markHeight - 2) << mark.name().toStdString() << " mark cut";
        }
    }

    // The measurement: channel 1's waveforms in the oscilloscope, hits everywhere.
    ASSERT_NO_FATAL_FAILURE(Prepare(*frame, {"Print.qrd", "Print.osc"}));
    auto* panel = frame->findChild<CChannelPanelView*>();
    ASSERT_TRUE(panel != nullptr && panel->OscCheck(0) != nullptr);
    panel->OscCheck(0)->click();
    ASSERT_NO_FATAL_FAILURE(Start(*frame, program.Kernel()));
    for (int type : {kScope, kScatter, kMaxAmplitude, kActivity})
        frame->ToggleGraphWindow(type, 1);
    auto* scope = qobject_cast<CSDOWnd*>(frame->FindWindowByType(kScope));
    CMyWnd* scatter = frame->FindWindowByType(kScatter);
    ASSERT_TRUE(scope != nullptr && scatter != nullptr);
    FindAction(*frame, "OSC Start")->trigger();
    StartHits(100, 25);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scope->FindInput(0, 0) > 0; }, kTimeoutMs));
    const std::uint32_t k = scope->FindInput(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scope->Graph()->Model().Buffers().at(k - 1).rangeTop > 10; }, kTimeoutMs));
    // Scatter points enough to measure.
    auto* scatterFrame = qobject_cast<CGraphFrameWnd*>(scatter);
    ASSERT_NE(scatterFrame, nullptr);
    const auto scatterPoints = [&] {
        std::uint32_t n = 0;
        for (const GraphSeries& series : scatterFrame->Graph()->Model().Series())
            n += series.count;
        return n;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return scatterPoints() >= 20; }, kTimeoutMs)) << scatterPoints();
    emulator->stopHits();
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, program.Kernel()));
    // The linear window's scale from 0 to 4 counts, as the operator zooms it.
    linear->SetRange(0, 4, 3000, 0, false);
    QApplication::processEvents();
    scatterFrame->Graph()->RepaintNow();
    const QImage scatterScreen = scatterFrame->Graph()->grab().toImage();
    scatterScreen.save(RenderPath("scatter-screen.png"));

    // The oscilloscope's read-out as the printed drawing writes it, on a drawing of a quarter
    // sheet's size at the screen's pixels: the row with the channel's amplitude in dB and
    // microvolts, its unit included, ends inside the drawing.
    std::string readout;
    int readoutWidth = 0;
    {
        constexpr GdiRect kPrinted{0, 0, 420, 260};
        RecordingCanvas canvas;
        scope->Graph()->Draw(canvas, kPrinted, true);
        for (const GdiCanvas::Primitive& p : canvas.primitives(GdiCanvas::Shape::Text)) {
            if (p.text.find(" dB:") == std::string::npos)
                continue;
            readout = p.text;
            EXPECT_EQ(p.text.substr(p.text.size() - 4), " mcV") << p.text;
            const GdiRect box = TextBox(canvas, p.font, p.points[0], p.textAlign, p.text);
            EXPECT_LE(box.right, kPrinted.right) << "the read-out \"" << p.text << "\" ends beyond the drawing";
            EXPECT_GE(box.left, kPrinted.left) << p.text;
            readoutWidth = MeasureTextPixels(canvas, p.font, p.text).x;
        }
        ASSERT_FALSE(readout.empty()) << "no read-out with the channel's amplitudes";
    }

    const std::vector<std::string> titles = {scope->TitleText(), scatter->TitleText(), linear->TitleText(),
                                             frame->FindWindowByType(kMaxAmplitude)->TitleText(),
                                             frame->FindWindowByType(kActivity)->TitleText()};
    const fs::path file = dir / "sheets.pdf";
    PrintFourASheet(*host, *frame, titles, file);
    const std::vector<PdfSheet> sheets = PdfSheets(file);
    ASSERT_EQ(sheets.size(), 2u);
    ASSERT_EQ(sheets[0].images.size(), 4u);
    ASSERT_EQ(sheets[1].images.size(), 1u);
    const auto& placed = sheets[0].images;
    const char* names[] = {"scope", "scatter", "linear", "max-amplitude"};
    for (std::size_t i = 0; i < placed.size(); ++i)
        placed[i].image.save(RenderPath(QString("printed-%1.png").arg(names[i])));

    // The sheet's dividing lines show between the windows, as between the empty slots of the
    // last sheet: no window reaches the next one.
    EXPECT_GE(placed[1].left - placed[0].right, 1) << "the vertical line between the upper windows is covered";
    EXPECT_GE(placed[3].left - placed[2].right, 1) << "the vertical line between the lower windows is covered";
    EXPECT_GE(placed[2].top - placed[0].bottom, 1) << "the horizontal line between the left windows is covered";
    EXPECT_GE(placed[3].top - placed[1].bottom, 1) << "the horizontal line between the right windows is covered";

    // The printed read-out keeps its unit: its ink, in the channel's colour at the top right of
    // the picture, is as wide as the whole row written in the print font.
    {
        const QImage& printed = placed[0].image;
        const COLORREF osc = frame->Environment().objects.OscColor(0);
        const QColor colour(int(GetRValue(osc)), int(GetGValue(osc)), int(GetBValue(osc)));
        const auto ofChannel = [&](int x, int y) {
            const QColor c = printed.pixelColor(x, y);
            return std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                       std::abs(c.blue() - colour.blue()) < 90;
        };
        int left = printed.width(), right = -1;
        for (int y = 0; y < printed.height() / 6; ++y)
            for (int x = printed.width() / 3; x < printed.width(); ++x)
                if (ofChannel(x, y))
                    left = std::min(left, x), right = std::max(right, x);
        ASSERT_GT(right, 0) << "no read-out printed";
        EXPECT_GE(right - left + 1, readoutWidth * 9 / 10)
            << "\"" << readout << "\" prints " << right - left + 1 << " pixels wide, written it is " << readoutWidth;
        EXPECT_LT(right, printed.width() - 2) << "the read-out runs into the picture's edge";
    }

    // The scatter's points print as large as they show: the blocks of channel colour are as high
    // in the printed picture's pixels (the screen's) as on screen.
    {
        const int screen = Median(BlockHeights(scatterScreen));
        const int printed = Median(BlockHeights(placed[1].image));
        ASSERT_GT(screen, 0) << "no scatter point on screen";
        EXPECT_LE(printed, screen + 1) << "points print " << printed << " pixels high, " << screen << " on screen";
    }

    // The linear window's Y scale: a label at each tick, centred on it, its ends included.
    {
        const QImage& printed = placed[2].image;
        // The scale's line: the column of the left quarter darkest over the most rows.
        int line = 0, most = 0;
        for (int x = 0; x < printed.width() / 4; ++x) {
            int n = 0;
            for (int y = 0; y < printed.height(); ++y)
                n += Dark(printed, x, y) ? 1 : 0;
            if (n > most)
                most = n, line = x;
        }
        int top = printed.height(), bottom = 0;
        for (int y = 0; y < printed.height(); ++y)
            if (Dark(printed, line, y))
                top = std::min(top, y), bottom = std::max(bottom, y);
        // Ticks: strokes left of the line; labels: ink further left, clear of the strokes.
        const std::vector<int> ticks = RowRuns(top, bottom + 1, [&](int y) {
            return Dark(printed, line - 2, y) && Dark(printed, line - 3, y);
        });
        const int labelsRight = line - 8;
        const std::vector<int> labels = RowRuns(0, printed.height(), [&](int y) {
            for (int x = 0; x < labelsRight; ++x)
                if (Dark(printed, x, y))
                    return true;
            return false;
        });
        ASSERT_EQ(ticks.size(), 5u) << "0 to 4";
        EXPECT_EQ(labels.size(), ticks.size()) << "a label left out";
        for (std::size_t i = 0; i < std::min(ticks.size(), labels.size()); ++i)
            EXPECT_LE(std::abs(labels[i] - ticks[i]), 2) << "label " << i << " at row " << labels[i] << ", its tick at " << ticks[i];
    }
}

} // namespace
