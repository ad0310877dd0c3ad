#include "GraphViewFixture.h"

#include "main/graphs/GraphReadout.h"

#include <QMouseEvent>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>

namespace {

class GraphReadoutTest : public GraphViewFixture {
protected:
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
    FixRange(0, 5 * w, 0, 100);
    MoveTo({745, 10});
    EXPECT_EQ(services.panes[1], "x = 3725   ( 62' 05\" )");
    s = X().State();
    s.unit = axis_unit::HOURS;
    X().SetState(&s, false);
    MoveTo({745, 10});
    EXPECT_EQ(services.panes[1], "x = 3725   ( 01:02:05 )");
}

TEST(GraphReadoutTextTest, LargeYValuesUseTheEngineeringForm)
{
    ReadoutAxis axis;
    EXPECT_EQ(GraphReadout::YText(2500000, axis, 0), "y = 2.500E6");
    EXPECT_EQ(GraphReadout::YText(999999, axis, 0), "y = 999999");
    EXPECT_EQ(GraphReadout::YText(12.345, axis, 1), "y = 12.35");
}

TEST_F(GraphReadoutTest, ExportIsUtf16WithoutByteOrderMarkAndCrLf)
{
    MakeFrame();
    QTemporaryDir dir;
    services.saveTo = std::filesystem::path(dir.filePath("out.txt").toStdString());
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::TIME, 0);
    ASSERT_TRUE(m.CreateLines(2, 10, 0, false));
    m.SetAvgParams(1000, 10000);
    m.Lines()[0].values[0] = 5;
    m.Lines()[0].values[1] = 7;
    m.Lines()[1].values[0] = -1;
    m.Lines()[0].numValues = 2;
    m.Lines()[1].numValues = 2;
    X().SetDecimals(3);
    ASSERT_TRUE(Graph().ExportText());
    EXPECT_EQ(services.lastFilter, "Text files (*.txt)|*.txt|All files ( *.* )|*.*||");
    const std::string bytes = ReadBytes(*services.saveTo);
    std::string expected;
    for (char c : std::string("X\tY1\tY2\r\n1.000\t5\t-1\r\n2.000\t7\t0\r\n")) {
        expected += c;
        expected += '\0';
    }
    EXPECT_EQ(bytes, expected);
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
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        text += bytes[i];
    EXPECT_EQ(text, "X\tY\tChannel\r\n1.5\t2.25\t1\r\n");
}

TEST_F(GraphReadoutTest, NothingToExportAsksForNoFile)
{
    MakeFrame();
    Graph().Model().SetGraphType(graph_kind::BARS, 0);
    EXPECT_FALSE(Graph().ExportText());
    EXPECT_EQ(services.prompts, 0);
}

TEST_F(GraphReadoutTest, ContextMenuChecksShownScalesAndGreysMissingOnes)
{
    MakeFrame();
    std::unique_ptr<QMenu> menu(Graph().BuildMenu(nullptr));
    std::map<int, QAction*> byId;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            byId[a->data().toInt()] = a;
    ASSERT_EQ(byId.size(), 8u);
    EXPECT_TRUE(byId[CGraphWnd::ID_X_SCALE]->isChecked());
    EXPECT_FALSE(byId[CGraphWnd::ID_Z_SCALE]->isEnabled());
    EXPECT_FALSE(byId[CGraphWnd::ID_SECOND_Y_SCALE]->isEnabled());
    EXPECT_FALSE(byId[CGraphWnd::ID_SHOW_IMPULSES]->isEnabled());
    EXPECT_EQ(byId[CGraphWnd::ID_COPY]->text().toStdString(), "Copy\tCtrl+C");
}

} // namespace
