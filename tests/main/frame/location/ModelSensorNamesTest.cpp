// The names of the sensors in a location group's 3-D model window as the operator turns it with
// the window's scroll bars: a box with a sensor at four of its corners, opened from the command
// line, and a sphere with a sensor at each pole and two on its equator, made through New
// location. At every turn each sensor that shows has its name written, inside the view and
// beside its mark, not over it; a sensor hidden behind the sphere has none.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "tests/support/SaveRendering.h"

#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/location/TagLocElements.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CLocOptionsDlg.h"
#include "main/locsetup/CSensorSelectDlg.h"
#include "main/locsetup/CSphereSchemeDlg.h"
#include "main/locsetup/CVesselPlotDlg.h"
#include "main/locsetup/VesselSchemeControls.h"
#include "main/locsetup/model/LocOptionsRules.h"
#include "main/view3d/C3DGraphWnd.h"
#include "main/view3d/C3DLocModelWnd.h"
#include "main/view3d/SceneRenderer.h"
#include "main/view3d/model/LabelLayout.h"
#include "main/view3d/model/ModelSensor.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QMdiArea>
#include <QScrollBar>
#include <QTreeWidget>

#include <cmath>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kNamedChannels = 4;

class ModelSensorNamesTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kNamedChannels, 4747)); }
    void TearDown() override
    {
        DialogRunner::clearScripts();
        LiveFrameTest::TearDown();
    }

    static void Click(DialogBase& dialog, int id)
    {
        QTest::mouseClick(dialog.item<QAbstractButton>(id), Qt::LeftButton);
    }

    static FrameLocation& Location(CMainApp& program)
    {
        return *dynamic_cast<MainFrameHost&>(*program.Frame()).Location();
    }

    // The group's model window shown and active; null (with the failure recorded) when there is
    // none.
    static C3DGraphWnd* ShowModel(CMainApp& program, CMainFrame& frame)
    {
        if (Location(program).Manager().GroupCount() != 1) {
            ADD_FAILURE() << "no location group";
            return nullptr;
        }
        C3DLocModelWnd* model = Location(program).GroupWindows(0)->Model();
        if (model == nullptr) {
            ADD_FAILURE() << "the group has no model window";
            return nullptr;
        }
        model->show();
        frame.MdiArea().setActiveSubWindow(model);
        if (!QTest::qWaitForWindowExposed(model->Graph())) {
            ADD_FAILURE() << "the model window does not show";
            return nullptr;
        }
        return model->Graph();
    }

    // Turns the model as the operator does, three page steps of one scroll bar at a time, the
    // two bars in turn, through `turns` positions; at each `check` gets the view's image.
    template <class Check>
    static void TurnAndCheck(C3DGraphWnd& view, int turns, const QString& name, Check check)
    {
        const QList<QScrollBar*> bars = view.findChildren<QScrollBar*>();
        ASSERT_EQ(bars.size(), 2);
        for (int turn = 0; turn < turns; ++turn) {
            SCOPED_TRACE(::testing::Message() << "turn " << turn);
            if (turn > 0)
                for (int step = 0; step < 3; ++step)
                    bars[turn % 2]->triggerAction(QAbstractSlider::SliderPageStepAdd);
            view.RepaintView();
            const QImage image = view.grabFramebuffer();
            if (turn % 6 == 0)
                image.save(RenderPath(QString("%1-turn-%2.png").arg(name).arg(turn)));
            check(image);
        }
    }

    // The label written for the sensor's name at the last drawing; null when it is not written.
    static const SceneRenderer::Label* WrittenName(const C3DGraphWnd& view, const std::string& name)
    {
        for (const SceneRenderer::Label& label : view.LastRecord().labels)
            if (label.text == name && label.written)
                return &label;
        return nullptr;
    }

    // The sensor's name written inside the part of the view the window shows, clear of its
    // mark's centre.
    static void ExpectNameBeside(const C3DGraphWnd& view, const ModelSensor& sensor, const std::string& name)
    {
        const SceneRenderer::Label* label = WrittenName(view, name);
        ASSERT_NE(label, nullptr) << name << " is not written";
        const QFontMetricsF metrics(view.font());
        const QRectF box(label->x, label->y - metrics.ascent(), metrics.horizontalAdvance(QString::fromStdString(name)),
                         metrics.ascent() + metrics.descent());
        const QRectF shown(0, 0, view.View().GlWidth(), view.View().GlHeight());
        EXPECT_TRUE(shown.contains(box)) << name << " at " << box.x() << "," << box.y() << " beyond the view";
        const auto w = view.View().Screen().Project(sensor.position);
        ASSERT_TRUE(w.has_value());
        const QPointF mark(w->x, view.height() - w->y);
        EXPECT_FALSE(box.contains(mark)) << name << " covers its sensor at " << mark.x() << "," << mark.y();
    }
};

// A box 2000 × 1500 × 1000 mm with sensors at four of its corners: no body hides any of them,
// so every name is written at every turn.
TEST_F(ModelSensorNamesTest, TheBoxWritesEverySensorsNameAtEveryTurn)
{
    const fs::path lfg = dir / "tank.lfg";
    loc_test::WriteLfg(lfg, {loc_test::VolumeGroup(4)}, kNamedChannels);
    CMainApp program(ProgramOptions({lfg}));
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    // The channels' names come with a prepared measurement.
    ASSERT_TRUE(PrepareMeasurement(*frame, "Tank.qrd", 1000));
    C3DGraphWnd* view = ShowModel(program, *frame);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Sensors().size(), 4u);
    TurnAndCheck(*view, 24, "box-names", [&](const QImage&) {
        for (const ModelSensor& sensor : view->Sensors())
            ExpectNameBeside(*view, sensor,
                             program.Kernel().H_GetChanString(std::uint32_t(sensor.channel - 1), 0, 1, -1));
    });
}

// A sphere of 2000 mm: the first channel's sensor on the top pole, the last's on the bottom
// pole and the two others on the equator, with its 3-D window asked for in the advanced
// options. A sensor on the near side has its name; one on the far side, hidden by the body,
// has none (a name written over the near side would name the wrong place).
TEST_F(ModelSensorNamesTest, TheSphereWritesTheNameOfEverySensorThatShowsAtEveryTurn)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PrepareMeasurement(*frame, "Ball.qrd", 1000));
    std::vector<std::string> names;
    for (std::uint32_t c = 0; c < kNamedChannels; ++c)
        names.push_back(program.Kernel().H_GetChanString(c, 0, 1, -1));
    DialogRunner::ScopedScript pick("CSensorSelectDlg", [&](QDialog& d) {
        auto& select = static_cast<CSensorSelectDlg&>(d);
        Click(select, CSensorSelectDlg::IDC_ADD_ALL);
        return DialogRunner::pressOk(select);
    });
    DialogRunner::ScopedScript sphere("CSphereSchemeDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CSphereSchemeDlg&>(d);
        Click(dialog, CSphereSchemeDlg::IDC_CHANGE);
        dialog.item<QLineEdit>(CSphereSchemeDlg::IDC_BELTS)->setText("1");
        for (bool top : {true, false}) {
            QComboBox* pole = dialog.Pole(top);
            const int entry = pole->findText(QString::fromStdString(names[top ? 0 : kNamedChannels - 1]));
            pole->setCurrentIndex(entry);
            emit pole->activated(entry);
        }
        return DialogRunner::pressOk(dialog);
    });
    DialogRunner::ScopedScript options("CLocOptionsDlg", [](QDialog& d) {
        auto& dialog = static_cast<CLocOptionsDlg&>(d);
        auto* window3D = dialog.item<QAbstractButton>(LocOptionsRules::IDC_3D_WINDOW);
        if (!window3D->isChecked())
            window3D->click();
        return DialogRunner::pressOk(dialog);
    });
    DialogRunner::ScopedScript gores("CVesselPlotDlg", [](QDialog& d) {
        auto& dialog = static_cast<CVesselPlotDlg&>(d);
        Click(dialog, VesselSchemeControls::IDC_ADVANCED);
        return DialogRunner::pressOk(dialog);
    });
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) {
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        Click(dialog, CLinearLocSetupDlg::IDC_ADD);
        QTreeWidget* groups = dialog.GroupList();
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, groups->visualItemRect(groups->topLevelItem(0)).center());
        auto* type = dialog.item<QComboBox>(CLinearLocSetupDlg::IDC_TYPE);
        type->setCurrentIndex(LOC_SPHERE);
        emit type->activated(LOC_SPHERE);
        dialog.item<QLineEdit>(CLinearLocSetupDlg::IDC_WIDTH)->setText("2000");
        Click(dialog, CLinearLocSetupDlg::IDC_SELECT);
        Click(dialog, CLinearLocSetupDlg::IDC_DETAILS);
        return DialogRunner::pressOk(dialog);
    });
    FindAction(*frame, "&New location")->trigger();
    C3DGraphWnd* view = ShowModel(program, *frame);
    ASSERT_NE(view, nullptr) << Questions();
    ASSERT_EQ(view->Sensors().size(), 4u);
    int near = 0, far = 0;
    TurnAndCheck(*view, 24, "sphere-names", [&](const QImage&) {
        const ViewTransform screen = view->View().Screen();
        const double centre = screen.ToEye({0, 0, 0}).z;
        for (const ModelSensor& sensor : view->Sensors()) {
            const std::string& name = names.at(std::size_t(sensor.channel - 1));
            // How far the sensor stands towards the viewer from the sphere's centre (radius 1);
            // the ones near the rim are left to the drawing.
            const double towards = screen.ToEye(sensor.position).z - centre;
            if (towards > 0.25) {
                ++near;
                ExpectNameBeside(*view, sensor, name);
            } else if (towards < -0.25) {
                ++far;
                EXPECT_EQ(WrittenName(*view, name), nullptr) << name << " is hidden behind the sphere";
            }
        }
    });
    // Both poles and both equator sensors came to face the viewer and to turn away.
    EXPECT_GE(near, 24);
    EXPECT_GE(far, 12);
}

} // namespace
