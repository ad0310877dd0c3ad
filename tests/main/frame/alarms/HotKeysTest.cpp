/*
 * Follows a hot key from its stored record to the command it runs. Block 31 is loaded into
 * CHotKeyList, OnActivateApp(true) turns the records into QShortcut objects and menu text
 * suffixes, and a key press has to pass the state rule before its command lands in ran. Loading
 * therefore comes before activation. The dialog works on the same list and shortcuts, so an
 * assignment shows at once in the records, the menu and the dialog. Code conversion and the state
 * rules are also tested without a window.
 */
#include "FakeAlarmKernel.h"
#include "common/ui/DialogRunner.h"
#include "main/frame/alarms/CHotKeyDlg.h"
#include "main/frame/alarms/CHotKeyList.h"
#include "main/frame/alarms/CHotKeyShortcuts.h"
#include "main/frame/alarms/HotKeyCodes.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/ScriptedPrompt.h"
#include "ActivateWindow.h"
#include "SaveRendering.h"

#include <QAction>
#include <QApplication>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Overwrites block 31 with the raw bytes of the records, the form that InitHotKeys reads.
void StoreBlock(FakeAlarmKernel& kernel, const std::vector<TAG_HOTKEY>& records)
{
    auto& block = kernel.blocks[31];
    block.resize(records.size() * sizeof(TAG_HOTKEY));
    std::memcpy(block.data(), records.data(), block.size());
}

// A main window with a small menu whose actions carry their command identifiers.
struct Frame {
    FakeAlarmKernel kernel;
    QMainWindow window;
    CHotKeyList list;
    std::map<std::uint32_t, QAction*> actions;
    HotKeyState state;
    std::vector<std::uint32_t> ran;
    CHotKeyShortcuts* shortcuts = nullptr;

    Frame()
    {
        QMenu* file = window.menuBar()->addMenu("&File");
        add(file, main_cmd::Start, "&Start");
        add(file, main_cmd::Stop, "S&top");
        file->addSeparator();
        add(file, main_cmd::RecentDataFirst, "recent file");
        add(file, main_cmd::PrintProtocol, "Print protocol");
        QMenu* windows = window.menuBar()->addMenu("&Window");
        add(windows, main_cmd::WindowsManager, "&Windows Manager");
        add(windows, 65280, "1 Graph");
        // The callbacks capture this, so tests can change state after construction and the next
        // key press sees the new values. A Frame must not be copied or moved.
        shortcuts = new CHotKeyShortcuts(window, list, actions, [this] { return state; },
                                         [this](std::uint32_t command) { ran.push_back(command); });
    }
    void add(QMenu* menu, std::uint32_t id, const char* text)
    {
        QAction* action = menu->addAction(text);
        action->setData(id);
        actions[id] = action;
    }
    std::string text(std::uint32_t id) const { return actions.at(id)->text().toStdString(); }
};

TEST(HotKeyList, FourByteBlockGivesNoKeys)
{
    FakeAlarmKernel kernel;
    // Four bytes cannot hold one 8-byte record. The fill is non-zero, so a record wrongly built
    // from it would not look blank. Loading still returns 1.
    kernel.blocks[31] = std::vector<std::uint8_t>(4, 0x41);
    CHotKeyList list;
    EXPECT_EQ(list.InitHotKeys(kernel), 1);
    EXPECT_TRUE(list.Records().empty());
}

TEST(HotKeyCodes, StoredCodesMapToQtKeysAndBack)
{
    struct Case {
        // Windows virtual key codes: capital letters and digits equal their ASCII codes, 0x74 is
        // F5 and 0x2E is Delete.
        std::uint16_t vk, flags;
        int combination;
        const char* text;
    } cases[] = {
        {'S', HOTKEYF_CONTROL | HOTKEYF_ALT, (Qt::CTRL | Qt::ALT | Qt::Key_S).toCombined(), "Ctrl+Alt+S"},
        {0x74, 0, Qt::Key_F5, "F5"},
        {0x2E, HOTKEYF_SHIFT, (Qt::SHIFT | Qt::Key_Delete).toCombined(), "Shift+Delete"},
        {'7', HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT, (Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_7).toCombined(), "Ctrl+Alt+Shift+7"},
    };
    for (const Case& c : cases) {
        // The record's command, 1 here, plays no part in the conversion. Each case then goes back
        // from Qt, so a key mapped in one direction only fails.
        EXPECT_EQ(hot_key_codes::ToQtCombination({c.vk, c.flags, 1}), c.combination);
        std::uint16_t vk = 0, flags = 0;
        hot_key_codes::FromQtCombination(c.combination, &vk, &flags);
        EXPECT_EQ(vk, c.vk);
        EXPECT_EQ(flags, c.flags);
        // Modifier names come out as Ctrl, Alt, Shift, whatever order the flags are written in.
        EXPECT_EQ(hot_key_codes::KeyText(c.vk, c.flags), c.text);
    }
    // Key 0 removes the old suffix from the tab on and adds no new one; the mnemonic stays.
    EXPECT_EQ(hot_key_codes::MenuText("S&top\tCtrl+Q", 0, 0), "S&top");
    // With two ampersands the text between them goes as well, so the result is "ac" and not "abc".
    EXPECT_EQ(hot_key_codes::RemoveMnemonic("a&b&c"), "ac");
    EXPECT_EQ(hot_key_codes::RemoveMnemonic("plain"), "plain");
}

TEST(HotKeyShortcuts, FollowTheApplicationsActivation)
{
    Frame f;
    StoreBlock(f.kernel, {{'S', HOTKEYF_CONTROL | HOTKEYF_ALT, main_cmd::Stop}});
    ASSERT_EQ(f.list.InitHotKeys(f.kernel), 1);
    f.shortcuts->OnActivateApp(true);
    EXPECT_EQ(f.text(main_cmd::Stop), "S&top\tCtrl+Alt+S");
    EXPECT_TRUE(f.shortcuts->IsRegistered(main_cmd::Stop));
    // The shortcuts are created under the window, one for the single record.
    EXPECT_EQ(f.window.findChildren<QShortcut*>().size(), 1);
    f.shortcuts->OnActivateApp(false);
    EXPECT_EQ(f.text(main_cmd::Stop), "S&top");
    EXPECT_FALSE(f.shortcuts->IsRegistered(main_cmd::Stop));
    // Checked straight after the call, with no pass of the event loop, so a deferred deletion
    // would fail here.
    EXPECT_TRUE(f.window.findChildren<QShortcut*>().empty());
    f.shortcuts->OnActivateApp(true);
    EXPECT_EQ(f.text(main_cmd::Stop), "S&top\tCtrl+Alt+S");
}

TEST(HotKeyShortcuts, KeysRunTheirCommandsByTheHotKeyRules)
{
    Frame f;
    StoreBlock(f.kernel, {{'S', HOTKEYF_CONTROL, main_cmd::Start}, {'T', HOTKEYF_CONTROL, main_cmd::Stop}, {'P', HOTKEYF_CONTROL, main_cmd::PrintProtocol}});
    f.list.InitHotKeys(f.kernel);
    f.shortcuts->OnActivateApp(true);
    // Qt runs a window's shortcuts only while that window is active; without this the key clicks
    // below would reach no command.
    ASSERT_TRUE(ActivateForTest(f.window));
    f.state.systemState = 1;
    f.state.newMeasPrepared = true;
    f.state.loginAllowed0 = true;
    // The menu keeps Print protocol disabled; its key still runs it.
    f.actions[main_cmd::PrintProtocol]->setEnabled(false);
    // All three keys are pressed while system state 1 means running. Start is refused although a
    // measurement is prepared and login is allowed; Stop and Print protocol go through.
    QTest::keyClick(&f.window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&f.window, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(&f.window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(f.ran, (std::vector<std::uint32_t>{main_cmd::Stop, main_cmd::PrintProtocol}));
    // Back at 0 the outcome swaps: Start runs and Stop is refused. Clearing ran keeps the first
    // round out of the comparison.
    f.state.systemState = 0;
    f.ran.clear();
    QTest::keyClick(&f.window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&f.window, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(f.ran, std::vector<std::uint32_t>{main_cmd::Start});
}

TEST(HotKeyDialog, AssigningNoKeyToTheOnlyBoundCommandEmptiesTheList)
{
    Frame f;
    StoreBlock(f.kernel, {{'S', HOTKEYF_CONTROL | HOTKEYF_ALT, main_cmd::Stop}});
    f.list.InitHotKeys(f.kernel);
    f.shortcuts->OnActivateApp(true);
    CHotKeyDlg dialog(sorvikStrings(), nullptr, *f.window.menuBar(), f.list, *f.shortcuts, f.kernel, false);
    dialog.initDialog();
    auto* categories = dialog.item<QListWidget>(CHotKeyDlg::IDC_CATEGORIES);
    auto* commands = dialog.item<QListWidget>(CHotKeyDlg::IDC_COMMANDS);
    ASSERT_EQ(categories->count(), 2);
    EXPECT_EQ(categories->item(0)->text(), "File");
    // Separators and the recent-file list are not offered.
    ASSERT_EQ(commands->count(), 3);
    EXPECT_EQ(commands->item(1)->text(), "Stop\tCtrl+Alt+S");
    // Selecting a row loads that command's current key into the edit field, which the next check
    // reads.
    commands->setCurrentRow(1);
    auto* edit = dialog.item<QKeySequenceEdit>(CHotKeyDlg::IDC_HOTKEY);
    EXPECT_EQ(edit->keySequence(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    dialog.show();
    SaveRendering(dialog, RenderPath("alarms-hotkeys.png"));
    // An empty sequence means no key, so OnAssign removes the record rather than storing one with
    // key 0.
    edit->clear();
    dialog.OnAssign();
    EXPECT_TRUE(f.list.Records().empty());
    EXPECT_FALSE(f.shortcuts->IsRegistered(main_cmd::Stop));
    EXPECT_EQ(commands->item(1)->text(), "Stop");
    // Assigning rewrites the menu text without its mnemonic, so "S&top" becomes "Stop", whereas
    // activation alone keeps the ampersand.
    EXPECT_EQ(f.text(main_cmd::Stop), "Stop");
    // The window list is not offered; a new key is appended and registered at once.
    categories->setCurrentRow(1);
    ASSERT_EQ(commands->count(), 1);
    edit->setKeySequence(QKeySequence(Qt::Key_F5));
    dialog.OnAssign();
    ASSERT_EQ(f.list.Records().size(), 1u);
    // The key is stored as the Windows code for F5, not as Qt's key value.
    EXPECT_EQ(f.list.Records()[0].virtualKey, 0x74);
    // The literal pins the number that goes into the saved record, apart from the constant's name.
    EXPECT_EQ(f.list.Records()[0].command, 57648u);
    EXPECT_TRUE(f.shortcuts->IsRegistered(main_cmd::WindowsManager));
    EXPECT_EQ(f.text(main_cmd::WindowsManager), "Windows Manager\tF5");
}

} // namespace

namespace {

// Calls the rule directly, with states that set only the fields named here and leave the rest at
// their defaults.
TEST(HotKeyRules, CommandsFollowTheirStates)
{
    HotKeyState running;
    running.systemState = 1;
    HotKeyState stopped;
    stopped.loginAllowed0 = true;
    HotKeyState replaying;
    replaying.replayRunning = true;
    // Group filter needs a group that is not a picture: group 0 marked as a picture is refused,
    // group 2 without the mark passes.
    HotKeyState picture;
    picture.locGroup = 0;
    picture.locGroupIsPicture = true;
    HotKeyState scheme;
    scheme.locGroup = 2;
    struct Case {
        std::uint32_t command;
        const HotKeyState* state;
        bool allowed;
    } cases[] = {
        {main_cmd::Pause, &running, true},
        {main_cmd::Pause, &replaying, true},
        {main_cmd::Pause, &stopped, false},
        {main_cmd::NewMeasurement, &stopped, true},
        {main_cmd::NewMeasurement, &replaying, false},
        {main_cmd::DataOpen, &running, false},
        {main_cmd::DataOpen, &stopped, true},
        {main_cmd::OpenConfig, &running, false},
        {main_cmd::Sound, &stopped, false},
        {main_cmd::GroupFilter, &picture, false},
        {main_cmd::GroupFilter, &scheme, true},
        {main_cmd::OscStop, &running, false},
        {main_cmd::Marker, &replaying, true},
        {main_cmd::CloseProject, &replaying, true},
        {main_cmd::WindowsManager, &running, false},
    };
    // The command number is printed on failure, since the loop would otherwise not show which row
    // failed. The last row shows that a command which can be given a key may still be refused in a
    // given state.
    for (const Case& c : cases)
        EXPECT_EQ(IsHotKeyAllowed(c.command, *c.state), c.allowed) << c.command;
}

} // namespace
