/*
 * Exercises a whole graph frame: its page record, showing and hiding per page, the second Y axis,
 * copying, printing, drawing of appended values and scrolling. One fixture starts with a plain
 * frame, the other with a scrolling time window that shows 0 to 60. The tests act on the frame and
 * then read axis states, the data rectangle, pixels or what the fixture's services recorded. Where
 * a stored record is to take effect, SetPageConfig stores it first and RestorePage then applies
 * it.
 */
#include "GraphViewFixture.h"

#include "main/graphs/GraphPageConfig.h"

#include <QClipboard>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <array>
#include <cstring>
#include "SaveRendering.h"

namespace {

class GraphFrameTest : public GraphViewFixture {
protected:
    void SetUp() override { MakeFrame(); }
};

TEST_F(GraphFrameTest, PageRecordRoundTripsAndShortRecordsAreRefused)
{
    FixRange(10, 900, -5, 50);
    std::array<std::uint8_t, 317> first{}, second{};
    ASSERT_TRUE(frame->GetPageConfig(first.data(), first.size(), 0));
    GraphPageConfig c;
    // The record starts with the bytes of the struct. Copying them avoids reading a byte array
    // through a pointer of another type.
    std::memcpy(&c, first.data(), sizeof c);
    EXPECT_EQ(c.x.minimum, 10);
    EXPECT_EQ(c.y.maximum, 50);
    EXPECT_EQ(c.show, 0);
    // A record is 317 bytes; one byte less is refused both when storing and when reading.
    EXPECT_FALSE(frame->SetPageConfig(first.data(), 316, 0, true));
    EXPECT_FALSE(frame->GetPageConfig(second.data(), 316, 0));
    // An untouched record must come back byte for byte, which would show any field that is lost or
    // altered on the way.
    ASSERT_TRUE(frame->SetPageConfig(first.data(), first.size(), 0, true));
    ASSERT_TRUE(frame->GetPageConfig(second.data(), second.size(), 0));
    EXPECT_EQ(first, second);

    c.x.minimum = 20;
    c.x.maximum = 40;
    std::memcpy(first.data(), &c, sizeof c);
    ASSERT_TRUE(frame->SetPageConfig(first.data(), first.size(), 0, true));
    // Applying the page must move both the axis and the graph's data rectangle to 20..40; checking
    // only one would miss the two drifting apart.
    frame->RestorePage(0);
    EXPECT_EQ(X().State().minimum, 20);
    EXPECT_EQ(Graph().GetDataRect().right, 40);
}

TEST_F(GraphFrameTest, MinimisedPageShowsNormalWhenMinimisingIsNotAllowed)
{
    std::array<std::uint8_t, 317> record{};
    ASSERT_TRUE(frame->GetPageConfig(record.data(), record.size(), 0));
    // The last byte, at index 316, holds the show state, and 1 means minimised. The final false
    // below forbids minimising, so the page comes up as NORMAL.
    record[316] = 1;
    ASSERT_TRUE(frame->SetPageConfig(record.data(), record.size(), 0, false));
    frame->RestorePage(0);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(frame->IsOnPage(0), show_cmd::NORMAL);
    // The stored byte has its own numbering, with 1 for minimised, 2 for maximised and 3 for
    // hidden, so it must pass through these functions and not be used as a show command.
    EXPECT_EQ(ShowCmdOf(1, true), show_cmd::MINIMIZE);
    EXPECT_EQ(ShowByteOf(show_cmd::HIDE), 3);
    EXPECT_EQ(ShowByteOf(show_cmd::MAXIMIZED), 2);
}

TEST_F(GraphFrameTest, CloseHidesOnTheCurrentPageOnly)
{
    frame->SetPageCount(2);
    // With the frame on page 1 as well, closing it has an entry that it must leave alone.
    frame->ShowOnPage(1, false);
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->IsOnPage(0), 0);
    EXPECT_NE(frame->IsOnPage(1), 0);
    EXPECT_EQ(services.showPage, 1);
}

TEST_F(GraphFrameTest, SecondYAxisAddedAndRemovedGivesTheTitleBack)
{
    const std::string title = frame->TitleText();
    ASSERT_TRUE(frame->AddSecondYAxis(1, 0.1, "Load"));
    EXPECT_EQ(frame->TitleText(), "Amplitude / Load/ Time");
    ASSERT_NE(frame->SecondYAxis(), nullptr);
    EXPECT_TRUE(frame->SecondYAxis()->isVisible());
    frame->grab().save(RenderPath("graphview-second-axis.png"));
    frame->RemoveSecondYAxis();
    EXPECT_EQ(frame->TitleText(), title);
    // The accessor is null again, so callers should ask for the axis each time and not keep an
    // earlier pointer.
    EXPECT_EQ(frame->SecondYAxis(), nullptr);
}

TEST_F(GraphFrameTest, OnePixelWideClientCopiesFourPixelsOfWhite)
{
    frame->Client()->resize(1, 60);
    frame->CopyToClipboard();
    const QImage image = QApplication::clipboard()->image();
    // A client 1 pixel wide gives a copy 4 pixels wide, while the height stays 60. The added
    // columns have no client pixel behind them, so the loop checks every pixel for white.
    ASSERT_EQ(image.width(), 4);
    EXPECT_EQ(image.height(), 60);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

TEST_F(GraphFrameTest, AppendingOneIntervalDrawsTheStepAsAFullRepaintWould)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::TIME, 0);
    ASSERT_TRUE(m.CreateLines(1, 200, 0, false));
    m.SetAvgParams(10, 1000);
    // Spreads the values over 0 to 79 in an uneven order (0, 37, 74, 31, ...), which gives steps
    // up and down within the fixed range of 0 to 100.
    for (int i = 0; i < 40; ++i)
        m.Lines()[0].values[i] = (i * 37) % 80;
    // The values were written straight into the array, so the count has to be set by hand;
    // AddValues then raises it to 41.
    m.Lines()[0].numValues = 40;
    FixRange(0, 1000, 0, 100);
    m.SetAutoScale(0, true);
    m.SetAutoScaleX(false, false);
    const QImage before = GraphImage();
    // Higher than every earlier value but still below 100, so the new step is visible inside the
    // range.
    const std::int32_t value = 95;
    Graph().AddValues(1, &value);
    // A deep copy taken before the next GraphImage call, so the comparison has two independent
    // images.
    const QImage incremental = Graph().canvas().image().copy();
    incremental.save(RenderPath("graphview-incremental.png"));
    EXPECT_NE(incremental, before);
    EXPECT_EQ(m.Lines()[0].numValues, 41u);
    const QImage full = GraphImage();
    full.save(RenderPath("graphview-full.png"));
    // Grows into the bounding box of all differing pixels, so a failure tells where the two images
    // part and not only that they do.
    QRect diff;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            if (full.pixel(x, y) != incremental.pixel(x, y))
                diff |= QRect(x, y, 1, 1);
    EXPECT_TRUE(diff.isEmpty()) << diff.x() << "," << diff.y() << " " << diff.width() << "x" << diff.height() << " of "
                                << full.width() << "x" << full.height() << " range " << X().State().minimum << ".."
                                << X().State().maximum << " / " << Y().State().minimum << ".." << Y().State().maximum;
}

TEST_F(GraphFrameTest, DrawIntoAPdfPrinterGivesOnePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("graph.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    {
        // The block ends the painter, which finishes the PDF before the file is read.
        QPainter painter(&printer);
        ASSERT_TRUE(frame->Draw(painter, QRect(QPoint(0, 0), QSize(1600, 1000)), true));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // Page objects carry "/Type /Page" and the page tree "/Type /Pages", so the newline or blank
    // after the word keeps the tree out of the count.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1) << pdf.left(200).toStdString();
}

TEST_F(GraphFrameTest, DrawPutsTheTitleAxesAndGraphOnThePage)
{
    FixRange(0, 1000, 0, 100);
    QImage page(800, 500, QImage::Format_RGB32);
    // Black first, so that the white pixels checked below can only come from Draw.
    page.fill(Qt::black);
    QPainter painter(&page);
    ASSERT_TRUE(frame->Draw(painter, page.rect(), false));
    painter.end();
    page.save(RenderPath("graphview-draw.png"));
    EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() / 2), QColor(255, 255, 255));
    EXPECT_EQ(page.pixelColor(1, 1), QColor(255, 255, 255));
}

} // namespace

namespace {

class GraphScrollTest : public GraphViewFixture {
protected:
    void SetUp() override
    {
        MakeFrame();
        frame->SetTimeWindow(true);
        // Starts from the axis's current state, so fields not named here keep their values.
        AxisState s = X().State();
        s.minimum = 0;
        s.maximum = 60;
        s.scrolling = 1;
        s.scrollSize = 60;
        s.autoRange = 0;
        ASSERT_EQ(X().SetState(&s, false), 1);
        X().SetScrollBar(0, 0, 600);
    }
    void Wheel(int delta)
    {
        // The delta is passed as the angle, where 120 is one notch of a common wheel and a
        // negative value means a turn towards the user; the pixel delta stays null.
        QWheelEvent event(QPointF(10, 10), frame->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(frame.get(), &event);
    }
};

TEST_F(GraphScrollTest, WheelTowardsTheUserScrollsHalfAScrollSizeAndNeverZooms)
{
    viewKernel.syncScrolling = true;
    // Half of the scroll size of 60 is 30, so 0..60 becomes 30..90. The opposite notch below
    // brings the minimum back to 0.
    Wheel(-120);
    EXPECT_EQ(X().State().minimum, 30);
    EXPECT_EQ(X().State().maximum, 90);
    EXPECT_EQ(Graph().GetDataRect().left, 30);
    EXPECT_EQ(Graph().ZoomHistorySize(), 0u);
    ASSERT_EQ(services.published.size(), 1u);
    EXPECT_EQ(services.published[0].first, 6);
    EXPECT_EQ(services.published[0].second.minimum, 30);
    Wheel(120);
    EXPECT_EQ(X().State().minimum, 0);
}

TEST_F(GraphScrollTest, EveryFrameTakesThePublishedRange)
{
    services.shared.alongX = true;
    services.shared.minimum = 120;
    services.shared.maximum = 180;
    services.shared.scrollSize = 60;
    services.shared.scrolling = true;
    services.shared.divisions = 6;
    services.shared.scrollPos = 120;
    services.shared.scrollMax = 600;
    // The frame fetches the shared settings during this call: the range goes from 0..60 to
    // 120..180, and the scroll bar takes its position and maximum from them too.
    frame->OnUpdateGraphSettings(1);
    EXPECT_EQ(X().State().minimum, 120);
    EXPECT_EQ(X().State().maximum, 180);
    EXPECT_EQ(Graph().GetDataRect().right, 180);
    std::int32_t maximum = 0;
    EXPECT_EQ(X().GetScrollPos(&maximum), 120);
    EXPECT_EQ(maximum, 600);
}

} // namespace
