/*
 * Tests the box view's points and histogram bars, how few of them a repaint has to draw, and their
 * export as text. LastRecord tells how many points the latest paint drew, so each count is read
 * right after a grab and before the next one. Exports go to the path in services.saveTo, and an
 * unset path acts as a cancelled prompt.
 */
#include "View3DFixture.h"

#include <QMenu>

#include <fstream>
#include <sstream>

namespace {

using namespace model_kind;

class LinesTest : public View3DFixture {
protected:
    C3DGraphWnd& Dependence(std::uint32_t lines)
    {
        C3DGraphWnd& v = Make(BOX, 0, {420, 420}, kGraphBack);
        v.ResetLocatedPoints(0);
        EXPECT_TRUE(v.CreateLinesDiff(lines, 16));
        return v;
    }
    // The file as ASCII, each 16-bit character checked to be one.
    std::string ReadUtf16(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string raw = bytes.str();
        EXPECT_EQ(raw.size() % 2, 0u);
        std::string text;
        for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
            EXPECT_EQ(raw[i + 1], '\0');
            text += raw[i];
        }
        return text;
    }
    // Counts only CR LF pairs and steps over each one found. A lone line feed, such as the one
    // inside the export header, does not count.
    static std::size_t CountLines(const std::string& text)
    {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
            ++n;
        return n;
    }
};

TEST_F(LinesTest, IncrementalDrawEqualsAFullRepaint)
{
    C3DGraphWnd& v = Dependence(2);
    for (int i = 0; i < 20; ++i)
        v.AddDependencePoint(i % 2, 2 + i * 0.3, 3 + i * 0.2, 4 + i * 0.25);
    Keep(Grab(), "dependence-before");
    // New points, each in a voxel of its own, drawn over the kept image.
    for (int i = 0; i < 20; ++i)
        v.AddDependencePoint(i % 2, 3 + i * 0.2, 5 + i * 0.15, 2.5 + i * 0.3);
    v.DrawNewPoints();
    // This paint adds just the 20 new points to the kept image. The Grab after it draws all 40
    // afresh, and both pictures have to match pixel for pixel.
    const QImage incremental = v.grabFramebuffer();
    EXPECT_EQ(v.LastRecord().points, 20);
    const QImage full = Grab();
    EXPECT_EQ(v.LastRecord().points, 40);
    Keep(incremental, "dependence-incremental");
    Keep(full, "dependence-full");
    EXPECT_EQ(incremental, full);
    // Without any new point nothing more is drawn.
    v.DrawNewPoints();
    v.grabFramebuffer();
    EXPECT_EQ(v.LastRecord().points, 0);
}

TEST_F(LinesTest, DensePointsAreDrawnOncePerVoxel)
{
    C3DGraphWnd& v = Dependence(1);
    // The seven x values lie within 0.0006 of each other, so all 3000 points share one voxel.
    for (int i = 0; i < 3000; ++i)
        v.AddDependencePoint(0, 5 + (i % 7) * 1e-4, 5, 5);
    Grab();
    EXPECT_EQ(v.LastRecord().points, 1);
}

TEST_F(LinesTest, HistogramBarsStandInTheBox)
{
    C3DGraphWnd& v = Make(BOX, 0, {420, 420}, kGraphBack);
    v.ResetLocatedPoints(1);
    ASSERT_TRUE(v.CreateFullLines(1, 1, 1, false, true));
    // The pair of remainders repeats after 40 values, as 8 and 5 have no common factor. The 60
    // values thus fill 40 bars, and the last 20 hit a bar a second time, giving a largest height
    // of 2.
    for (int i = 0; i < 60; ++i)
        v.AddHistogramValue(0, 1 + i % 8, 1 + i % 5);
    const QImage image = Grab();
    Keep(image, "histogram");
    EXPECT_EQ(v.LastRecord().points, 40);
    EXPECT_EQ(v.Lines().Lines()[0].largestZ, 2);
}

TEST_F(LinesTest, ExportWritesAHeaderAndEveryPointAs16BitText)
{
    C3DGraphWnd& v = Dependence(2);
    axes[0]->SetDecimals(1);
    // The factor and the decimals apply to the exported text too: an x of 10 is written as 1.0 and
    // 30 as 3.0, while y and z keep their plain form.
    axes[0]->SetLabelFactor(0.1);
    for (int line = 0; line < 2; ++line)
        for (int i = 1; i <= 3; ++i)
            v.AddDependencePoint(line, 10 * i, i, i);
    services.saveTo = dir / "points.txt";
    ChooseFromMenu(C3DGraphWnd::ID_EXPORT);
    EXPECT_EQ(services.prompts, 1);
    EXPECT_EQ(services.lastFilter, "Text files (*.txt)|*.txt|All files ( *.* )|*.*||");
    const std::string text = ReadUtf16(dir / "points.txt");
    // One header and two lines of three points each.
    EXPECT_EQ(CountLines(text), 7u);
    EXPECT_EQ(text.substr(0, text.find("\r\n") + 2), "Channel\tX\tY\tZ\n\r\n");
    EXPECT_NE(text.find("Ch1\t1.0\t1\t1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Ch2\t3.0\t3\t3\r\n"), std::string::npos) << text;
}

TEST_F(LinesTest, VolumeExportWritesEveryCell)
{
    host.cluster.cellWidth = host.cluster.cellHeight = host.cluster.cellDepth = 100;
    C3DGraphWnd& v = Make(BOX, 0);
    v.ResetLocatedPoints(1);
    std::int32_t origin[2] = {};
    ASSERT_TRUE(v.PreparePixel(1000, 1000, 1000, 0, nullptr, nullptr, 10, origin, 0, 0, 0, 0, 0));
    v.AddVolumePoint(150, 250, 350);
    services.saveTo = dir / "cells.txt";
    ChooseFromMenu(C3DGraphWnd::ID_EXPORT);
    const std::string text = ReadUtf16(dir / "cells.txt");
    // Each axis has 31 cells, from -1000 in steps of 100 up to 2000, and empty cells are written
    // too.
    EXPECT_EQ(CountLines(text), 1u + 31 * 31 * 31);
    EXPECT_EQ(text.rfind("X\tY\tZ\tN\n\r\n-1000\t-1000\t-1000\t0\r\n", 0), 0u);
    // A cell is named by its lower corner, so the point (150, 250, 350) is counted at 100, 200,
    // 300.
    EXPECT_NE(text.find("\r\n100\t200\t300\t1\r\n"), std::string::npos);
}

TEST_F(LinesTest, ModelViewsAndCancelledPromptsExportNothing)
{
    C3DGraphWnd& v = Make(VESSEL, 0);
    PrepareVessel(v, {});
    services.saveTo = dir / "never.txt";
    // The command is sent directly, and a model view returns from it without even asking for a
    // file name. The box view below does ask, once, and stops when no name is given.
    v.OnCommand(C3DGraphWnd::ID_EXPORT);
    EXPECT_EQ(services.prompts, 0);
    C3DGraphWnd& box = Dependence(1);
    services.saveTo.reset();
    box.OnCommand(C3DGraphWnd::ID_EXPORT);
    EXPECT_EQ(services.prompts, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "never.txt"));
}

} // namespace
