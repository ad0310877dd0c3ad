/*
 * Drives the alarm parameter dialog and the alarm manager through their real controls, with fakes
 * behind them for the kernel, the picture groups, the sound player and the message prompt. A test
 * builds a dialog from a fixture, hands it records where it needs any, calls `initDialog`, and
 * then acts by control id or handler. `DialogRunner::pressOk` returns 1 when the input is accepted
 * and 0 when it is refused; refusals leave their message number in `kernel.errors`. Accepted
 * values are read back with `GetAlarm` or `AlarmData`. Dialogs opened from inside a call are
 * answered by a script registered beforehand.
 */
#include "AlarmRecords.h"
#include "FakeAlarmKernel.h"
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "main/frame/alarms/AlarmManCommand.h"
#include "main/frame/alarms/CAlarmList.h"
#include "main/frame/alarms/CAlarmMan.h"
#include "main/frame/alarms/CAlarmParamDlg.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/graphs/CKeyComboBox.h"
#include "platform/RecordingSoundPlayer.h"
#include "platform/ScriptedPrompt.h"
#include "ActivateWindow.h"
#include "SaveRendering.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The unit setting under which lengths show in metres while the records stay in millimetres.
constexpr int kMetres = 3;

// The dialogs are built on these members and on a lambda holding `this`, so the fixture has to
// outlive its dialog and must not move. Each test declares the fixture first, which destroys it
// last.
struct Fixture {
    FakeAlarmKernel kernel;
    FakeLocation location;
    plat::RecordingSoundPlayer player;
    plat::ScriptedPrompt prompt;
    int unit = 0;

    // The unit is read through the lambda at each call, so a test may set `unit` after the fixture
    // is made. The file chooser is left empty, so tests on this dialog write sound paths into the
    // record and do not browse for them.
    std::unique_ptr<CAlarmParamDlg> ParamDialog()
    {
        auto dialog = std::make_unique<CAlarmParamDlg>(sorvikStrings(), &prompt, kernel, location, player,
                                                       [this] { return unit; }, AlarmFileChooser{});
        return dialog;
    }
};

// Picks a parameter by its key, since the position in the list depends on what the other rows
// allow. The assertion leaves only this helper: after a failure the calling test runs on with the
// old choice.
void Choose(CAlarmParamDlg& dialog, int row, int key)
{
    CKeyComboBox* list = dialog.ParamList(row);
    const int index = list->FindKey(key);
    ASSERT_GE(index, 0) << key;
    list->setCurrentIndex(index);
}

// Clears the field first because `keyClicks` adds to the text already there. Passing an empty text
// therefore just empties the field.
void Type(CAlarmParamDlg& dialog, int id, const char* text)
{
    auto* edit = dialog.item<QLineEdit>(id);
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Leaves the widget shown, which the width check in the first test depends on.
void SaveImage(QWidget& widget, const QString& path)
{
    widget.show();
    SaveRendering(widget, path);
}

// Key 5 is the amplitude in dB. 1173 and 1174 are the minimum and maximum of row one's first
// range, so 40 and 60 must arrive in `low[0]` and `high[0]`. No sound, marker or picture is asked
// for, and OK must still succeed.
TEST(AlarmParamDialog, ActiveAmplitudeRangeWithoutActionIsAccepted)
{
    Fixture f;
    auto dialog = f.ParamDialog();
    dialog->initDialog();
    dialog->item<QCheckBox>(CAlarmParamDlg::IDC_ACTIVE)->click();
    Choose(*dialog, 0, 5);
    Type(*dialog, 1173, "40");
    Type(*dialog, 1174, "60");
    // Nothing was typed as a name: the dialog takes it from the chosen parameter.
    EXPECT_EQ(dialog->itemText(CAlarmParamDlg::IDC_NAME), "Amplitude, [dB]");
    SaveImage(*dialog, RenderPath("alarms-param.png"));
    EXPECT_LE(dialog->width(), 1000) << "shown, it fits a main window of 1024 pixels";
    EXPECT_LE(dialog->minimumSizeHint().width(), 1000);
    ASSERT_EQ(DialogRunner::pressOk(*dialog), 1);
    EXPECT_TRUE(f.kernel.errors.empty());
    TAG_ALARM record{};
    dialog->GetAlarm(record);
    EXPECT_EQ(record.enabled, 1);
    EXPECT_EQ(record.cond[0].key, 5);
    EXPECT_EQ(record.cond[0].enabled, 1);
    EXPECT_EQ(record.cond[0].low[0], 40.0);
    EXPECT_EQ(record.cond[0].high[0], 60.0);
    // A bound counts only if its field was filled, so the first range has both bits and the
    // untouched second range has none.
    EXPECT_EQ(record.cond[0].bounds[0], COND_LOW_BOUND | COND_HIGH_BOUND);
    EXPECT_EQ(record.cond[0].bounds[1], 0);
    EXPECT_EQ(record.cond[1].enabled, 0);
    EXPECT_EQ(record.link[0], 0);
    EXPECT_EQ(record.link[1], -1); // no choice joins by OR
    // The group and area values of an alarm without a picture, the same ones `AlarmRecord` starts
    // with.
    EXPECT_EQ(record.group, 0xFFFF);
    EXPECT_EQ(record.area, -1);
}

// With 60 as minimum and 40 as maximum, OK reports 10001 and the dialog stays usable. Emptying the
// maximum leaves one bound with nothing to contradict it, so the same dialog is then accepted.
TEST(AlarmParamDialog, ReversedRangeIsRefusedAndAMinimumAloneIsNot)
{
    Fixture f;
    auto dialog = f.ParamDialog();
    dialog->initDialog();
    Choose(*dialog, 0, 5);
    Type(*dialog, 1173, "60");
    Type(*dialog, 1174, "40");
    EXPECT_EQ(DialogRunner::pressOk(*dialog), 0);
    EXPECT_EQ(f.kernel.errors, std::vector<std::uint32_t>{10001});
    Type(*dialog, 1174, "");
    EXPECT_EQ(DialogRunner::pressOk(*dialog), 1);
}

// Key 42 is an event without a value, so row one's own bounds are disabled as well. An amplitude
// is chosen first to show the second row and control 1314 enabled; the later checks then see a
// change and not just the starting state.
TEST(AlarmParamDialog, SystemEventInRowOneDisablesTheOtherRowsAndOperations)
{
    Fixture f;
    auto dialog = f.ParamDialog();
    dialog->initDialog();
    Choose(*dialog, 0, 5);
    EXPECT_TRUE(dialog->ParamList(1)->isEnabled());
    EXPECT_TRUE(dialog->item(1314)->isEnabled());
    Choose(*dialog, 0, 42);
    for (int row = 1; row < 4; ++row)
        EXPECT_FALSE(dialog->ParamList(row)->isEnabled()) << row;
    for (const auto& pair : CAlarmParamDlg::kOperationIds)
        for (const int id : pair)
            EXPECT_FALSE(dialog->item(id)->isEnabled()) << id;
    for (const int id : CAlarmParamDlg::kBoundIds[0])
        EXPECT_FALSE(dialog->item(id)->isEnabled());
}

// Row two's list depends on the key in row one. The first set of keys must be offered beside an
// amplitude, the second must be missing, and nothing may be preselected, so that an untouched row
// adds no condition.
TEST(AlarmParamDialog, RowTwoAfterAHitParameterOffersOnlyWhatCombines)
{
    Fixture f;
    auto dialog = f.ParamDialog();
    dialog->initDialog();
    Choose(*dialog, 0, 5);
    const CKeyComboBox* row2 = dialog->ParamList(1);
    std::vector<int> keys;
    for (int i = 0; i < row2->GetCount(); ++i)
        keys.push_back(row2->GetKeyAt(i));
    for (const int key : {59, 60, 2, 3, 5, 23, 58, 1000})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    for (const int key : {27, 33, 1001, 1002, 1003, 34, 42, 47})
        EXPECT_EQ(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    EXPECT_EQ(row2->currentIndex(), -1);
}

// The record holds 1000 and 2000 mm. With metres set they show as 1.000 and 2.000, and the
// parameter's caption changes its unit too. Pressing OK without an edit must multiply back to
// exactly 1000.0 and 2000.0.
TEST(AlarmParamDialog, LocationBoundsShowInTheUnitAndStoreMillimetres)
{
    Fixture f;
    f.unit = kMetres;
    auto dialog = f.ParamDialog();
    dialog->SetAlarm(AlarmRecord("where").range(0, 20, 0, 1000, 2000).named(0, "Loc. X, [mm]"));
    dialog->initDialog();
    EXPECT_EQ(dialog->itemText(1173), "1.000");
    EXPECT_EQ(dialog->itemText(1174), "2.000");
    EXPECT_EQ(dialog->ParamList(0)->currentText().toStdString(), "Loc. X, [m]");
    ASSERT_EQ(DialogRunner::pressOk(*dialog), 1);
    TAG_ALARM record{};
    dialog->GetAlarm(record);
    EXPECT_EQ(record.cond[0].low[0], 1000.0);
    EXPECT_EQ(record.cond[0].high[0], 2000.0);
}

// Key 2 is the channel: the stored number 3 shows as "Ch-3", and typing "Ch-4" stores 4.0. Fields
// 1181 and 1182 belong to row one's second range, so filling just the first sets the low bit in
// `bounds[1]`. A text that names no channel is refused like a reversed range.
TEST(AlarmParamDialog, ChannelBoundsAreShownAndReadAsChannelTexts)
{
    Fixture f;
    auto dialog = f.ParamDialog();
    dialog->SetAlarm(AlarmRecord("ch").range(0, 2, 0, 3, 3).named(0, "Channel"));
    dialog->initDialog();
    EXPECT_EQ(dialog->itemText(1173), "Ch-3");
    Type(*dialog, 1181, "Ch-4");
    ASSERT_EQ(DialogRunner::pressOk(*dialog), 1);
    TAG_ALARM record{};
    dialog->GetAlarm(record);
    EXPECT_EQ(record.cond[0].low[1], 4.0);
    EXPECT_EQ(record.cond[0].bounds[1], COND_LOW_BOUND);
    Type(*dialog, 1182, "nine");
    EXPECT_EQ(DialogRunner::pressOk(*dialog), 0);
    EXPECT_EQ(f.kernel.errors, std::vector<std::uint32_t>{10001});
}

// Adds the manager to the same fakes; the lifetime rule of `Fixture` applies to it too.
struct ManagerFixture : Fixture {
    std::unique_ptr<CAlarmMan> Manager()
    {
        return std::make_unique<CAlarmMan>(sorvikStrings(), &prompt, kernel, location, player, [this] { return unit; },
                                           AlarmFileChooser{});
    }
};

// Emptying the list must reach the kernel as an update with no records, or it would go on checking
// the removed alarm. Two updates are expected: one from `Replace` with a single record, one from
// OK with none.
TEST(AlarmManager, OkWithAnEmptyListHandsTheKernelCountZero)
{
    ManagerFixture f;
    CAlarmList alarms;
    alarms.Replace({AlarmRecord("one")}, f.kernel);
    auto manager = f.Manager();
    // Plays the operator while `OnAlarmman` has the manager open, so both the script and the
    // prompt's answer have to be in place before that call.
    DialogRunner::ScopedScript script("CAlarmMan", [](QDialog& d) {
        auto& man = static_cast<CAlarmMan&>(d);
        man.OnSelectAll();
        man.OnRemove();
        return DialogRunner::pressOk(d);
    });
    f.prompt.queueAnswer(1);
    EXPECT_EQ(OnAlarmman(alarms, f.kernel, *manager), 1);
    EXPECT_EQ(alarms.Count(), 0u);
    ASSERT_EQ(f.kernel.storages.size(), 2u);
    EXPECT_TRUE(f.kernel.storages.back().empty());
}

// Rows 0 and 1 already touch the top, so moving them up changes nothing. Moving rows 2 and 3 up
// carries C and D over B, giving A C D B E with the selection now on rows 1 and 2. Moving down
// reverses it, because the selection followed the block.
TEST(AlarmManager, MoveUpKeepsTheBlockSelected)
{
    ManagerFixture f;
    auto manager = f.Manager();
    manager->SetAlarmData(5, std::vector<TAG_ALARM>{AlarmRecord("A"), AlarmRecord("B"), AlarmRecord("C"),
                                                     AlarmRecord("D"), AlarmRecord("E")}
                                 .data());
    manager->initDialog();
    manager->SelectRows({0, 1});
    manager->OnMoveUp();
    EXPECT_EQ(manager->RowText(0, 1), "A");
    manager->SelectRows({2, 3});
    manager->OnMoveUp();
    EXPECT_EQ(manager->SelectedRows(), (std::vector<int>{1, 2}));
    const char* order[] = {"A", "C", "D", "B", "E"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(manager->RowText(row, 1), order[row]);
    manager->OnMoveDown();
    EXPECT_EQ(manager->SelectedRows(), (std::vector<int>{2, 3}));
    EXPECT_EQ(manager->RowText(1, 1), "B");
}

// "-- ( + )" marks something switched on that cannot work, here a sound whose file is absent; it
// shows both in the first column and in the sound column. "+" stands for one that can work, and
// "--" for an alarm switched off.
TEST(AlarmManager, RowTextsTellWhichActionsCanWork)
{
    ManagerFixture f;
    TempDir dir;
    const auto wav = dir.path() / "bell.wav";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // manager looks for it. "none.wav" is never created.
    std::ofstream(wav) << "RIFF";
    f.location.groups = {"Map"};
    f.location.pictures = {true};
    auto manager = f.Manager();
    const std::vector<TAG_ALARM> alarms{
        AlarmRecord("missing").sound((dir.path() / "none.wav").string()),
        AlarmRecord("bell").sound(wav.string()),
        AlarmRecord("all off").picture(0, -2, 1),
        AlarmRecord("idle").inactive(),
    };
    manager->SetAlarmData(4, alarms.data());
    manager->initDialog();
    EXPECT_EQ(manager->RowText(0, 0), "-- ( + )");
    EXPECT_EQ(manager->RowText(0, 2), "-- ( + )");
    EXPECT_EQ(manager->RowText(1, 0), "+");
    EXPECT_EQ(manager->RowText(1, 2), "+");
    EXPECT_EQ(manager->RowText(2, 5), "+");
    EXPECT_EQ(manager->RowText(2, 6), "1.Map / 1");
    EXPECT_EQ(manager->RowText(2, 7), "all");
    EXPECT_EQ(manager->RowText(2, 8), "Off");
    EXPECT_EQ(manager->RowText(3, 0), "--");
    SaveImage(*manager, RenderPath("alarms-manager.png"));
}

// Checks the headings by text and then by pixels, because a heading painted outside its column
// would still return the right text.
TEST(AlarmManager, TheNineHeadingsStandOverTheirFittedColumns)
{
    ManagerFixture f;
    auto manager = f.Manager();
    const TAG_ALARM alarm = AlarmRecord("A").marker();
    manager->SetAlarmData(1, &alarm);
    manager->initDialog();
    SaveImage(*manager, RenderPath("alarms-manager-columns.png"));
    auto* table = manager->item<QTreeWidget>(CAlarmMan::IDC_LIST);
    const char* headings[] = {"ON", "Alarm name", "Sound", "Sound file", "Marker", "Picture", "Window", "Area", "ON"};
    ASSERT_EQ(table->columnCount(), 9);
    for (int column = 0; column < 9; ++column)
        EXPECT_EQ(table->headerItem()->text(column).toStdString(), headings[column]) << column;

    // The last column is as wide as its heading, so its heading stands beside "Area" and
    // the header is blank from there to the table's edge.
    QHeaderView* header = table->header();
    EXPECT_LE(header->sectionSize(8), header->sectionSizeHint(8) + 2);
    const int end = header->sectionViewportPosition(8) + header->sectionSize(8);
    // Without at least 20 pixels to the right of the last column, the scan below would have next
    // to nothing to look at.
    ASSERT_LT(end + 20, header->width());
    QImage image(header->size(), QImage::Format_ARGB32);
    header->render(&image);
    image.save(RenderPath("alarms-manager-header.png"));
    // A sample near the right edge gives the empty header's shade. A pixel counts as a mark when
    // it is more than 40 grey levels darker: against a blank of 240, anything below 200. The
    // margins keep column separators and the frame out of the count.
    const QRgb blank = image.pixel(header->width() - 8, header->height() / 2);
    int marks = 0;
    for (int x = end + 4; x < header->width() - 4; ++x)
        for (int y = 3; y < header->height() - 3; ++y)
            marks += qGray(image.pixel(x, y)) + 40 < qGray(blank) ? 1 : 0;
    EXPECT_EQ(marks, 0) << "a heading drawn past the last column";
}

// `OnAdd` opens the parameter dialog itself, so the script has to be registered first. Key 15 is
// chosen with no bounds and no typed name; OK accepts that, and the new row takes the parameter's
// name, "Counts".
TEST(AlarmManager, AddAppendsTheDialogsAlarmAndSelectsIt)
{
    ManagerFixture f;
    auto manager = f.Manager();
    manager->initDialog();
    DialogRunner::ScopedScript script("CAlarmParamDlg", [](QDialog& d) {
        auto& dialog = static_cast<CAlarmParamDlg&>(d);
        dialog.ParamList(0)->setCurrentIndex(dialog.ParamList(0)->FindKey(15));
        dialog.item<QCheckBox>(CAlarmParamDlg::IDC_MARKER)->setChecked(true);
        return DialogRunner::pressOk(d);
    });
    manager->OnAdd();
    ASSERT_EQ(manager->AlarmData().size(), 1u);
    EXPECT_EQ(manager->RowText(0, 1), "Counts");
    EXPECT_EQ(manager->RowText(0, 4), "+");
    EXPECT_EQ(manager->SelectedRows(), std::vector<int>{0});
}

} // namespace

namespace {

// The output device is present in both halves, so the missing file alone explains why the second
// dialog shows the sound unchecked, although its record asks for one.
TEST(AlarmParamDialog, SoundTestPlaysTheFileAndAnUnplayableSoundIsSwitchedOff)
{
    Fixture f;
    TempDir dir;
    const auto wav = dir.path() / "bell.wav";
    std::ofstream(wav) << "RIFF";
    f.player.setHasOutputDevice(true);
    auto dialog = f.ParamDialog();
    dialog->SetAlarm(AlarmRecord("s").sound(wav.string()));
    dialog->initDialog();
    EXPECT_TRUE(dialog->isItemChecked(CAlarmParamDlg::IDC_SOUND_USE));
    ASSERT_TRUE(dialog->item(CAlarmParamDlg::IDC_SOUND_TEST)->isEnabled());
    dialog->OnSoundTest();
    ASSERT_EQ(f.player.requests().size(), 1u);
    EXPECT_EQ(f.player.requests()[0].file, wav);
    auto missing = f.ParamDialog();
    missing->SetAlarm(AlarmRecord("m").sound((dir.path() / "none.wav").string()));
    missing->initDialog();
    EXPECT_FALSE(missing->isItemChecked(CAlarmParamDlg::IDC_SOUND_USE));
}

} // namespace

namespace {

// Key 27 is one that row two does not offer after an amplitude. A record can still hold the pair;
// the dialog then shows row two without parameter or bounds and keeps row one's 40.
TEST(AlarmParamDialog, StoredRowThatDoesNotCombineIsShownEmpty)
{
    Fixture f;
    auto dialog = f.ParamDialog();
    dialog->SetAlarm(AlarmRecord("mixed").range(0, 5, 0, 40, 60).range(1, 27, 0, 1, 2));
    dialog->initDialog();
    EXPECT_EQ(dialog->ParamList(0)->currentText().toStdString(), "Amplitude, [dB]");
    EXPECT_EQ(dialog->ParamList(1)->currentIndex(), -1);
    EXPECT_EQ(dialog->itemText(1176), "");
    EXPECT_EQ(dialog->itemText(1173), "40");
}

// Choosing a group starts with all its areas, which can be cancelled but not struck, so the strike
// button is disabled. Switching to strike makes the dialog ask for one area; the fake picks index
// 4, displayed as "5.Valve" because the texts count from 1, while the record keeps group 1 and
// area 4.
TEST(AlarmParamDialog, PictureGroupChoosesEveryAreaToCancel)
{
    Fixture f;
    f.location.groups = {"Tank", "Map"};
    f.location.pictures = {false, true};
    f.location.areas = {{4, {"Valve", 1}}};
    f.location.picked = 4;
    auto dialog = f.ParamDialog();
    dialog->initDialog();
    dialog->item<QCheckBox>(CAlarmParamDlg::IDC_PICTURE)->click();
    auto* groups = dialog->item<QComboBox>(CAlarmParamDlg::IDC_GROUP);
    ASSERT_EQ(groups->count(), 2);
    EXPECT_EQ(groups->itemText(1).toStdString(), "2.Map");
    groups->setCurrentIndex(1);
    // The handler is called directly, so the test does not depend on which combo box signal it is
    // connected to.
    dialog->OnGroupChanged();
    EXPECT_EQ(dialog->itemText(CAlarmParamDlg::IDC_AREA), "all");
    EXPECT_TRUE(dialog->isItemChecked(CAlarmParamDlg::IDC_CANCEL_ALL));
    EXPECT_FALSE(dialog->item(CAlarmParamDlg::IDC_STRIKE)->isEnabled());
    dialog->item<QRadioButton>(CAlarmParamDlg::IDC_STRIKE)->setEnabled(true);
    dialog->OnAction(0);
    dialog->OnSelectArea();
    EXPECT_EQ(dialog->itemText(CAlarmParamDlg::IDC_AREA), "2.Map :: 5.Valve");
    Choose(*dialog, 0, 59);
    ASSERT_EQ(DialogRunner::pressOk(*dialog), 1);
    TAG_ALARM record{};
    dialog->GetAlarm(record);
    EXPECT_EQ(record.picture, 1);
    EXPECT_EQ(record.group, 1);
    EXPECT_EQ(record.area, 4);
    EXPECT_EQ(record.areaAction, 0);
}

} // namespace

namespace {

// Both managers get a chooser that returns the same file, and the loader starts empty, so its two
// rows can only come from disk. The size is 100 bytes ahead of the records plus 2 records of 1080,
// 2260 in all.
TEST(AlarmManager, SaveAndLoadGoThroughTheChosenFile)
{
    ManagerFixture f;
    TempDir dir;
    const auto file = dir.path() / "set.alr";
    std::vector<std::string> filters;
    AlarmFileChooser chooser = [&](std::filesystem::path& path, bool, const std::string& filter, const std::string&) {
        filters.push_back(filter);
        path = file;
        return true;
    };
    CAlarmMan saver(sorvikStrings(), &f.prompt, f.kernel, f.location, f.player, [] { return 0; }, chooser);
    const std::vector<TAG_ALARM> alarms{AlarmRecord("first"), AlarmRecord("second")};
    saver.SetAlarmData(2, alarms.data());
    saver.initDialog();
    saver.OnSave();
    EXPECT_EQ(std::filesystem::file_size(file), 100u + 2 * 1080);
    EXPECT_EQ(saver.windowTitle().toStdString(), " - " + file.string());
    CAlarmMan loader(sorvikStrings(), &f.prompt, f.kernel, f.location, f.player, [] { return 0; }, chooser);
    loader.initDialog();
    loader.OnLoad();
    ASSERT_EQ(loader.AlarmData().size(), 2u);
    EXPECT_EQ(loader.RowText(1, 1), "second");
    EXPECT_EQ(filters.at(0), "Alarm settings file (*.alr)|*.alr|All files ( *.* )|*.*||");
}

} // namespace

namespace {

// Rows 0 and 2 are selected with a gap on purpose: removing the first shifts the other, and only B
// may remain. The answer is queued before the key press because the question is asked during it.
TEST(AlarmManager, DeleteKeyAsksAndRemovesTheSelectedRows)
{
    ManagerFixture f;
    auto manager = f.Manager();
    const std::vector<TAG_ALARM> alarms{AlarmRecord("A"), AlarmRecord("B"), AlarmRecord("C")};
    manager->SetAlarmData(3, alarms.data());
    manager->initDialog();
    // Qt matches shortcuts only in the active window, and plain key events belong to the focused
    // widget, so both are arranged before the key is sent.
    ASSERT_TRUE(ActivateForTest(*manager));
    auto* list = manager->item(CAlarmMan::IDC_LIST);
    list->setFocus();
    manager->SelectRows({0, 2});
    f.prompt.queueAnswer(1);
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(f.prompt.count(), 1u);
    EXPECT_EQ(f.prompt.questions()[0].text.find("Are you sure to delete selected strings?"), 0u);
    EXPECT_NE(f.prompt.questions()[0].text.find("Total number - 2"), std::string::npos);
    ASSERT_EQ(manager->AlarmData().size(), 1u);
    EXPECT_EQ(manager->RowText(0, 1), "B");
}

} // namespace
