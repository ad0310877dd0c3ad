// The alarms and hot keys as the operator meets them in the program's main frame, over the
// real kernel: the Alarm Manager from the menu, a key assigned in the hot-key dialog, and an
// alarm marker the kernel reports.
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelNotify.h"
#include "main/frame/alarms/CAlarmMan.h"
#include "main/frame/alarms/CFrameAlarms.h"
#include "main/frame/alarms/CHotKeyDlg.h"
#include "main/frame/alarms/TagHotKey.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameAlarms.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/measurement/CMarkerList.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/RecordingSoundPlayer.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/MainFrameRun.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/frame/alarms/AlarmRecords.h"
#include "ActivateWindow.h"
#include "FileDialogAnswer.h"
#include "SaveRendering.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Runs the whole program once per test over a configuration written beforehand, and lets the test
// act on the frame from inside that run. SetUp puts sorvik.cfg with one alarm into a temporary
// folder; RunProgram starts the program there and hands the app, the frame and its FrameAlarms to
// the test's lambda. Modal dialogs are answered by scripts, which must be registered before the
// menu action that opens the dialog is triggered. Results are read from the frame's alarm objects,
// and from kernel blocks 12 and 31 once SaveState has stored them.
std::vector<std::uint8_t> Bytes(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

// Finds an action by the command id kept in its data, so a relabelled item is still found. The
// first match wins and null means no match. An action without data reads as 0, so 0 is no usable
// id here.
QAction* MenuAction(CMainFrame& frame, int id)
{
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->data().toInt() == id)
            return action;
    return nullptr;
}

// Compares by prefix, so "About" finds a row that goes on with dots or a key name. Returns null
// when no row matches, which callers check before they select it.
QListWidgetItem* RowStartingWith(QListWidget& list, const QString& text)
{
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->text().startsWith(text))
            return list.item(row);
    return nullptr;
}

class FrameAlarmsWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no test starts the program without
        // a display.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server";
        // Set before the program starts, so that its settings go to this test's folder and not to
        // the user's own profile. The variable belongs to the process; the next test's SetUp
        // points it at a new folder.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.path().string()));
        // One alarm with a marker on "Amplitude, [dB]" 60..100.
        const TAG_ALARM alarm = AlarmRecord("Amplitude, [dB]").range(0, 5, 0, 60, 100).marker();
        // The block holds the raw bytes of one record. The first test relies on that when it
        // expects two alarms to make block 12 exactly twice sizeof(TAG_ALARM).
        main_frame_run::WriteConfiguration(home / "sorvik.cfg", {{12, Bytes(&alarm, sizeof alarm)}});
        // Has to be set before the program runs: the first test expects the Sound item to be
        // enabled and checked.
        player.setHasOutputDevice(true);
    }

    // Runs the program with the operator's main frame; `session` runs once the frame shows.
    void RunProgram(const std::function<void(CMainApp&, CMainFrame&, FrameAlarms&)>& session)
    {
        plat::ScriptedPrompt prompt(plat::IDNO);
        CMainApp::Options options;
        options.commandLine = "/p";
        options.currentFolder = home.path();
        // The player and the chooser are fixture members passed by address, so they outlive the
        // run and the test can inspect them from the session.
        options.soundPlayer = &player;
        options.chooser = &chooser;
        const int code = main_frame_run::Run(std::move(options), prompt,
                                             [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
                                                 // A failed ASSERT leaves only this lambda, not
                                                 // RunProgram. The session is then skipped, and the
                                                 // exit code below is still checked.
                                                 ASSERT_NE(host.Alarms(), nullptr);
                                                 session(app, frame, *host.Alarms());
                                             });
        EXPECT_EQ(code, 0);
    }

    // Copies the block out of the kernel, so a caller can keep the bytes whatever the kernel does
    // next. A null pointer becomes an empty vector, which then fails the caller's size check
    // instead of being read.
    static std::vector<std::uint8_t> Block(CKernel& kernel, std::uint32_t id)
    {
        std::uint32_t length = 0;
        const std::uint8_t* data = kernel.GetBlockPtr_T(id, &length);
        return data != nullptr ? std::vector<std::uint8_t>(data, data + length) : std::vector<std::uint8_t>{};
    }

    // Each test has its own fixture object, so the folder, the recorded sounds and the chooser's
    // calls are not shared between tests.
    TempDir home;
    plat::RecordingSoundPlayer player;
    ScriptedFileChooser chooser;
};

// Follows one list through the program: one alarm restored, one copied in the manager, two held by
// the frame after OK, and two records in block 12 after the desktop is saved.
TEST_F(FrameAlarmsWiringTest, TheAlarmManagerFromTheMenuHandsItsListOnAndItIsSavedWithTheDesktop)
{
    RunProgram([](CMainApp& app, CMainFrame& frame, FrameAlarms& alarms) {
        ASSERT_EQ(alarms.Alarms().Alarms().Count(), 1u) << "restored with the desktop";
        int shown = 0;
        DialogRunner::ScopedScript script("CAlarmMan", [&shown](QDialog& d) {
            ++shown;
            auto& man = static_cast<CAlarmMan&>(d);
            d.show();
            SaveRendering(d, RenderPath("w23-alarmman.png"));
            // The copy is made from the selected row, so the selection has to come first.
            man.SelectRows({0});
            man.OnMakeCopy();
            return DialogRunner::pressOk(d);
        });
        QAction* manager = MenuAction(frame, main_cmd::AlarmManager);
        ASSERT_NE(manager, nullptr);
        // trigger() does nothing on a disabled action, so a failure here explains a dialog count
        // of 0 below.
        EXPECT_TRUE(manager->isEnabled());
        manager->trigger();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(alarms.Alarms().Alarms().Count(), 2u);
        // Block 12 is read only after this call, because the saving of the desktop is what carries
        // the frame's two alarms into the kernel.
        ASSERT_TRUE(frame.SaveState());
        EXPECT_EQ(Block(app.Kernel(), 12).size(), 2u * sizeof(TAG_ALARM));
        // The sound switch stands in the menu: on with an output device, off once picked.
        QAction* sound = MenuAction(frame, main_cmd::Sound);
        ASSERT_NE(sound, nullptr);
        // The menu's idle update sets the item, as soon as the program is idle.
        EXPECT_TRUE(QTest::qWaitFor([sound] { return sound->isEnabled() && sound->isChecked(); }, 10000));
        // The switch itself is off as soon as trigger() returns, while the check mark follows with
        // a later idle update. That is why one is checked at once and the other waited for.
        sound->trigger();
        EXPECT_FALSE(alarms.Alarms().Sound().IsOn());
        EXPECT_TRUE(QTest::qWaitFor([sound] { return !sound->isChecked(); }, 10000));
    });
}

TEST_F(FrameAlarmsWiringTest, AnAlarmFileSavedFromTheManagerLoadsBackThroughTheProgramsFileDialog)
{
    const std::filesystem::path file = home / "set.alr";
    // One answer for each file dialog, taken in order: the first for OnSave, the second for
    // OnLoad. Both name the same file, so the load reads what the save wrote.
    chooser.answers = {file, file};
    RunProgram([&file, this](CMainApp&, CMainFrame& frame, FrameAlarms& alarms) {
        QAction* manager = MenuAction(frame, main_cmd::AlarmManager);
        ASSERT_NE(manager, nullptr);
        // Saved with a copy of the restored alarm, then cancelled: the frame keeps its one.
        {
            // Both scripts answer the same dialog class. The inner scope ends this one before the
            // one that loads is registered.
            DialogRunner::ScopedScript save("CAlarmMan", [&file](QDialog& d) {
                auto& man = static_cast<CAlarmMan&>(d);
                man.SelectRows({0});
                man.OnMakeCopy();
                man.OnSave();
                EXPECT_EQ(man.windowTitle().toStdString(), " - " + file.string());
                return DialogRunner::pressCancel(d);
            });
            manager->trigger();
        }
        ASSERT_TRUE(std::filesystem::exists(file));
        // The two records are stored raw behind 100 other bytes, so the size also shows that the
        // copy was written and not just the restored alarm.
        EXPECT_EQ(std::filesystem::file_size(file), 100u + 2u * sizeof(TAG_ALARM));
        EXPECT_EQ(alarms.Alarms().Alarms().Count(), 1u);
        // Loaded back and confirmed: the frame takes the file's two alarms.
        {
            DialogRunner::ScopedScript load("CAlarmMan", [](QDialog& d) {
                auto& man = static_cast<CAlarmMan&>(d);
                man.OnLoad();
                // The frame still has one alarm when the manager opens again, so a second row
                // (index 1) can only come from the file.
                EXPECT_EQ(man.RowText(1, 1), "Amplitude, [dB]");
                d.show();
                SaveRendering(d, RenderPath("w23-alarmman-loaded.png"));
                return DialogRunner::pressOk(d);
            });
            manager->trigger();
        }
        ASSERT_EQ(alarms.Alarms().Alarms().Count(), 2u);
        // An ASSERT, because the next lines index both calls. The first call must be the save and
        // the second the load.
        ASSERT_EQ(chooser.calls.size(), 2u);
        EXPECT_FALSE(chooser.calls[0].open);
        EXPECT_TRUE(chooser.calls[1].open);
        for (const auto& call : chooser.calls) {
            // The filter has the Windows form: pairs of description and pattern parted by bars,
            // with a double bar at the end.
            EXPECT_EQ(call.filter, "Alarm settings file (*.alr)|*.alr|All files ( *.* )|*.*||");
            EXPECT_EQ(call.extension, "alr");
        }
    });
}

// Assigns F9 to the About command in the dialog, presses F9 in the frame to see the command run,
// then reads the stored record back from block 31.
TEST_F(FrameAlarmsWiringTest, AKeyAssignedInTheDialogRunsItsCommandAndIsSavedWithTheDesktop)
{
    RunProgram([](CMainApp& app, CMainFrame& frame, FrameAlarms& alarms) {
        DialogRunner::ScopedScript keys("CHotKeyDlg", [](QDialog& d) {
            auto& dialog = static_cast<CHotKeyDlg&>(d);
            auto* categories = dialog.item<QListWidget>(CHotKeyDlg::IDC_CATEGORIES);
            auto* commands = dialog.item<QListWidget>(CHotKeyDlg::IDC_COMMANDS);
            auto* edit = dialog.item<QKeySequenceEdit>(CHotKeyDlg::IDC_HOTKEY);
            QListWidgetItem* help = RowStartingWith(*categories, "Help");
            // The lambda returns a value, so an ASSERT, which returns nothing, does not compile
            // here. A missing row is reported and the dialog cancelled, which lets the modal call
            // return.
            EXPECT_NE(help, nullptr);
            if (help == nullptr)
                return DialogRunner::pressCancel(d);
            // The command list follows the chosen category, so "About" is looked up only after
            // "Help" has become current.
            categories->setCurrentItem(help);
            QListWidgetItem* about = RowStartingWith(*commands, "About");
            EXPECT_NE(about, nullptr);
            if (about == nullptr)
                return DialogRunner::pressCancel(d);
            commands->setCurrentItem(about);
            edit->setKeySequence(QKeySequence(Qt::Key_F9));
            dialog.OnAssign();
            d.show();
            SaveRendering(d, RenderPath("w23-hotkeys.png"));
            // The dialog is left with Cancel and the key is still expected in the records below:
            // OnAssign takes effect at once and is not undone.
            return DialogRunner::pressCancel(d);
        });
        QAction* settings = MenuAction(frame, main_cmd::HotKeySettings);
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->isEnabled());
        settings->trigger();
        ASSERT_EQ(alarms.Alarms().HotKeys().Records().size(), 1u);

        int abouts = 0;
        DialogRunner::ScopedScript about("CAboutDlg", [&abouts](QDialog& d) {
            ++abouts;
            return DialogRunner::pressOk(d);
        });
        ASSERT_TRUE(ActivateForTest(frame));
        // Tells the hot keys that the program is active before the key is sent, whatever
        // activation events the X server has delivered by then.
        alarms.Alarms().OnActivateApp(true);
        QTest::keyClick(&frame, Qt::Key_F9);
        EXPECT_EQ(abouts, 1);

        ASSERT_TRUE(frame.SaveState());
        const std::vector<std::uint8_t> block = Block(app.Kernel(), 31);
        ASSERT_EQ(block.size(), sizeof(TAG_HOTKEY));
        TAG_HOTKEY key{};
        // The size was asserted above, so exactly one record is copied. Copying also avoids
        // reading the record through a byte pointer that may not be aligned for it.
        std::memcpy(&key, block.data(), sizeof key);
        // 0x78 is the Windows virtual key code of F9: F1 is 0x70, and F9 lies eight further. The
        // key was given without modifiers, and flags is 0.
        EXPECT_EQ(key.virtualKey, 0x78);
        EXPECT_EQ(key.flags, 0);
        EXPECT_EQ(key.command, static_cast<std::uint32_t>(main_cmd::About));
    });
}

// The hot-key dialog gives a menu item its list's text, without the mnemonic; opening a
// configuration relabels the menu from the string table before its hot keys name their keys
// again.
TEST_F(FrameAlarmsWiringTest, OpeningAConfigurationRelabelsTheMenuBeforeItsHotKeysAreAdded)
{
    const std::filesystem::path saved = home / "keys.cfg";
    RunProgram([&](CMainApp&, CMainFrame& frame, FrameAlarms& alarms) {
        QAction* about = MenuAction(frame, main_cmd::About);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->text(), "&About...");
        DialogRunner::ScopedScript keys("CHotKeyDlg", [](QDialog& d) {
            auto& dialog = static_cast<CHotKeyDlg&>(d);
            auto* categories = dialog.item<QListWidget>(CHotKeyDlg::IDC_CATEGORIES);
            auto* commands = dialog.item<QListWidget>(CHotKeyDlg::IDC_COMMANDS);
            QListWidgetItem* help = RowStartingWith(*categories, "Help");
            EXPECT_NE(help, nullptr);
            if (help == nullptr)
                return DialogRunner::pressCancel(d);
            categories->setCurrentItem(help);
            QListWidgetItem* item = RowStartingWith(*commands, "About");
            EXPECT_NE(item, nullptr);
            if (item == nullptr)
                return DialogRunner::pressCancel(d);
            commands->setCurrentItem(item);
            dialog.item<QKeySequenceEdit>(CHotKeyDlg::IDC_HOTKEY)->setKeySequence(QKeySequence(Qt::Key_F9));
            dialog.OnAssign();
            return DialogRunner::pressOk(d);
        });
        MenuAction(frame, main_cmd::HotKeySettings)->trigger();
        ASSERT_EQ(alarms.Alarms().HotKeys().Records().size(), 1u);
        // Qt shows the text behind the tab in the menu's shortcut column. The missing ampersand
        // tells the dialog's text from the string table's.
        EXPECT_EQ(about->text(), "About...\tF9") << "the list's text until the menu is relabelled";

        // The operator works in the program: the menu names the hot keys only while the
        // program is the active application, and nothing else makes it so on the test's
        // X server, which has no window manager.
        ASSERT_TRUE(ActivateForTest(frame));
        // Saved with the key, then opened again, the file named in the file dialog each time.
        ASSERT_EQ(ChooseInFileDialog(saved, [&] { MenuAction(frame, main_cmd::SaveConfig)->trigger(); }), 1);
        ASSERT_TRUE(std::filesystem::exists(saved));
        // The result counts the file dialogs answered while the action ran, so 1 means that the
        // command asked exactly once.
        ASSERT_EQ(ChooseInFileDialog(saved, [&] { MenuAction(frame, main_cmd::OpenConfig)->trigger(); }), 1);
        ASSERT_EQ(alarms.Alarms().HotKeys().Records().size(), 1u);
        // Still the active application (a window of another test on the shared X server can
        // take the focus; activating the program again names its keys anew).
        ASSERT_TRUE(ActivateForTest(frame));
        // The ampersand is back, so the label came from the string table, and F9 was appended
        // after that. In the other order the relabelling would have removed the key name.
        EXPECT_EQ(about->text(), "&About...\tF9");
    });
}

TEST_F(FrameAlarmsWiringTest, HotKeyRulesReadTheViewBarsGroupTheMeasurementHeaderAndTheWaveformCursor)
{
    RunProgram([](CMainApp& app, CMainFrame& frame, FrameAlarms& alarms) {
        auto* viewBar = frame.findChild<CViewBar*>();
        ASSERT_NE(viewBar, nullptr);
        constexpr std::uint32_t kGroupFilter = 1423;
        // The conditions are fetched anew for each check, so every line sees the frame as it is at
        // that moment. A group of -1 stands for none chosen.
        EXPECT_EQ(alarms.HotKeyConditions().locGroup, -1);
        EXPECT_FALSE(IsHotKeyAllowed(kGroupFilter, alarms.HotKeyConditions())) << "no group chosen";
        viewBar->FillGroupCombo({"Tank", "Pipe"}, false);
        // Qt sends activated only for a choice made by the user, so the test emits it itself.
        // Index 1 counts from 0 and is "Pipe", the second group.
        emit viewBar->GroupBox().activated(1);
        EXPECT_EQ(alarms.HotKeyConditions().locGroup, 1);
        EXPECT_FALSE(alarms.HotKeyConditions().locGroupIsPicture);
        EXPECT_TRUE(IsHotKeyAllowed(kGroupFilter, alarms.HotKeyConditions())) << "group 2 chosen";
        // Filling the list again drops the earlier choice, so the filter key is refused until a
        // group is chosen anew.
        viewBar->FillGroupCombo({"Tank"}, false);
        EXPECT_FALSE(IsHotKeyAllowed(kGroupFilter, alarms.HotKeyConditions())) << "the groups were refilled";

        // OSC Record's key and menu item read the header's switch against saving waveforms.
        frame.MeasHeader().noOscData = 1;
        EXPECT_TRUE(alarms.HotKeyConditions().oscRecordingFlag);
        frame.MeasHeader().noOscData = 0;
        EXPECT_FALSE(alarms.HotKeyConditions().oscRecordingFlag);
        EXPECT_FALSE(alarms.HotKeyConditions().oscHeaderFlag) << "no measurement recorded yet";

        // The waveform keys read the data manager's next and previous waveform.
        EXPECT_FALSE(IsHotKeyAllowed(main_cmd::NextOscWave, alarms.HotKeyConditions()));
        // Only the next waveform is announced here. The previous key must stay refused until its
        // own value is set, so the two are judged separately.
        app.Kernel().D_SetSDONext(1);
        EXPECT_TRUE(IsHotKeyAllowed(main_cmd::NextOscWave, alarms.HotKeyConditions()));
        EXPECT_FALSE(IsHotKeyAllowed(main_cmd::PrevOscWave, alarms.HotKeyConditions()));
        app.Kernel().D_SetSDOPrev(1);
        EXPECT_TRUE(IsHotKeyAllowed(main_cmd::PrevOscWave, alarms.HotKeyConditions()));
    });
}

TEST_F(FrameAlarmsWiringTest, TheKernelsAlarmMarkerGoesIntoTheFramesMarkerList)
{
    RunProgram([](CMainApp& app, CMainFrame& frame, FrameAlarms& alarms) {
        // Alarm 0 fired on "Amplitude, [dB]" at 72.
        const std::uint32_t words[] = {0, 4, 5, 72};
        // The last argument carries the address of the four words. The array lives until the end
        // of this lambda, longer than the call.
        app.Messenger().send(frame.NotifyTarget(), WM_KERNEL_NOTIFY, CFrameAlarms::KN_SENDALARMMARKER,
                             reinterpret_cast<plat::Messenger::LParam>(words));
        frame.ToggleGraphWindow(6, 1);
        ASSERT_EQ(alarms.Markers().Count(), 1u);
        // The value 72 is the last of the words sent. The text gives it on its second line, behind
        // the name.
        EXPECT_EQ(alarms.Markers().GetMarkerText(0), "Amplitude, [dB]\nAmplitude, [dB]: 72");
    });
}

} // namespace
