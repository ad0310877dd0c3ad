/*
 * Checks what leaves the 3-D view as text or pictures, and how its axes are divided. The export
 * tests fill DataLines or LocatedEvents, turn them into tab-separated text and split that into
 * rows with Lines. The remaining tests call ImageSizes and AxisDivisions directly with plain
 * numbers and need no stored data.
 */
#include "FakeLineAxes.h"

#include "main/view3d/model/AxisDivisions.h"
#include "main/view3d/model/ImageSizes.h"
#include "main/view3d/model/LocatedEvents.h"
#include "main/view3d/model/ModelKind.h"
#include "main/view3d/model/PointExport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Splits at each CR LF and requires the text to end with one, since anything after the last would
// be lost from the result. A lone LF stays in its row, which is why the headers come back with
// their "\n".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text ends in the middle of a line";
    return lines;
}

// X is scaled by the label factor and written with its decimals, so 10 becomes 1.0. The normalised
// Z is relative to the line's largest, 6: the first point's 2 gives 2 * 1000 / 6 = 333.
TEST(PointExportTest, TwoLinesOfThreePointsGiveAHeaderAndSixRows)
{
    FakeLineAxes axes;
    axes.readings[0].decimals = 1;
    axes.readings[0].labelFactor = 0.1;
    axes.readings[2].normalised = true;
    DataLines data;
    const auto shown = [](int) { return true; };
    ASSERT_TRUE(data.CreateDiff(2, 4, axes, shown, [](const std::string&, std::size_t) {}));
    for (int line = 0; line < 2; ++line)
        for (int i = 1; i <= 3; ++i)
            data.AddDependencePoint(line, 10 * i, i, 2 * i, axes);
    const std::string text = PointExport::LinesText(data, axes.readings, "Channel\tX\tY\tZ\n",
                                                    [](int line) { return "Ch" + std::to_string(line + 1); });
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Channel\tX\tY\tZ\n");
    // Each line's largest Z is written as 1000.
    EXPECT_EQ(lines[1], "Ch1\t1.0\t1\t333");
    EXPECT_EQ(lines[6], "Ch2\t3.0\t3\t1000");
}

// The cells reach one box length beyond the box on each side, from -1000 to 2000. That makes 31
// cells along each axis and 31 * 31 * 31 = 29791 rows, with empty cells written as 0.
TEST(PointExportTest, VolumeCellsAreWrittenEveryOneOfThem)
{
    ModelGeometry box;
    box.Prepare(model_kind::BOX, 0, 1, {.L = 1000, .W = 1000, .H = 1000});
    LocatedEvents events;
    events.Reset(1);
    ClusterMapSettings cells;
    cells.cellWidth = cells.cellHeight = cells.cellDepth = 100;
    ASSERT_TRUE(events.SetupCells(box, cells));
    events.AddVolumePoint(150, 250, 350);
    // 350 and 399 both fall in the Z cell that starts at 300.
    events.AddVolumePoint(150, 250, 399);
    const auto lines = Lines(PointExport::CellsText(events, "X\tY\tZ\tN\n"));
    ASSERT_EQ(lines.size(), 1u + 29791u);
    EXPECT_EQ(lines[1], "-1000\t-1000\t-1000\t0");
    EXPECT_EQ(lines.back(), "2000\t2000\t2000\t0");
    // X outermost, then Z, then Y: the cell at (100, 200, 300) holds both events.
    const std::size_t index = (11 * 31 + 13) * 31 + 12;
    // The added 1 steps over the header row.
    EXPECT_EQ(lines[1 + index], "100\t200\t300\t2");
}

// A copy's width is rounded up to a multiple of 4, so 101 becomes 104 and 104 stays. A drawing is
// twice as wide as the first argument and takes its height from the other two: 1000 * 8000 / 6000
// = 1333.
TEST(ImageSizesTest, CopiesAndDrawingsHaveTheirSizes)
{
    EXPECT_EQ(ImageSizes::Copy(101, 80).width, 104);
    EXPECT_EQ(ImageSizes::Copy(104, 80).width, 104);
    const auto drawing = ImageSizes::Drawing(500, 6000, 8000, false);
    EXPECT_EQ(drawing.width, 1000);
    EXPECT_EQ(drawing.height, 1333);
    EXPECT_EQ(drawing.resolutionFactor, 1);
    // Too many bytes halve the bitmap until it fits in 4 MB.
    const auto big = ImageSizes::Drawing(1500, 6000, 8000, false);
    EXPECT_EQ(big.resolutionFactor, 4);
    EXPECT_EQ(big.width, 750);
    EXPECT_EQ(big.height, 1000);
    EXPECT_LE(std::int64_t{big.width} * big.height * 3, ImageSizes::kMaxBytes);
    // Height-referenced models keep the height and take the destination's proportions.
    const auto tall = ImageSizes::Drawing(500, 6000, 8000, true);
    EXPECT_EQ(tall.height, 1333);
    EXPECT_EQ(tall.width, 1000);
}

TEST(AxisDivisionsTest, LogarithmicScaleDividesEachDecadeAndLabelsItsStart)
{
    AxisReading axis;
    axis.log = true;
    axis.minimum = 5;
    axis.maximum = 2000;
    // With these factors logA * log10(v) + logB gives 5 at v = 5 and 2000 at v = 2000. The curve
    // therefore keeps both ends of the range, and the linear scale can carry the result onto the
    // 319 units.
    const double L = std::log10(2000.0 / 5);
    axis.logA = (2000 - 5) / L;
    axis.logB = (5 * std::log10(2000.0) - 2000 * std::log10(5.0)) / L;
    const double scale = 319.0 / (2000 - 5);
    const auto divisions = AxisDivisions::Logarithmic(axis, 319, scale, 5);
    std::vector<double> values, labelled;
    for (const auto& d : divisions) {
        values.push_back(d.value);
        if (d.labelled)
            labelled.push_back(d.value);
    }
    // The step grows tenfold at each decade: 1 up to 10, 10 up to 100, 100 up to 1000, then 1000.
    // The minimum and maximum get divisions but no labels, as neither starts a decade.
    std::vector<double> expected{5, 6, 7, 8, 9};
    for (double v = 10; v <= 90; v += 10)
        expected.push_back(v);
    for (double v = 100; v <= 900; v += 100)
        expected.push_back(v);
    expected.push_back(1000);
    expected.push_back(2000);
    EXPECT_EQ(values, expected);
    EXPECT_EQ(labelled, (std::vector<double>{10, 100, 1000}));
    EXPECT_NEAR(divisions.front().position, 0, 1e-9);
    EXPECT_NEAR(divisions.back().position, 319, 1e-9);
}

TEST(AxisDivisionsTest, LabelsUseDecimalsAndShortenMillions)
{
    // From millions on, the number is cut rather than rounded, so 2500000 loses its half, and the
    // decimals are ignored, as 32.E9 shows. 999999 is still written in full.
    EXPECT_EQ(AxisDivisions::LabelText(2500000, 1, 0), "2.E6");
    EXPECT_EQ(AxisDivisions::LabelText(453, 0.1, 1), "45.3");
    EXPECT_EQ(AxisDivisions::LabelText(999999, 1, 0), "999999");
    EXPECT_EQ(AxisDivisions::LabelText(3.2e10, 1, 2), "32.E9");
    // Four divisions have five ends, 25 apart over a length of 100. At 2 units per value and an
    // origin of 10, the second stands for 10 + 25 / 2 = 22.5.
    const auto linear = AxisDivisions::Linear(4, 100, 2, 10);
    ASSERT_EQ(linear.size(), 5u);
    EXPECT_DOUBLE_EQ(linear[1].position, 25);
    EXPECT_DOUBLE_EQ(linear[1].value, 22.5);
}

} // namespace
