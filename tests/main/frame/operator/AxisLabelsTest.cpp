// The scales of every graph window kind as the operator first sees them: each window opened
// from the program at the size it gets, its axes drawn. Every tick label reads whole: it lies
// inside its axis window (an end label is moved in rather than cut), no two labels cover each
// other, no two labels of an axis read the same, and none names a channel the system has not.
#include "OperatorTest.h"

#include "main/frame/app/FrameDiagramWindows.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"

#include <QImage>

#include <set>

namespace {

struct WindowKind {
    const char* name;
    int type;     // the window type the frame's factory makes, or 0
    int command;  // else the command that opens it
};

constexpr WindowKind kKinds[] = {
    {"averaged amplitude", 4, 0},          {"averaged amplitude total", 5, 0},
    {"AE activity", 6, 0},                 {"events summary", 7, 0},
    {"events run-on", 8, 0},               {"total AE activity", 9, 0},
    {"rise time", 10, 0},                  {"duration", 11, 0},
    {"energy", 14, 0},                     {"noise level", 17, 0},
    {"averaged counts", 18, 0},            {"maximum amplitude", 20, 0},
    {"energy run-on", 26, 0},              {"counts run-on", 28, 0},
    {"averaged noise", 29, 0},             {"maximum counts", 32, 0},
    {"controller parameter", 39, 0},       {"count rate", 41, 0},
    {"transmitter level", 42, 0},          {"receiver level", 43, 0},
    {"reception intensity", 44, 0},        {"error rates", 45, 0},
    {"battery life", 46, 0},               {"oscilloscope", 101, 0},
    {"spectrum", 151, 0},                  {"S-H diagram", 0, main_cmd::SHDiagram},
    {"locally-dynamic criterion", 0, main_cmd::LocDynCriterion},
};

class AxisLabelsTest : public OperatorTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram(4631));
        // The oscilloscope and its spectrum exist for a channel whose oscilloscope is on.
        ASSERT_NO_FATAL_FAILURE(OscOnForFirstChannel());
    }

    CGraphFrameWnd* Open(const WindowKind& kind)
    {
        if (kind.type != 0) {
            frame->ToggleGraphWindow(kind.type, 1);
            return qobject_cast<CGraphFrameWnd*>(frame->FindWindowByType(kind.type));
        }
        const std::vector<CMyWnd*> before = frame->Windows();
        Trigger(kind.command);
        for (CMyWnd* window : frame->Windows())
            if (std::find(before.begin(), before.end(), window) == before.end())
                return qobject_cast<CGraphFrameWnd*>(window);
        return nullptr;
    }

    void Close(const WindowKind& kind)
    {
        if (kind.type != 0)
            frame->ToggleGraphWindow(kind.type, 0);
        else
            Trigger(kind.command);
    }
};

TEST_F(AxisLabelsTest, EveryWindowKindsTickLabelsLieWholeInsideTheirAxesAndApart)
{
    for (const WindowKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        CGraphFrameWnd* window = Open(kind);
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        std::size_t labels = 0;
        for (CAxisWnd* axis : {window->XAxis(), window->YAxis()}) {
            SCOPED_TRACE(axis->IsX() ? "X axis" : "Y axis");
            // The axis as it shows, painted at the window's first size.
            const QImage shown = axis->grab().toImage();
            const std::vector<GdiRect>& boxes = axis->LabelBoxes();
            labels += boxes.size();
            std::set<std::string> texts;
            for (const AxisTick& tick : axis->Ticks())
                if (!tick.label.empty()) {
                    EXPECT_TRUE(texts.insert(tick.label).second) << "\"" << tick.label << "\" twice";
                    // A channel axis's end, past its last channel, names no unknown channel.
                    EXPECT_NE(tick.label.front(), '?') << "\"" << tick.label << "\"";
                }
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const GdiRect& b = boxes[i];
                EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= axis->width() && b.bottom <= axis->height())
                    << "label " << i << " at " << b.left << "," << b.top << "-" << b.right << "," << b.bottom
                    << " in " << axis->width() << "x" << axis->height();
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(Overlap(b, boxes[j])) << "labels " << j << " and " << i;
            }
            if (kind.type == 6 && axis->IsX())
                shown.save(RenderPath("axis-labels-activity-x.png"));
        }
        EXPECT_GE(labels, 4u) << "both scales are labelled";
        SaveRendering(*window, RenderPath(QString("axis-labels-%1.png").arg(kind.name).replace(' ', '-')));
        Close(kind);
    }
}

} // namespace
