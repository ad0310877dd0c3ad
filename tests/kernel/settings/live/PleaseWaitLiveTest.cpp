// The please-wait window as the operator meets it at start-up: the kernel from the factory,
// brought up over the real driver against a module emulator on a loopback address of its own
// whose board loads its filters; the window comes, steps and goes on the X server.
#include "LiveKernelTest.h"
#include "kernel/settings/channels/QtSettingsUi.h"
#include "kernel/settings/system/CProgressDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include "SaveRendering.h"

namespace {

constexpr std::uint32_t kSteps = 600;

// Remembers what the please-wait window showed while it lived.
class WatchingSettingsUi : public QtSettingsUi {
public:
    using QtSettingsUi::QtSettingsUi;

    void OpenProgress(int layout, const std::string& text) override
    {
        QtSettingsUi::OpenProgress(layout, text);
        ++opened;
        CProgressDlg* d = Progress();
        layouts.push_back(d->Layout());
        stayOnTop = d->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        shownText = d->itemText(d->TextId());
        range = {d->Bar()->minimum(), d->Bar()->maximum()};
        visible = d->isVisible();
        const QImage image = d->grab().toImage();
        image.save(RenderPath("kernelsettings-please-wait.png"));
    }
    void StepProgress() override
    {
        QtSettingsUi::StepProgress();
        if (CProgressDlg* d = Progress()) {
            ++steps;
            values.push_back(d->Bar()->value());
        }
    }
    void CloseProgress() override
    {
        QtSettingsUi::CloseProgress();
        ++closed;
    }

    int opened = 0;
    int closed = 0;
    int steps = 0;
    std::vector<int> layouts;
    std::vector<int> values;
    bool stayOnTop = false;
    bool visible = false;
    std::string shownText;
    std::pair<int, int> range;
};

class PleaseWaitLiveTest : public LiveKernelTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(
            StartEmulator(4, 9191, [](emu::EmulatorOptions& options) { options.filterLoadingSteps = kSteps; }));
    }

    WatchingSettingsUi ui{&prompt};
};

TEST_F(PleaseWaitLiveTest, ShownWhileTheBoardLoadsItsFiltersAndGoneOnceLoaded)
{
    ASSERT_EQ(QGuiApplication::platformName(), qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    ASSERT_NO_FATAL_FAILURE(InitKernel(MakeKernel(&ui)));
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui.closed > 0; }, kTimeoutMs)) << Console();

    EXPECT_EQ(ui.opened, 1);
    EXPECT_EQ(ui.layouts, (std::vector<int>{ISettingsUi::kPreparingLayout}));
    EXPECT_TRUE(ui.stayOnTop);
    EXPECT_TRUE(ui.visible);
    EXPECT_EQ(ui.shownText, "Preparing to work ... Please, wait");
    EXPECT_EQ(ui.range, (std::pair<int, int>{0, 500}));
    // Every progress after the first steps the bar, which wraps from 499 to 0.
    ASSERT_EQ(ui.steps, static_cast<int>(kSteps) - 1) << Console();
    EXPECT_EQ(ui.values.front(), 1);
    EXPECT_EQ(ui.values[498], 499);
    EXPECT_EQ(ui.values[499], 0);
    EXPECT_EQ(ui.values.back(), static_cast<int>(kSteps - 1) % 500);
    EXPECT_EQ(ui.Progress(), nullptr) << "the window went";
    // The board loaded: the start-up goes on to its end.
    EXPECT_TRUE(QTest::qWaitFor([this] { return ConsoleHas("Hardware final initialization completed."); }, kTimeoutMs))
        << Console();
}

} // namespace
