// The 3-D model of a location group in the operator's main window: a volume scheme opened from
// the command line shows its model window, which the frame lists with its other windows (pages,
// broadcasts), the location's Clear and Restore act on it, and the engine's volume group draws
// a located source into it.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/frame/location/LocFrameHelpers.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "tests/support/SaveRendering.h"

#include "FakeLocKernel.h"
#include "common/ui/DialogRunner.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/desktop/PageTable.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/IGraphFrameServices.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/location/CLocVolume.h"
#include "main/view3d/C3DAxis.h"
#include "main/view3d/C3DGraphWnd.h"
#include "main/view3d/C3DLocModelWnd.h"
#include "main/view3d/SceneRenderer.h"
#include "main/view3d/model/ModelPicking.h"
#include "main/view3d/model/ModelSensor.h"
#include "main/view3d/model/View3DPageConfig.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMdiArea>
#include <QTest>

#include <algorithm>

#include <cmath>
#include <cstring>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kChannels = 8;

using loc_test::VolumeGroup;

class LocationModelTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4545)); }

    static FrameLocation& Location(CMainApp& program)
    {
        return *dynamic_cast<MainFrameHost&>(*program.Frame()).Location();
    }
};

TEST_F(LocationModelTest, AVolumeSchemeShowsItsModelWindowWhichTheFrameServes)
{
    // The group keeps its model window's page as the window last wrote it.
    TAG_LOC_GROUP stored = VolumeGroup();
    View3DPageConfig page;
    page.graph.background = 0x203040;
    page.graph.modelColour = C3DGraphWnd::kDefaultModel;
    page.normal[2] = 450, page.normal[3] = 300;
    stored.ModelCfg.resize(View3DPageConfig::kSize);
    page.Write(stored.ModelCfg.data());
    const fs::path lfg = dir / "tank.lfg";
    loc_test::WriteLfg(lfg, {stored}, kChannels);
    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(Location(program).Manager().GroupCount(), 1u) << Questions();
    LocGroupWindows* group = Location(program).GroupWindows(0);
    ASSERT_NE(group, nullptr);
    C3DLocModelWnd* model = group->Model();
    ASSERT_NE(model, nullptr) << "the volume lays out its model";
    EXPECT_EQ(model->TitleText(), "1. Tank - Location/Size, [mm] [Three-dimensional]");
    EXPECT_EQ(model->Graph()->Background(), 0x203040u) << "the stored page is applied";
    EXPECT_EQ(model->Axis(0)->State().maximum, 2000);
    EXPECT_EQ(model->Axis(1)->State().maximum, 1500);
    EXPECT_EQ(model->Axis(2)->State().maximum, 1000);
    EXPECT_EQ(Location(program).FindGroupOfWindow(model->Graph()), 0);
    const auto& listed = frame->Windows();
    ASSERT_NE(std::find(listed.begin(), listed.end(), model), listed.end()) << "the frame lists the model window";

    // The window's commands of the main menu: the volume's box has scales, which the operator
    // hides and shows; its set-up is the view's properties.
    frame->MdiArea().setActiveSubWindow(model);
    QAction* zScale = FindAction(*frame, "Z Axis");
    QAction* setup = FindAction(*frame, "&Current window");
    ASSERT_TRUE(zScale && setup);
    EXPECT_TRUE(Enabled(*frame, zScale));
    EXPECT_TRUE(zScale->isChecked());
    zScale->trigger();
    EXPECT_EQ(model->Axis(2)->State().shown, 0);
    EXPECT_FALSE(Enabled(*frame, zScale) && zScale->isChecked());
    zScale->trigger();
    EXPECT_EQ(model->Axis(2)->State().shown, 1);
    EXPECT_TRUE(Enabled(*frame, setup));
    int propertiesShown = 0;
    {
        DialogRunner::ScopedScript properties("CGraphParamDlg", [&](QDialog& d) {
            ++propertiesShown;
            return DialogRunner::pressCancel(d);
        });
        setup->trigger();
    }
    EXPECT_EQ(propertiesShown, 1);

    // The operator's second page, on which the model is not: it switches with the frame.
    // The page manager remaps every window and puts the model back on the first page only.
    for (CMyWnd* window : frame->Windows())
        window->RemapPages(2, {{0, 0}});
    model->ShowOnPage(0, false);
    frame->Pages() = loc_test::TwoPages();
    frame->ShowPage(0, true);
    EXPECT_TRUE(model->isVisible());
    frame->ShowPage(1, false);
    EXPECT_FALSE(model->isVisible());
    frame->ShowPage(0, false);
    EXPECT_TRUE(model->isVisible());

    // New graph settings reach the 3-D window: its axes take the program's colours again.
    AxisState s = model->Axis(0)->State();
    s.background = 0x123456;
    model->Axis(0)->SetState(&s);
    frame->Services().RefreshGraphSettings(0);
    EXPECT_EQ(model->Axis(0)->State().background, frame->Environment().viewKernel.AxisBackColor());

    // The engine's volume group locates a source at (800, 600, 400) into the program's model.
    FakeLocKernel kernel{kChannels};
    CLocVolume scheme{kernel, group};
    scheme.Configure(VolumeGroup());
    scheme.CalculateAll();
    C3DGraphWnd* view = model->Graph();
    view->RepaintView();
    const QImage before = view->grabFramebuffer();
    kernel.ClearBlock();
    for (std::size_t c = 0; c < std::size(loc_test::kVolumeSensors); ++c) {
        const std::int32_t* at = loc_test::kVolumeSensors[c];
        const double d = std::hypot(800.0 - at[0], 600.0 - at[1], 400.0 - at[2]);
        kernel.SetBlock(std::uint32_t(c), {MakeHit(std::uint16_t(c), 500, 100000 + std::uint32_t(std::lround(d / 3.0)))});
    }
    scheme.ProcessData(0, 1, 0);
    ASSERT_EQ(scheme.Located().size(), 1u);
    ASSERT_EQ(view->Events().Count(), 1u);
    const QImage after = view->grabFramebuffer();
    if (const char* out = std::getenv("AE_PNG_DIR")) {
        after.save(QString::fromStdString((fs::path(out) / "location-volume-model.png").string()));
        frame->grab().save(QString::fromStdString((fs::path(out) / "location-volume-frame.png").string()));
    }
    const auto w = view->View().Screen().Project({800, 600, 400});
    ASSERT_TRUE(w.has_value());
    const QPoint at(int(w->x), int(view->height() - w->y));
    bool changed = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            changed = changed || after.pixel(at + QPoint(dx, dy)) != before.pixel(at + QPoint(dx, dy));
    EXPECT_TRUE(changed) << "nothing drawn at " << at.x() << ", " << at.y();

    // Clear and Restore Locations reach the model through the frame's notification.
    Location(program).OnClearLocations();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->Cleared(); }, kTimeoutMs));
    Location(program).OnRestoreLocations();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->Cleared(); }, kTimeoutMs));
}

// A horizontal cylinder 2 m long and 1 m across with four shell sensors in two triangles on the
// side that first faces the viewer (a quarter round, 785 mm, from the start), its 3-D model
// window asked for.
TAG_LOC_GROUP CylinderGroup()
{
    TAG_LOC_GROUP g;
    g.Valid = 1;
    g.SchemeType = LOC_CYLINDER;
    g.Name = "Drum";
    g.LengthMm = 2000;
    g.WidthMm = 1000;
    g.CellKind = 1;
    g.Sensors = {{0, 0, 500, 485, 0}, {1, 0, 1500, 485, 0}, {2, 0, 1500, 1085, 0}, {3, 0, 500, 1085, 0}};
    g.SensorCount = 4;
    g.Triangles = {{{0, 1, 2}, {0, 1, 2}}, {{0, 2, 3}, {0, 2, 3}}};
    g.CellCount = 2;
    g.VelocityMs = 3000;
    g.TypeScale = 10000;
    g.SensorImageSize = 10;
    g.Show3DWindow = 1;
    return g;
}

// Whether two colours are alike: each part within a fifth of the range once the brighter is
// scaled to the other's brightness (light and shade change the brightness, not the hue).
bool AlikeColours(QColor a, QColor b)
{
    const double k = double(std::max({a.red(), a.green(), a.blue(), 1})) /
                     double(std::max({b.red(), b.green(), b.blue(), 1}));
    return std::abs(a.red() - b.red() * k) < 51 && std::abs(a.green() - b.green() * k) < 51 &&
           std::abs(a.blue() - b.blue() * k) < 51;
}

// The model windows of a volume and of a vessel as they first show: their sensors in their
// channels' colours (the group's records say red), and no two of their texts running into each
// other, each scale keeping some of its values.
TEST_F(LocationModelTest, AModelWindowAtItsFirstSizeShowsSensorsInChannelColoursAndTextsApart)
{
    const fs::path lfg = dir / "plant.lfg";
    loc_test::WriteLfg(lfg, {VolumeGroup(), CylinderGroup()}, kChannels);
    ScriptedFileChooser chooser;
    CMainApp::Options options = ProgramOptions();
    options.chooser = &chooser;
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    // The channels, with their names and colours, come with a prepared measurement.
    ASSERT_TRUE(PrepareMeasurement(*frame, "Plant.qrd", 1000));
    chooser.answers.push_back(lfg);
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    FindAction(*frame, "O&pen location")->trigger();
    ASSERT_EQ(Location(program).Manager().GroupCount(), 2u) << Questions();
    for (std::uint32_t g = 0; g < 2; ++g) {
        C3DLocModelWnd* model = Location(program).GroupWindows(g)->Model();
        ASSERT_NE(model, nullptr) << g;
        SCOPED_TRACE(model->TitleText());
        C3DGraphWnd* view = model->Graph();
        model->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        const QImage image = view->grabFramebuffer();
        image.save(RenderPath(QString("location-model-%1.png").arg(g)));

        // The sensors take their channels' colours and show them: some pixel of each ball (its
        // name, written near its middle, covers part of it).
        ASSERT_FALSE(view->Sensors().empty());
        for (const ModelSensor& sensor : view->Sensors()) {
            const COLORREF channel = program.Kernel().H_GetChannelColor(std::uint32_t(sensor.channel - 1)) & 0xFFFFFF;
            EXPECT_EQ(sensor.colour, channel) << "channel " << sensor.channel;
            const auto w = view->View().Screen().Project(sensor.position);
            ASSERT_TRUE(w.has_value());
            const QColor wanted(int(GetRValue(channel)), int(GetGValue(channel)), int(GetBValue(channel)));
            std::string seen;
            bool shows = false;
            for (const QPoint d : {QPoint(0, 0), QPoint(-2, 2), QPoint(2, 2), QPoint(-2, -2), QPoint(2, -2)}) {
                const QColor shown = image.pixelColor(int(w->x) + d.x(), int(view->height() - w->y) + d.y());
                shows = shows || (AlikeColours(shown, wanted) && std::max({shown.red(), shown.green(), shown.blue()}) > 96);
                seen += " " + shown.name().toStdString();
            }
            EXPECT_TRUE(shows) << "channel " << sensor.channel << " shows" << seen << " for " << wanted.name().toStdString();
        }

        // The texts written stand apart; every scale keeps a value (those that would run into a
        // sensor's name are left out).
        const QFontMetricsF metrics(view->font());
        std::vector<QRectF> written;
        int values[3] = {};
        for (const SceneRenderer::Label& label : view->LastRecord().labels) {
            if (!label.written)
                continue;
            const QString text = QString::fromStdString(label.text);
            const QRectF box(label.x, label.y - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height());
            for (const QRectF& other : written)
                EXPECT_FALSE(box.intersects(other)) << label.text << " runs into another text";
            written.push_back(box);
            if (label.axis >= 0)
                ++values[label.axis];
        }
        for (int axis = 0; axis < (model->Params().schemeType == LOC_3DIM ? 3 : 0); ++axis)
            EXPECT_GE(values[axis], 1) << "axis " << axis;
    }
}


// The vessel's model window as the operator turns it with the shift tool: a grab on the shell
// drags the model round after the cursor; a drag begun beside the model grabs nothing, and
// leaves nothing of a selection band drawn, since the shift tool has the mouse and a band is
// the zoom's.
TEST_F(LocationModelTest, AShiftDragOnTheVesselsModelTurnsItAndBesideItLeavesNoBand)
{
    const fs::path lfg = dir / "drum.lfg";
    loc_test::WriteLfg(lfg, {CylinderGroup()}, kChannels);
    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(Location(program).Manager().GroupCount(), 1u) << Questions();
    C3DLocModelWnd* model = Location(program).GroupWindows(0)->Model();
    ASSERT_NE(model, nullptr);
    C3DGraphWnd* view = model->Graph();
    model->show();
    frame->MdiArea().setActiveSubWindow(model);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QAction* shift = nullptr;
    for (QAction* action : frame->findChildren<QAction*>())
        if (action->data().toInt() == main_cmd::ShiftMode)
            shift = action;
    ASSERT_NE(shift, nullptr);
    shift->trigger();
    ASSERT_TRUE(frame->Services().IsToolOn(IGraphFrameServices::Tool::Shift));
    ASSERT_FALSE(frame->Services().IsToolOn(IGraphFrameServices::Tool::Zoom));
    const auto drag = [&](QPoint from, QPoint by) {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(view, from + by * step / 6);
        QTest::mouseRelease(view, Qt::LeftButton, {}, from + by);
    };

    // Down over the middle of the shell facing the viewer: the model turns about its axis.
    const auto w = view->View().Screen().Project(view->Geometry().Map(1000, 785));
    ASSERT_TRUE(w.has_value());
    const QPoint middle(int(w->x), int(view->height() - w->y));
    const SceneView::Angles before = view->View().Current();
    drag(middle, {0, 30});
    const SceneView::Angles turned = view->View().Current();
    EXPECT_TRUE(before.x != turned.x || before.y != turned.y || before.z != turned.z) << "the model turned";
    EXPECT_FALSE(view->BandActive());

    // Beside the model, above its top edge: nothing is grabbed, nothing turns, no band.
    const QPoint beside(12, 8);
    ASSERT_FALSE(ModelPicking::Pick(view->View(), view->Geometry(), beside.x(), beside.y()));
    drag(beside, {90, 50});
    EXPECT_FALSE(view->BandActive());
    const SceneView::Angles after = view->View().Current();
    EXPECT_TRUE(after.x == turned.x && after.y == turned.y && after.z == turned.z);
    view->RepaintView();
    const QImage image = view->grabFramebuffer();
    image.save(RenderPath("location-model-vessel-shift-drag.png"));
    // Beside the model the view is its background: no white outline anywhere the drag went.
    int white = 0;
    for (int y = beside.y(); y <= beside.y() + 50; ++y)
        for (int x = beside.x(); x <= beside.x() + 90; ++x)
            white += image.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
    EXPECT_EQ(white, 0) << "a band's outline is drawn";
}

} // namespace
