/*
 * Exercises CFrameAlarms from stored blocks, through notifications, a dialog and application
 * activation, to the blocks written back, with fakes at its edges. The tests that restore state
 * put raw records into block 12 or 31 and call the matching init before they send events, since
 * the events act on the lists loaded there. Results are read from the fakes' recordings and the
 * menu action's text. The last test leaves CFrameAlarms out and joins CAlarmNotifications directly
 * to a CMarkerList.
 */
#include "AlarmRecords.h"
#include "FakeAlarmKernel.h"
#include "common/ui/DialogRunner.h"
#include "main/frame/alarms/CAlarmMan.h"
#include "main/frame/alarms/CFrameAlarms.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/RecordingSoundPlayer.h"
#include "platform/ScriptedPrompt.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Members are destroyed in reverse order, so alarms, declared last, goes before the objects its
// Parts point to. The run callback captures this, so a Frame has to stay where it was built.
struct Frame {
    FakeAlarmKernel kernel;
    FakeMarkers markers;
    FakeLocation location;
    plat::RecordingSoundPlayer player;
    plat::ScriptedPrompt prompt;
    QMainWindow window;
    QAction* stop = nullptr;
    std::vector<std::uint32_t> ran;
    std::unique_ptr<CFrameAlarms> alarms;

    explicit Frame(bool device = true)
    {
        // Set before CFrameAlarms is built, because the sound switch takes its starting state from
        // the device at that moment.
        player.setHasOutputDevice(device);
        stop = window.menuBar()->addMenu("&File")->addAction("S&top");
        stop->setData(main_cmd::Stop);
        CFrameAlarms::Parts parts;
        parts.window = &window;
        parts.kernel = &kernel;
        parts.markers = &markers;
        parts.location = &location;
        parts.player = &player;
        parts.strings = &sorvikStrings();
        parts.prompt = &prompt;
        parts.units = [] { return 0; };
        parts.actions = {{main_cmd::Stop, stop}};
        // A default HotKeyState counts as stopped, which is why a hot key for Stop is refused in
        // these tests.
        parts.state = [] { return HotKeyState{}; };
        parts.run = [this](std::uint32_t command) { ran.push_back(command); };
        alarms = std::make_unique<CFrameAlarms>(std::move(parts));
    }
};

TEST(FrameAlarms, SoundSwitchFollowsTheOutputDevice)
{
    Frame with;
    EXPECT_TRUE(with.alarms->Sound().IsOn());
    with.alarms->OnSound();
    // Construction reports the starting 1 to the kernel and OnSound reports the change to 0.
    // Without a device there is a single report of 0.
    EXPECT_EQ(with.kernel.sound, (std::vector<int>{1, 0}));
    Frame without(false);
    EXPECT_FALSE(without.alarms->Sound().IsOn());
    EXPECT_FALSE(without.alarms->Sound().IsEnabled());
    EXPECT_EQ(without.kernel.sound, std::vector<int>{0});
}

TEST(FrameAlarms, StateRestoreNotificationsManagerAndSave)
{
    Frame f;
    const TAG_ALARM alarm = AlarmRecord("Amplitude, [dB]").range(0, 5, 0, 60, 100).marker();
    f.kernel.blocks[12].assign(reinterpret_cast<const std::uint8_t*>(&alarm),
                               reinterpret_cast<const std::uint8_t*>(&alarm) + sizeof alarm);
    ASSERT_EQ(f.alarms->InitAlarms(), 1);
    // Loading also has to pass the list on to the kernel's alarm storage, not just keep it in the
    // frame.
    EXPECT_EQ(f.kernel.storages.back().size(), 1u);
    // Alarm index 0, a total of 4 words, then a parameter and its value: parameter 5 at 72 becomes
    // the line "Amplitude, [dB]: 72" under the alarm's name.
    const std::uint32_t words[] = {0, 4, 5, 72};
    EXPECT_TRUE(f.alarms->OnKernelNotify(19, words));
    // False says that 18 is not handled here; the single marker text checked next shows that it
    // added nothing.
    EXPECT_FALSE(f.alarms->OnKernelNotify(18, words));
    ASSERT_EQ(f.markers.texts.size(), 1u);
    EXPECT_EQ(f.markers.texts[0], "Amplitude, [dB]\nAmplitude, [dB]: 72");

    // The script has to be in place before OnAlarmman, which opens the dialog and returns only
    // once it is closed.
    DialogRunner::ScopedScript script("CAlarmMan", [](QDialog& d) {
        auto& man = static_cast<CAlarmMan&>(d);
        man.SelectRows({0});
        man.OnMakeCopy();
        return DialogRunner::pressOk(d);
    });
    EXPECT_EQ(f.alarms->OnAlarmman(), 1);
    EXPECT_EQ(f.alarms->Alarms().Count(), 2u);
    EXPECT_EQ(f.kernel.storages.back().size(), 2u);
    f.alarms->SaveState();
    // One restored alarm and its copy, 1080 bytes each: 2160 in all.
    EXPECT_EQ(f.kernel.blocks[12].size(), 2u * 1080);
    // Indexing the map creates an empty entry, so this holds whether an empty key list is saved as
    // zero bytes or not saved.
    EXPECT_EQ(f.kernel.blocks[31].size(), 0u);
}

TEST(FrameAlarms, ApplicationStateRemovesAndRestoresKeysAndTexts)
{
    Frame f;
    const TAG_HOTKEY key{'S', HOTKEYF_CONTROL | HOTKEYF_ALT, main_cmd::Stop};
    f.kernel.blocks[31].assign(reinterpret_cast<const std::uint8_t*>(&key),
                               reinterpret_cast<const std::uint8_t*>(&key) + sizeof key);
    ASSERT_EQ(f.alarms->InitHotKeys(), 1);
    f.alarms->OnActivateApp(true);
    EXPECT_EQ(f.stop->text().toStdString(), "S&top\tCtrl+Alt+S");
    f.alarms->OnActivateApp(false);
    EXPECT_EQ(f.stop->text().toStdString(), "S&top");
    EXPECT_FALSE(f.alarms->Shortcuts().IsRegistered(main_cmd::Stop));
    f.alarms->OnActivateApp(true);
    // The suffix is back exactly once, so repeated switching does not pile up key names in the
    // menu.
    EXPECT_EQ(f.stop->text().toStdString(), "S&top\tCtrl+Alt+S");
    EXPECT_TRUE(f.alarms->Shortcuts().IsRegistered(main_cmd::Stop));
    f.alarms->Shortcuts().OnHotKey(main_cmd::Stop); // stopped: Stop's rule refuses
    EXPECT_TRUE(f.ran.empty());
    f.alarms->SaveState();
    EXPECT_EQ(f.kernel.blocks[31].size(), 8u);
}

} // namespace

#include "main/frame/alarms/CAlarmNotifications.h"
#include "main/frame/alarms/CMarkerListAlarmMarkers.h"
#include "main/frame/measurement/CMarkerList.h"
#include "main/frame/measurement/IMarkerHost.h"

namespace {

// The other calls give fixed answers, so drawn shows just what the marker list passes on to the
// windows.
class WindowMarkers : public IMarkerHost {
public:
    std::vector<std::int32_t> drawn;
    int GetSystemState() override { return 1; }
    std::int32_t InsertTimeMarker(std::uint32_t) override { return 0; }
    void InsertMarkerText(const std::string&, std::uint32_t) override {}
    void AddTimeMarkerToWindows(std::int32_t seconds) override { drawn.push_back(seconds); }
    std::optional<std::string> AskMarkerText(std::int32_t) override { return std::nullopt; }
};

TEST(FrameAlarms, DispatcherWordListsAreReadOnlyWhole)
{
    Frame f;
    const TAG_ALARM alarm = AlarmRecord("Amplitude, [dB]").range(0, 5, 0, 60, 100).marker();
    f.kernel.blocks[12].assign(reinterpret_cast<const std::uint8_t*>(&alarm),
                               reinterpret_cast<const std::uint8_t*>(&alarm) + sizeof alarm);
    f.alarms->InitAlarms();
    // The second word promises 4 words but only 3 are there. Trusting it would read past the end,
    // so the message is dropped whole.
    f.alarms->AlarmMarker({0, 4, 5});    // shorter than its count
    f.alarms->AlarmMarker({0});          // no count
    EXPECT_TRUE(f.markers.texts.empty());
    f.alarms->AlarmMarker({0, 4, 5, 72});
    ASSERT_EQ(f.markers.texts.size(), 1u);
    EXPECT_EQ(f.markers.texts[0], "Amplitude, [dB]\nAmplitude, [dB]: 72");
}

TEST(FrameAlarms, AlarmMarkersGoIntoTheFramesMarkerList)
{
    FakeAlarmKernel kernel;
    FakeLocation location;
    WindowMarkers windows;
    CMarkerList list(windows);
    // With one marker already in the list, the alarm's marker gets index 1, and a text or kernel
    // call that used index 0 would show up.
    list.AddTimeMarker(3);
    CMarkerListAlarmMarkers markers(list);
    CAlarmList alarms;
    alarms.Replace({AlarmRecord("Test").event(0, 42).marker()}, kernel);
    CAlarmNotifications notifications(alarms, kernel, markers, location, sorvikStrings());
    const std::uint32_t words[] = {0, 4, 42, 0};
    notifications.OnAlarmMarker(words);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.GetMarkerText(1), "Test\nCalibration started");
    // The second time is the one that the fake kernel returns from H_InsertTimeMarker; it only
    // happens to equal the event number 42 in words.
    EXPECT_EQ(windows.drawn, (std::vector<std::int32_t>{3, 42}));
    EXPECT_EQ(kernel.timeMarkers, std::vector<std::uint32_t>{1});
}

} // namespace
