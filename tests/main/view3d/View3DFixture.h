#pragma once

#include "GraphDialogFakes.h"
#include "GraphViewFakes.h"
#include "TempDir.h"
#include "model/FakeGraphHost.h"
#include "model/FakeGraphKernel.h"

#include "main/graphs/GraphEnvironment.h"
#include "main/view3d/C3DAxis.h"
#include "main/view3d/C3DGraphWnd.h"
#include "main/view3d/model/ModelKind.h"
#include "platform/ScriptedPrompt.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QOpenGLContext>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

const plat::StringTable& view3dTestStrings();

// The graphs' background as the kernel starts with it: the data box's dark scales and points
// are drawn over it.
inline constexpr COLORREF kGraphBack = 0xC0C0C0;

// A 3-D view with its three axes in a plain parent window (standing in for its 3-D window),
// over fakes of the kernel and the main window, shown on the X server.
class View3DFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.dialogHost = &dialogHost;
        env.paramKernel = &paramKernel;
    }

    C3DGraphWnd& Make(int kind, int flag, QSize size = {420, 320}, COLORREF background = 0)
    {
        window.reset();
        for (int i = 0; i < 3; ++i)
            axes[i] = std::make_unique<C3DAxis>(i, env);
        window = std::make_unique<QWidget>();
        window->resize(size);
        view = new C3DGraphWnd(env, window.get());
        view->SetAxes(axes[0].get(), axes[1].get(), axes[2].get());
        view->SetModelKind(kind, flag);
        view->Create(nullptr, background);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), 10000));
        view->setGeometry(window->rect());
        QCoreApplication::processEvents();
        return *view;
    }

    // The view's framebuffer after a full drawing. A view without an OpenGL context fails.
    QImage Grab()
    {
        view->RepaintView();
        QImage image = view->grabFramebuffer();
        EXPECT_TRUE(view->context() && view->context()->isValid()) << "no OpenGL context";
        EXPECT_FALSE(image.isNull());
        return image;
    }

    // Keeps a picture for a person to look at: in the test's folder, and in AE_RENDER_DIR
    // when that is set.
    void Keep(const QImage& image, const std::string& name)
    {
        image.save(QString::fromStdString((dir / (name + ".png")).string()));
        if (const char* keep = std::getenv("AE_RENDER_DIR"))
            image.save(QDir(keep).filePath(QString::fromStdString(name + ".png")));
    }

    // The client pixel a model point is drawn at.
    QPoint ClientPoint(Vec3 model) const
    {
        const auto w = view->View().Screen().Project(model);
        EXPECT_TRUE(w.has_value());
        return w ? QPoint(int(w->x), int(view->height() - w->y)) : QPoint();
    }

    // The pointer passing over the view with no button down. QTest moves the X server's own
    // pointer for that, whose event comes back whenever the server sends it; this one is
    // delivered at once, as the server's would be.
    void Hover(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(view, &move);
    }

    // The menu the view pops up where the operator clicks the right button.
    QMenu* PopUpMenu(QPoint at = {20, 20})
    {
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &click);
        QMenu* shown = nullptr;
        for (QMenu* menu : view->findChildren<QMenu*>())
            if (menu->isVisible())
                shown = menu;
        EXPECT_NE(shown, nullptr) << "no menu popped up";
        return shown;
    }

    // Chooses a command from the pop-up menu, as the operator does; the menu closes first.
    void ChooseFromMenu(int id)
    {
        QMenu* menu = PopUpMenu();
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->data().toInt() == id)
                chosen = action;
        ASSERT_NE(chosen, nullptr) << "no item " << id;
        menu->close();
        chosen->trigger();
    }

    // A vessel 6000 long round a 1000 mm radius with domed heads, four sensors on the side
    // that faces the viewer.
    void PrepareVessel(C3DGraphWnd& v, const std::vector<TAG_LOC_SENSOR>& sensors)
    {
        v.ResetLocatedPoints(1);
        std::int32_t origin[2] = {0, 0};
        ASSERT_TRUE(v.PreparePixel(6000, 0, 1000, std::uint32_t(sensors.size()), sensors.data(), nullptr, 10,
                                   origin, 0, 0, 1300, 1300, 0));
    }

    TempDir dir;
    FakeGraphKernel kernel;
    FakeGraphHost host;
    FakeViewKernel viewKernel;
    FakeFrameServices services;
    FakeDrawObjects objects;
    FakeGraphDialogHost dialogHost;
    FakeParamChannelKernel paramKernel;
    plat::ScriptedPrompt prompt;
    GraphEnvironment env{kernel, viewKernel, host, services, objects, view3dTestStrings(), prompt};
    // The axes outlive the view, as in a 3-D window.
    std::array<std::unique_ptr<C3DAxis>, 3> axes;
    std::unique_ptr<QWidget> window;
    C3DGraphWnd* view = nullptr;
};

// The proportions of a colour: each part over the largest.
inline std::array<double, 3> Proportions(QColor c)
{
    const double top = std::max({c.red(), c.green(), c.blue(), 1});
    return {c.red() / top, c.green() / top, c.blue() / top};
}
