// The 3-D MDI window: its page record as the main window saves, restores and remaps it, the
// automatic ranges, its scale commands and printing.
#include "PdfFile.h"
#include "View3DFixture.h"

#include "main/graphs/GraphPageConfig.h"
#include "main/view3d/C3DFrameWnd.h"
#include "main/view3d/model/View3DPageConfig.h"

#include <QMdiArea>
#include <QPainter>
#include <QPrinter>

#include <cstring>

namespace {

// Each test builds its window through MakeFrame. The area owns the window, so calling MakeFrame
// again replaces the area and destroys the earlier window, and a reference kept from the first
// call must not be used after that.
class FrameWindowTest : public View3DFixture {
protected:
    // Creates the window, hands it to a new area, shows both and waits up to ten seconds for
    // exposure, because geometry and visibility are checked against a window really on screen.
    // Three pages are the default, so pages 0 to 2 can be addressed.
    C3DFrameWnd& MakeFrame(int modelKind = C3DFrameWnd::kDataBox, int pages = 3)
    {
        area = std::make_unique<QMdiArea>();
        area->resize(700, 560);
        frame = new C3DFrameWnd(env);
        EXPECT_TRUE(frame->Create("1. Dependence [3D]", modelKind, 0));
        area->addSubWindow(frame);
        frame->setGeometry(10, 10, 420, 340);
        frame->show();
        area->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(area.get(), 10000));
        frame->SetPageCount(pages);
        return *frame;
    }

    // Reads a page back through its byte form rather than from the window's members, so a check
    // sees just what the main window would store. The fields are filled by Read from the same
    // buffer that GetPageConfig wrote.
    static View3DPageConfig Record(C3DFrameWnd& f, int page)
    {
        std::vector<std::uint8_t> bytes(View3DPageConfig::kSize);
        EXPECT_TRUE(f.GetPageConfig(bytes.data(), bytes.size(), page));
        View3DPageConfig c;
        c.Read(bytes.data(), bytes.size());
        return c;
    }

    // A record that differs from the window's own in each part.
    static std::vector<std::uint8_t> Marked(std::int32_t minimum, std::uint8_t show)
    {
        View3DPageConfig c;
        c.graph.background = 0x102030;
        c.graph.modelColour = 0x405060;
        // The four numbers are left, top, right and bottom, not a size: 20, 30, 320, 250 later
        // come back as a window at (20, 30) that is 300 wide and 220 high.
        c.normal[0] = 20, c.normal[1] = 30, c.normal[2] = 320, c.normal[3] = 250;
        c.show = show;
        // All axes get the same fixed range, 100 long, so one number identifies the record: a
        // minimum of 7 gives 7 to 107 and is easy to find again after a page has been saved or
        // moved.
        for (AxisState& s : c.axes) {
            s.minimum = minimum;
            s.maximum = minimum + 100;
            s.autoRange = 0;
        }
        std::vector<std::uint8_t> bytes(View3DPageConfig::kSize);
        c.Write(bytes.data());
        return bytes;
    }

    std::unique_ptr<QMdiArea> area;
    C3DFrameWnd* frame = nullptr; // the area's
};

TEST_F(FrameWindowTest, PageRecordSizesAndAShortRecordKeepsTheAxes)
{
    // The page record is 441 bytes. A shorter one is still accepted from 69 bytes up and then
    // changes only the leading parts.
    C3DFrameWnd& f = MakeFrame();
    EXPECT_EQ(f.GetPageConfigSize(), 441u);
    std::vector<std::uint8_t> small(317);
    EXPECT_FALSE(f.GetPageConfig(small.data(), small.size(), 0)) << "a 2-D window's record is too small";

    const AxisState axesBefore = Record(f, 1).axes[0];
    // The sizes are the shortest accepted record, one in between, and one byte less than the full
    // record. Even at 440 bytes the axes are left alone as a whole; no axis is taken from a partly
    // filled block.
    for (std::size_t size : {std::size_t(69), std::size_t(200), std::size_t(440)}) {
        const std::vector<std::uint8_t> c = Marked(7, 0);
        ASSERT_TRUE(f.SetPageConfig(c.data(), size, 1, true)) << size;
        const View3DPageConfig back = Record(f, 1);
        EXPECT_EQ(back.graph.background, 0x102030u) << size;
        EXPECT_EQ(back.normal[2], 320) << size;
        EXPECT_EQ(back.axes[0], axesBefore) << "the axes of a record of " << size << " bytes stay";
    }
    const std::vector<std::uint8_t> c = Marked(7, 0);
    // One byte below the shortest accepted record is refused. The full record that follows proves
    // that the same bytes do change the axes once their size is right.
    EXPECT_FALSE(f.SetPageConfig(c.data(), 68, 1, true));
    ASSERT_TRUE(f.SetPageConfig(c.data(), c.size(), 1, true));
    EXPECT_EQ(Record(f, 1).axes[0].minimum, 7);
}

TEST_F(FrameWindowTest, ShowBytesAndAHiddenPage)
{
    C3DFrameWnd& f = MakeFrame();
    struct Case {
        std::uint8_t show;
        bool minimizeAllowed;
        int showCmd;
    } cases[] = {{1, false, show_cmd::NORMAL}, {1, true, show_cmd::MINIMIZE}, {2, false, show_cmd::MAXIMIZED},
                 {9, false, show_cmd::NORMAL}, {3, false, show_cmd::HIDE}};
    // Show byte 1 means minimised only when the caller allows it and is otherwise normal, 2 is
    // maximised, 3 is hidden, and 9 falls back to normal. The hidden case has to stay last,
    // because the page switch below relies on page 2 being left hidden.
    for (const Case& k : cases) {
        const std::vector<std::uint8_t> c = Marked(0, k.show);
        ASSERT_TRUE(f.SetPageConfig(c.data(), c.size(), 2, k.minimizeAllowed));
        EXPECT_EQ(f.Placement(2).showCmd, k.showCmd) << int(k.show);
    }
    // Switching to page 2, hidden there: the window goes and its axes stay as they were.
    const AxisState live = f.Axis(0)->State();
    // The record of page 2 holds an axis range of 0 to 100. Were it applied on the switch, the
    // comparison with the state read just before would fail.
    f.SwitchPage(2, false);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.Axis(0)->State(), live);
    // Back on page 0 it comes back where it was.
    f.SwitchPage(0, true);
    EXPECT_TRUE(f.isVisible());
    // Show byte 1 without the minimise flag: a normal window.
    const std::vector<std::uint8_t> normal = Marked(5, 1);
    // Page 1 is configured while page 0 is on screen, so the record is only kept at this point;
    // the switch after it brings its geometry, axis ranges and background into the window.
    ASSERT_TRUE(f.SetPageConfig(normal.data(), normal.size(), 1, false));
    f.SwitchPage(1, false);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.isMinimized());
    EXPECT_EQ(f.geometry(), QRect(20, 30, 300, 220));
    EXPECT_EQ(f.Axis(1)->State().minimum, 5);
    EXPECT_EQ(f.Graph()->Background(), 0x102030u);
}

TEST_F(FrameWindowTest, RemapMovesPagesAndHidesTheWindowEverywhere)
{
    C3DFrameWnd& f = MakeFrame(C3DFrameWnd::kDataBox, 3);
    // The minimum marks where each record came from: 100 for page 0 and 200 for page 1.
    const std::vector<std::uint8_t> p0 = Marked(100, 0), p1 = Marked(200, 0);
    ASSERT_TRUE(f.SetPageConfig(p0.data(), p0.size(), 0, false));
    ASSERT_TRUE(f.SetPageConfig(p1.data(), p1.size(), 1, false));
    // The operator is on page 1; its live state is what a remap stores into every page first.
    f.SwitchPage(1, true);
    f.Axis(0)->SetMaximum(777);
    // A pair reads from old page to new page. Page 0 goes to 2, so 100 turns up there, and page 1
    // goes to 0, so 200 turns up there. No pair has page 1 as its target, so it receives the live
    // state with the maximum of 777.
    ASSERT_TRUE(f.RemapPages(3, {{0, 2}, {1, 0}}));
    ASSERT_EQ(f.PageCount(), 3);
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(f.IsOnPage(page), show_cmd::HIDE) << page;
    EXPECT_EQ(Record(f, 2).axes[0].minimum, 100);
    EXPECT_EQ(Record(f, 0).axes[0].minimum, 200);
    EXPECT_EQ(Record(f, 1).axes[0].maximum, 777) << "the page no pair names takes the current state";
}

TEST_F(FrameWindowTest, ARecordSurvivesSaveRestoreAndSaveByteForByte)
{
    C3DFrameWnd& f = MakeFrame();
    // The scale and the grid are changed first so that the saved record does not hold only the
    // values of a new window, which a restore that did nothing could also produce.
    f.Axis(0)->ToggleScale();
    f.Graph()->SetGridStyle(1, 0);
    std::vector<std::uint8_t> first(441), second(441);
    ASSERT_TRUE(f.GetPageConfig(first.data(), first.size(), 0));
    // Something else on the page meanwhile, then the saved record back.
    f.Graph()->SetBackgroundColour(0x00FF00);
    // Toggling again undoes the saved scale state, so the restore has a real difference to bring
    // back.
    f.Axis(0)->ToggleScale();
    ASSERT_TRUE(f.SetPageConfig(first.data(), first.size(), 0, false));
    f.SetCurrentPage(0);
    ASSERT_TRUE(f.GetPageConfig(second.data(), second.size(), 0));
    // Whole buffers are compared, so a field lost or altered while writing or reading shows up
    // without being listed here.
    EXPECT_EQ(first, second);
}

TEST_F(FrameWindowTest, AutomaticRangesRaiseALogMinimum)
{
    C3DFrameWnd& f = MakeFrame();
    AxisState s = f.Axis(1)->State();
    s.log = 1;
    s.autoRange = 1;
    s.minimum = 1, s.maximum = 1000;
    ASSERT_TRUE(f.Axis(1)->SetState(&s));
    AxisState fixed = f.Axis(2)->State();
    fixed.autoRange = 0;
    ASSERT_TRUE(f.Axis(2)->SetState(&fixed));
    // The minima are passed in to be corrected as well as read: the zero of the logarithmic axis
    // comes back as 1, since zero has no logarithm. The maxima are input only.
    std::int32_t minima[3] = {0, 0, 0};
    const std::int32_t maxima[3] = {50, 5000, 70};
    f.ApplyAutoRanges(minima, maxima);
    EXPECT_EQ(minima[1], 1);
    EXPECT_EQ(f.Axis(1)->State().minimum, 1);
    EXPECT_EQ(f.Axis(1)->State().maximum, 5000);
    // The 70 offered for this axis is ignored because its automatic range is off.
    EXPECT_EQ(f.Axis(2)->State().maximum, fixed.maximum) << "a fixed axis keeps its range";
}

TEST_F(FrameWindowTest, ScaleCommandsActOnTheDataBoxOnly)
{
    C3DFrameWnd& box = MakeFrame();
    bool enabled = false, checked = false;
    // The return value tells whether the command is known, and the two flags tell how to show it.
    // A known command can therefore be disabled, as for the vessel below, while 32000 is simply
    // not known.
    ASSERT_TRUE(box.WindowCommandUi(C3DGraphWnd::ID_Y_SCALE, &enabled, &checked));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(box.OnWindowCommand(C3DGraphWnd::ID_Y_SCALE));
    EXPECT_EQ(box.Axis(1)->State().shown, 0);
    EXPECT_FALSE(box.WindowCommandUi(32000, &enabled, &checked));

    // This call destroys the first window, so box is not to be used from here on.
    C3DFrameWnd& vessel = MakeFrame(C3DFrameWnd::kVessel);
    ASSERT_TRUE(vessel.WindowCommandUi(C3DGraphWnd::ID_X_SCALE, &enabled, &checked));
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(checked);
    // The command is sent although it is disabled, to show that the handler itself leaves the axis
    // alone.
    vessel.OnWindowCommand(C3DGraphWnd::ID_X_SCALE);
    EXPECT_EQ(vessel.Axis(0)->State().shown, 1) << "a model has no scales to toggle";
}

TEST_F(FrameWindowTest, PrintsOnePageWithTheTitleAboveThePicture)
{
    C3DFrameWnd& f = MakeFrame();
    f.Graph()->CreateLinesDiff(1, 10);
    f.Graph()->AddDependencePoint(0, 5, 10, 15);
    const std::filesystem::path pdf = dir / "window.pdf";
    {
        // The painter is declared after the printer and so is destroyed first. The inner block
        // ends both, which completes the PDF before its pages are counted.
        QPrinter printer;
        ToPdf(printer, pdf);
        QPainter painter(&printer);
        const QRect page(0, 0, printer.width(), printer.height());
        EXPECT_TRUE(f.Draw(painter, page, true));
    }
    EXPECT_EQ(PdfPages(pdf), 1);
    // The same drawing on an image: the title's ink is above the picture's.
    QImage image(600, 500, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the search for ink below needs a white ground.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ASSERT_TRUE(f.Draw(painter, image.rect(), false));
    }
    Keep(image, "frame-draw");
    // Stays at -1 when no pixel is dark, and the lower bound below then fails. The inner break
    // leaves only the row; the outer condition ends the search at the first row with ink.
    int firstInk = -1;
    for (int y = 0; y < image.height() && firstInk < 0; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                firstInk = y;
                break;
            }
    EXPECT_GE(firstInk, 3);
    EXPECT_LT(firstInk, 20) << "the title starts the page";
    Keep(f.grab().toImage(), "frame-window");
}

} // namespace
