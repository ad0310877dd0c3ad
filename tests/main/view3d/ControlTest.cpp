#include "View3DFixture.h"

#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

#include <cstring>

namespace {

using namespace model_kind;

class ControlTest : public View3DFixture {};

std::vector<std::string> MenuTexts(QMenu& menu)
{
    std::vector<std::string> texts;
    for (QAction* action : menu.actions())
        texts.push_back(action->text().toStdString());
    return texts;
}

QAction* MenuAction(QMenu& menu, int id)
{
    for (QAction* action : menu.actions())
        if (action->data().toInt() == id)
            return action;
    return nullptr;
}

TEST_F(ControlTest, BackgroundZeroIsDarkGreyToTheCorners)
{
    C3DGraphWnd& v = Make(VESSEL, 0, {420, 320}, 0);
    PrepareVessel(v, {});
    EXPECT_EQ(v.Background(), 0x464646u);
    const QImage image = Grab();
    // The view's context keeps depth for the model's hidden surfaces.
    EXPECT_GE(v.context()->format().depthBufferSize(), 24);
    const int right = v.View().GlWidth() - 1, bottom = v.View().GlHeight() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
        EXPECT_EQ(image.pixelColor(corner), QColor(70, 70, 70)) << corner.x() << ", " << corner.y();
    // A background of its own is kept.
    v.SetBackgroundColour(RGB(10, 20, 200));
    EXPECT_EQ(Grab().pixelColor(0, 0), QColor(10, 20, 200));
}

TEST_F(ControlTest, KindZeroDrawsNothingAndWritesNoLabel)
{
    C3DGraphWnd& v = Make(NONE, 0);
    PrepareVessel(v, {{0, 0, 3000, 0, RGB(255, 0, 0)}});
    v.AddSchemePoint(3000, 100, true);
    Grab();
    EXPECT_EQ(v.LastRecord().primitives, 0);
    EXPECT_TRUE(v.LastRecord().labels.empty());
    // The same data on a vessel is drawn, sensor name and all: the name of a sensor on the near
    // side (a quarter round from the start of the circumference); a sensor on the far side is
    // hidden by the vessel and its name left out.
    C3DGraphWnd& vessel = Make(VESSEL, 0);
    PrepareVessel(vessel, {{0, 0, 3000, 1571, RGB(255, 0, 0)}, {1, 0, 3000, -1571, RGB(0, 255, 0)}});
    Grab();
    EXPECT_GT(vessel.LastRecord().primitives, 0);
    ASSERT_EQ(vessel.LastRecord().labels.size(), 1u);
    EXPECT_EQ(vessel.LastRecord().labels[0].text, "Ch1");
}

TEST_F(ControlTest, ScrollBarsWrapRoundAndTurnTheModel)
{
    C3DGraphWnd& v = Make(VESSEL, 0);
    PrepareVessel(v, {{0, 0, 3000, 1571, RGB(255, 0, 0)}});
    Keep(window->grab().toImage(), "control-vessel");
    const double y0 = v.View().Current().y;
    QScrollBar& bar = *v.HorizontalBar();
    // The bars close the view at the bottom and on the right, the button fills their corner.
    EXPECT_EQ(bar.geometry().bottom(), v.height() - 1);
    EXPECT_EQ(v.VerticalBar()->geometry().right(), v.width() - 1);
    EXPECT_EQ(v.CornerButton()->geometry().topLeft(), QPoint(bar.geometry().right() + 1, v.VerticalBar()->geometry().bottom() + 1));
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 360);
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(v.HorizontalPosition(), 360);
    EXPECT_EQ(bar.value(), 360);
    // Upright vessels turn about Y with the horizontal bar.
    EXPECT_DOUBLE_EQ(v.View().Current().y, SceneView::Wrap(y0 - 1));
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v.HorizontalPosition(), 0);
    EXPECT_DOUBLE_EQ(v.View().Current().y, SceneView::Wrap(y0));

    QScrollBar& vertical = *v.VerticalBar();
    const double z0 = v.View().Current().z;
    vertical.setSliderPosition(355); // a drag of the thumb, applied when let go
    EXPECT_DOUBLE_EQ(v.View().Current().z, z0);
    vertical.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(v.VerticalPosition(), 5);
    EXPECT_EQ(vertical.value(), 5);
    vertical.triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(v.VerticalPosition(), 355);
    EXPECT_DOUBLE_EQ(v.View().Current().z, SceneView::Wrap(z0 + 355));
}

TEST_F(ControlTest, ModelViewMenuHasNoScalesAndNoExport)
{
    Make(CONE, 0);
    QMenu* menu = PopUpMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuTexts(*menu), (std::vector<std::string>{"&Properties.", "Show &impulses", "&Second Y Scale",
                                                           "Export graph", "Copy\tCtrl+C"}));
    EXPECT_FALSE(MenuAction(*menu, C3DGraphWnd::ID_EXPORT)->isEnabled());
    EXPECT_FALSE(MenuAction(*menu, C3DGraphWnd::ID_SHOW_IMPULSES)->isEnabled());
    EXPECT_FALSE(MenuAction(*menu, C3DGraphWnd::ID_SECOND_Y)->isEnabled());
    EXPECT_TRUE(MenuAction(*menu, C3DGraphWnd::ID_COPY)->isEnabled());

    Make(BOX, 0);
    axes[1]->ToggleScale();
    QMenu* data = PopUpMenu();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->actions().size(), 8);
    EXPECT_TRUE(MenuAction(*data, C3DGraphWnd::ID_EXPORT)->isEnabled());
    EXPECT_TRUE(MenuAction(*data, C3DGraphWnd::ID_X_SCALE)->isChecked());
    EXPECT_FALSE(MenuAction(*data, C3DGraphWnd::ID_Y_SCALE)->isChecked());
    // The menu's scale item hides the scale again.
    MenuAction(*data, C3DGraphWnd::ID_X_SCALE)->trigger();
    EXPECT_EQ(axes[0]->State().shown, 0);
}

TEST_F(ControlTest, CornerButtonTurnsTheModelUntilPressedAgain)
{
    C3DGraphWnd& v = Make(SPHERE, 1);
    std::int32_t origin[2] = {};
    ASSERT_TRUE(v.PreparePixel(6283, 0, 1000, 0, nullptr, nullptr, 10, origin, -1571, 0, 0, 0, 0));
    const double x0 = v.View().Current().x;
    QTest::mouseClick(v.CornerButton(), Qt::LeftButton);
    EXPECT_TRUE(v.Rotating());
    EXPECT_TRUE(v.CornerButton()->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.HorizontalPosition() >= 3; }, 10000));
    QTest::mouseClick(v.CornerButton(), Qt::LeftButton);
    EXPECT_FALSE(v.Rotating());
    const int turned = v.HorizontalPosition();
    // Each tick turned the sphere a degree about X and showed it on the bars when it stopped.
    EXPECT_DOUBLE_EQ(v.View().Current().x, SceneView::Wrap(x0 + turned));
    EXPECT_EQ(v.HorizontalBar()->value(), turned);
    EXPECT_EQ(v.VerticalBar()->value(), v.VerticalPosition());
    QCoreApplication::processEvents();
    EXPECT_EQ(v.HorizontalPosition(), turned);
}

TEST_F(ControlTest, PageStateKeepsColoursAndGrids)
{
    C3DGraphWnd& v = Make(BOX, 0);
    View3DPageState state = v.GetPageState();
    EXPECT_EQ(state.background, 0x464646u);
    EXPECT_EQ(state.modelColour, 0x787878u);
    state.gridZ = 2;
    state.cellGrid = 1;
    state.background = RGB(1, 2, 3);
    v.SetPageState(state);
    EXPECT_EQ(v.GridStyle(2), 2);
    EXPECT_TRUE(v.CellGrid());
    EXPECT_EQ(v.Background(), RGB(1, 2, 3));
    const View3DPageState back = v.GetPageState();
    EXPECT_EQ(std::memcmp(&state, &back, sizeof state), 0);
}

} // namespace
