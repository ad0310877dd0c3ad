/*
 * Checks what the graph tells in words: the status panes that follow the mouse, the exported text
 * file and the context menu. Mouse tests lay out data over known ranges, send a move event to the
 * graph and read the pane that the fake services kept. Export tests name the target file in those
 * services first, fill the model, export and compare the file's bytes. The ranges must be fixed
 * before the mouse moves, because the position is read through them.
 */
#include "GraphDialogFakes.h"
#include "GraphViewFixture.h"

#include "main/graphs/GraphReadout.h"

#include <QMouseEvent>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>

namespace {

class GraphReadoutTest : public GraphViewFixture {
protected:
    // Sends the event straight to the graph and returns after it was handled, so the panes can be
    // read at once.
    void MoveTo(QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), Graph().mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&Graph(), &event);
    }
    static std::string ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // A time dependence of that many lines, a value every 1000 units, three decimals shown,
    // to be exported into the test's folder.
    GraphModel& TimeLines(std::uint32_t lines)
    {
        MakeFrame();
        services.saveTo = std::filesystem::path(exportDir.filePath("out.txt").toStdString());
        GraphModel& m = Graph().Model();
        m.SetGraphType(graph_kind::TIME, 0);
        // EXPECT is used because ASSERT returns without a value, which a function with a result
        // does not allow.
        EXPECT_TRUE(m.CreateLines(lines, 10, 0, false));
        m.SetAvgParams(1000, 10000);
        X().SetDecimals(3);
        return m;
    }
    // Text as the export writes it: 16-bit characters, low byte first.
    static std::string Utf16(const std::string& text)
    {
        // Holds for ASCII only: each character becomes its own byte followed by a zero high byte.
        std::string bytes;
        for (char c : text) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    }

    QTemporaryDir exportDir;
};

TEST_F(GraphReadoutTest, TimeWindowReadsMinutesAndSecondsOrHours)
{
    MakeFrame({0, 100, 1000, 0}, 1000, 400);
    frame->SetTimeWindow(true);
    const int w = Graph().width();
    ASSERT_GE(w, 745);
    AxisState s = X().State();
    s.unit = axis_unit::MINUTES;
    X().SetState(&s, false);
    // Makes each pixel worth 5 units whatever the width, so pixel 745 reads 745 x 5 = 3725
    // seconds: 62 minutes 5 seconds, or 1 hour 2 minutes 5 seconds.
    FixRange(0, 5 * w, 0, 100);
    MoveTo({745, 10});
    EXPECT_EQ(services.panes[1], "x = 3725   ( 62' 05\" )");
    s = X().State();
    s.unit = axis_unit::HOURS;
    X().SetState(&s, false);
    // The mouse is moved again after the unit changes, since the pane is written on a move.
    MoveTo({745, 10});
    EXPECT_EQ(services.panes[1], "x = 3725   ( 01:02:05 )");
}

// Over a location map pane 3 names the cell under the mouse: its count or value, then its
// edges in the length unit of the settings; over linear location the bar's.
class LocationReadoutTest : public GraphReadoutTest {
protected:
    FakeGraphDialogHost dialogHost;

    void SetUp() override
    {
        env.dialogHost = &dialogHost;
        MakeFrame({0, 1000, 1000, 0}, 800, 500);
    }
    // Prepares an empty map of 1000 x 1000 under ranges of the same size, so map and data
    // positions agree. Call it before Point; a further call starts the counts again.
    void Layout(std::int32_t kind, std::int32_t mapMode, std::int32_t valueRule)
    {
        Graph().Model().SetGraphType(kind, 0);
        LocationLayout::Input in;
        in.width = 1000;
        in.height = 1000;
        in.mapMode = mapMode;
        in.valueRule = valueRule;
        ASSERT_TRUE(Graph().Model().Location().PreparePixel(in));
        FixRange(0, 1000, 0, 1000);
    }
    void Point(std::int32_t x, std::int32_t y, std::uint32_t value)
    {
        Graph().Model().Location().AddMapPoint(x, y, value, 0, nullptr, nullptr, nullptr);
    }
    // The pane after the mouse moved over a data position of the 0..1000 ranges.
    std::string PaneAt(double x, double y)
    {
        // Window y grows downwards, so it is turned round: data y 700 lies at 0.3 of the height.
        MoveTo({int(std::lround(x * Graph().width() / 1000.0)), int(std::lround((1000 - y) * Graph().height() / 1000.0))});
        return services.panes[3];
    }
};

TEST_F(LocationReadoutTest, MapCellsShowTheirCountOrValueAndTheirEdges)
{
    Layout(graph_kind::PLANE, 0, 1);
    Point(450, 650, 0);
    Point(510, 790, 0);
    Point(100, 100, 0);
    // Cells are 200 wide here. (450, 650) and (510, 790) share one cell, and the mouse at (500,
    // 700) is in it too.
    EXPECT_EQ(PaneAt(500, 700), "N = 2 (400-600) x (600-800) [mm]");
    EXPECT_EQ(PaneAt(150, 50), "N = 1 (0-200) x (0-200) [mm]");
    EXPECT_EQ(PaneAt(900, 900), "N = 0 (800-1000) x (800-1000) [mm]");

    host.cluster.relativeMode = 2; // percent of the largest cell
    Layout(graph_kind::PLANE, 0, 1);
    Point(450, 650, 0);
    Point(510, 790, 0);
    Point(100, 100, 0);
    // The cell with 2 points is itself the largest, hence 100%. The same points are added again
    // and still count 2, since Layout emptied the map.
    EXPECT_EQ(PaneAt(500, 700), "N = 2 (100%) (400-600) x (600-800) [mm]");
    host.cluster.relativeMode = 0;

    dialogHost.unitKind = 1; // centimetres
    // The mean of 40 and 61 is 50.5, shown as 51; the other rule shows the larger value, 61. In
    // centimetres the edges 400 and 600 become 40.0 and 60.0.
    const struct {
        std::int32_t rule;
        const char* text;
    } values[] = {{1, "A = 51 (40.0-60.0) x (60.0-80.0) [sm]"}, {0, "Amax = 61 (40.0-60.0) x (60.0-80.0) [sm]"}};
    for (const auto& v : values) {
        Layout(graph_kind::CONE, 1, v.rule);
        Point(450, 650, 40);
        Point(510, 790, 61);
        EXPECT_EQ(PaneAt(500, 700), v.text);
    }
}

TEST_F(LocationReadoutTest, OutsideTheMapThePaneIsBlank)
{
    Layout(graph_kind::PLANE, 0, 1);
    // The range now begins 1000 units left of the map, so pixel 5 is outside it.
    FixRange(-1000, 1000, 0, 1000);
    MoveTo({5, 250});
    EXPECT_EQ(services.panes[3], " ");
}

TEST_F(LocationReadoutTest, LinearLocationShowsTheBarUnderTheMouse)
{
    Layout(graph_kind::LINEAR, 0, 1);
    LocationModel& location = Graph().Model().Location();
    // Ten bars over 1000 are 100 wide each, so bar 3 covers 300 to 400 and the mouse at 350 is
    // over it.
    ASSERT_TRUE(location.CreateLocalBars(10, 1000, 0, 0));
    location.AddLocalPoint(3, 0, 0, nullptr, nullptr, nullptr);
    location.AddLocalPoint(3, 0, 0, nullptr, nullptr, nullptr);
    FixRange(0, 1000, 0, 10);
    MoveTo({int(std::lround(350 * Graph().width() / 1000.0)), 100});
    EXPECT_EQ(services.panes[3], "N = 2 (300-400) [mm]");
    dialogHost.unitKind = 3;
    MoveTo({int(std::lround(50 * Graph().width() / 1000.0)), 100});
    // The first bar ends at 100 mm, written in metres with three decimals as 0.100.
    EXPECT_EQ(services.panes[3], "N = 0 (0.000-0.100) [m]");
}

TEST(GraphReadoutTextTest, LargeYValuesUseTheEngineeringForm)
{
    ReadoutAxis axis;
    // 2500000 becomes 2.500 times ten to the sixth, while 999999, just short of a million, is
    // still written in full.
    EXPECT_EQ(GraphReadout::YText(2500000, axis, 0), "y = 2.500E6");
    EXPECT_EQ(GraphReadout::YText(999999, axis, 0), "y = 999999");
    EXPECT_EQ(GraphReadout::YText(12.345, axis, 1), "y = 12.35");
}

TEST_F(GraphReadoutTest, ExportIsUtf16WithoutByteOrderMarkAndCrLf)
{
    GraphModel& m = TimeLines(2);
    m.Lines()[0].values[0] = 5;
    m.Lines()[0].values[1] = 7;
    m.Lines()[1].values[0] = -1;
    m.Lines()[0].numValues = 2;
    m.Lines()[1].numValues = 2;
    ASSERT_TRUE(Graph().ExportText());
    EXPECT_EQ(services.lastFilter, "Text files (*.txt)|*.txt|All files ( *.* )|*.*||");
    // Each row carries the end of its interval: index 0 gives 1000 units, shown as 1.000. The
    // second line's second value was never set and comes out as 0.
    EXPECT_EQ(ReadBytes(*services.saveTo), Utf16("X\tY1\tY2\r\n1.000\t5\t-1\r\n2.000\t7\t0\r\n"));
}

TEST_F(GraphReadoutTest, AnExportedTimeDependenceHasNoRowsForAPause)
{
    GraphModel& m = TimeLines(1);
    const std::int32_t before = 5, after = 7;
    ASSERT_TRUE(m.PutInterval(0, &before, true));
    ASSERT_TRUE(m.PutInterval(3, &after, true));
    ASSERT_TRUE(Graph().ExportText());
    // Intervals 0 and 3 end at 1.000 and 4.000; the two between them leave no rows, not rows of
    // zeros.
    EXPECT_EQ(ReadBytes(*services.saveTo), Utf16("X\tY1\r\n1.000\t5\r\n4.000\t7\r\n"));
}

TEST_F(GraphReadoutTest, ScatterExportNamesColumnsInRowOrder)
{
    MakeFrame();
    QTemporaryDir dir;
    services.saveTo = std::filesystem::path(dir.filePath("scatter.txt").toStdString());
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::SCATTER, 0);
    ASSERT_TRUE(m.CreateLinesDiff(1, 10, 0, true));
    GraphSeries& s = m.Series()[0];
    s.points = {{1.5, 2.25}};
    s.count = 1;
    s.hasPoints = true;
    X().SetDecimals(1);
    Y().SetDecimals(2);
    ASSERT_TRUE(Graph().ExportText());
    std::string text;
    const std::string bytes = ReadBytes(*services.saveTo);
    // Takes the low byte of each 16-bit character, which is enough for this ASCII text.
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        text += bytes[i];
    // Channels are numbered from 1 in the file, so series 0 is written as 1. Each column uses the
    // decimals of its own axis.
    EXPECT_EQ(text, "X\tY\tChannel\r\n1.5\t2.25\t1\r\n");
}

TEST_F(GraphReadoutTest, NothingToExportAsksForNoFile)
{
    MakeFrame();
    Graph().Model().SetGraphType(graph_kind::BARS, 0);
    EXPECT_FALSE(Graph().ExportText());
    // With no data the export gives up before it asks where to save.
    EXPECT_EQ(services.prompts, 0);
}

TEST_F(GraphReadoutTest, ContextMenuChecksShownScalesAndGreysMissingOnes)
{
    MakeFrame();
    // The menu is built without a parent, so the test owns it and deletes it.
    std::unique_ptr<QMenu> menu(Graph().BuildMenu(nullptr));
    std::map<int, QAction*> byId;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            byId[a->data().toInt()] = a;
    // Stops here if a command is absent, since looking up an unknown id in the map would give a
    // null action.
    ASSERT_EQ(byId.size(), 8u);
    EXPECT_TRUE(byId[CGraphWnd::ID_X_SCALE]->isChecked());
    EXPECT_FALSE(byId[CGraphWnd::ID_Z_SCALE]->isEnabled());
    EXPECT_FALSE(byId[CGraphWnd::ID_SECOND_Y_SCALE]->isEnabled());
    EXPECT_FALSE(byId[CGraphWnd::ID_SHOW_IMPULSES]->isEnabled());
    // The shortcut is part of the text, after a tab.
    EXPECT_EQ(byId[CGraphWnd::ID_COPY]->text().toStdString(), "Copy\tCtrl+C");
}

} // namespace
