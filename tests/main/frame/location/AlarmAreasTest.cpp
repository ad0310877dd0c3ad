// An alarm tied to a location area, as the operator sets it up in the running program: the
// Alarm Manager's new alarm lists the open location's groups, "Select" opens the group's areas
// list in its selection mode and the chosen area is named as the location manager names it.
#include "tests/main/frame/LiveFrameTest.h"
#include "SaveRendering.h"
#include "main/frame/menu/MainCommands.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include "main/frame/alarms/CAlarmMan.h"
#include "main/frame/alarms/CAlarmParamDlg.h"
#include "main/frame/alarms/CFrameAlarms.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CLocAreaDlg.h"
#include "main/locsetup/CLocAreaListDlg.h"
#include "main/locsetup/CLocOptionsDlg.h"
#include "main/locsetup/CPlaneSchemeDlg.h"
#include "main/locsetup/model/LocOptionsRules.h"
#include "main/location/TagLocArea.h"
#include "main/locsetup/model/LocAreaFields.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QHeaderView>

#include <cstring>

namespace {

namespace fs = std::filesystem;

TAG_LOC_AREA NamedArea(const char* name)
{
    TAG_LOC_AREA area = MakeDefaultLocArea();
    std::memset(area.name, 0, sizeof area.name);
    std::memcpy(area.name, name, std::strlen(name));
    return area;
}

QAction* MenuAction(CMainFrame& frame, int id)
{
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->data().toInt() == id)
            return action;
    return nullptr;
}

class AlarmAreasTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(4, 4343)); }

    // Location > Edit current location > the group's Details > Advanced > "Apply location
    // criteria" ticked > the areas list (scripted by the caller); every dialog on the way is
    // then closed with OK, or with Cancel.
    void ToTheAreasList(CMainFrame& frame, bool confirm)
    {
        const auto close = [confirm](QDialog& d) {
            return confirm ? DialogRunner::pressOk(d) : DialogRunner::pressCancel(d);
        };
        DialogRunner::ScopedScript advanced("CLocOptionsDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CLocOptionsDlg&>(d);
            QCheckBox* criteria = dialog.item<QCheckBox>(LocOptionsRules::IDC_CRITERIA);
            if (!criteria->isChecked())
                criteria->click();
            dialog.item<QPushButton>(LocOptionsRules::IDC_AREAS)->click();
            return close(dialog);
        });
        DialogRunner::ScopedScript details("CPlaneSchemeDlg", [&](QDialog& d) {
            static_cast<CPlaneSchemeDlg&>(d).item<QPushButton>(CPlaneSchemeDlg::IDC_ADVANCED)->click();
            return close(d);
        });
        DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
            QTreeWidget* list = dialog.GroupList();
            list->setCurrentItem(list->topLevelItem(0));
            dialog.item<QPushButton>(CLinearLocSetupDlg::IDC_DETAILS)->click();
            return close(dialog);
        });
        QAction* edit = FindAction(frame, "&Edit current location");
        ASSERT_NE(edit, nullptr);
        edit->trigger();
    }
};

TEST_F(AlarmAreasTest, ANewAlarmPicksAnAreaOfTheOpenLocationsGroup)
{
    TAG_LOC_GROUP east = loc_test::LinearGroup("East", 2);
    east.AreasOn = 1;
    east.Areas = {NamedArea("Weld"), NamedArea("Nozzle")};
    const fs::path lfg = dir / "plant.lfg";
    loc_test::WriteLfg(lfg, {loc_test::LinearGroup("West", 0), east});

    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);

    std::vector<QString> groupItems;
    int listRows = -1;
    QString areaText;
    DialogRunner::ScopedScript pickArea("CLocAreaListDlg", [&](QDialog& d) {
        auto& list = static_cast<CLocAreaListDlg&>(d);
        listRows = list.findChild<QTableWidget*>()->rowCount();
        list.Select({1});
        return DialogRunner::pressOk(d);
    });
    DialogRunner::ScopedScript newAlarm("CAlarmParamDlg", [&](QDialog& d) {
        auto& alarm = static_cast<CAlarmParamDlg&>(d);
        auto* groups = alarm.item<QComboBox>(CAlarmParamDlg::IDC_GROUP);
        for (int i = 0; i < groups->count(); ++i)
            groupItems.push_back(groups->itemText(i));
        alarm.item<QAbstractButton>(CAlarmParamDlg::IDC_PICTURE)->click();
        groups->setCurrentIndex(1);
        alarm.OnGroupChanged();
        QAbstractButton* select = alarm.item<QAbstractButton>(CAlarmParamDlg::IDC_AREA_SELECT);
        EXPECT_TRUE(select->isEnabled());
        select->click();
        areaText = QString::fromStdString(alarm.itemText(CAlarmParamDlg::IDC_AREA));
        return DialogRunner::pressCancel(d);
    });
    DialogRunner::ScopedScript manager("CAlarmMan", [](QDialog& d) {
        static_cast<CAlarmMan&>(d).OnAdd();
        return DialogRunner::pressCancel(d);
    });
    QAction* alarms = MenuAction(*frame, main_cmd::AlarmManager);
    ASSERT_NE(alarms, nullptr);
    alarms->trigger();

    EXPECT_EQ(groupItems, (std::vector<QString>{"1.West", "2.East"}));
    EXPECT_EQ(listRows, 2) << "the areas of the chosen group";
    EXPECT_EQ(areaText.toStdString(), "1.West :: 2.Nozzle")
        << "the area's own picture group (0) named, then the area";
}

// A plate without areas, as the operator meets it: the areas are made where the location is
// edited (Details > Advanced > "Apply location criteria"), and the alarm's Select then offers
// them. With no picture group in the configuration the area has no group to be shown on, so
// its group list is empty.
TEST_F(AlarmAreasTest, AnAreaMadeInThePlatesAdvancedOptionsIsOfferedToANewAlarm)
{
    const TAG_LOC_GROUP plate = loc_test::CornerPlate(1000, 500);
    const fs::path lfg = dir / "plate.lfg";
    loc_test::WriteLfg(lfg, {plate});

    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);

    // Location > Edit > Details > Advanced > "Apply location criteria" > Add.
    int areaGroups = -1;
    DialogRunner::ScopedScript area("CLocAreaDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLocAreaDlg&>(d);
        areaGroups = dialog.item<QComboBox>(CLocAreaDlg::IDC_GROUP)->count();
        auto* name = dialog.item<QPlainTextEdit>(CLocAreaDlg::IDC_NAME);
        name->setFocus();
        QTest::keyClicks(name, "Weld");
        dialog.item<QPushButton>(1)->setFocus();
        return DialogRunner::pressOk(d);
    });
    DialogRunner::ScopedScript areas("CLocAreaListDlg", [&](QDialog& d) {
        auto& list = static_cast<CLocAreaListDlg&>(d);
        if (list.m_bSelectionMode) {
            // The alarm's Select: the plate's area, picked.
            EXPECT_EQ(list.findChild<QTableWidget*>()->rowCount(), 1);
            list.Select({0});
            return DialogRunner::pressOk(d);
        }
        list.item<QPushButton>(CLocAreaListDlg::IDC_ADD)->click();
        return DialogRunner::pressOk(d);
    });
    ASSERT_NO_FATAL_FAILURE(ToTheAreasList(*frame, true));
    EXPECT_EQ(areaGroups, 0) << "no picture group to show the area on";

    // Alarm Manager > Add > "Use location area:" > the plate > Select.
    std::vector<QString> groupItems;
    QString areaText;
    bool selectEnabled = false;
    DialogRunner::ScopedScript newAlarm("CAlarmParamDlg", [&](QDialog& d) {
        auto& alarm = static_cast<CAlarmParamDlg&>(d);
        auto* groups = alarm.item<QComboBox>(CAlarmParamDlg::IDC_GROUP);
        for (int i = 0; i < groups->count(); ++i)
            groupItems.push_back(groups->itemText(i));
        alarm.item<QAbstractButton>(CAlarmParamDlg::IDC_PICTURE)->click();
        groups->setCurrentIndex(0);
        alarm.OnGroupChanged();
        QAbstractButton* select = alarm.item<QAbstractButton>(CAlarmParamDlg::IDC_AREA_SELECT);
        selectEnabled = select->isEnabled();
        select->click();
        areaText = QString::fromStdString(alarm.itemText(CAlarmParamDlg::IDC_AREA));
        return DialogRunner::pressCancel(d);
    });
    DialogRunner::ScopedScript manager("CAlarmMan", [](QDialog& d) {
        static_cast<CAlarmMan&>(d).OnAdd();
        return DialogRunner::pressCancel(d);
    });
    MenuAction(*frame, main_cmd::AlarmManager)->trigger();

    EXPECT_EQ(groupItems, (std::vector<QString>{"1.Plate"})) << Questions();
    EXPECT_TRUE(selectEnabled);
    EXPECT_EQ(areaText.toStdString(), "1.Plate :: 1.Weld");
}

// The manager's list after Add shows each text whole: the new alarm's window and area are
// wider than their headings, and the table has room for them.
TEST_F(AlarmAreasTest, TheManagersColumnsReadWholeAfterAnAreaAlarmIsAdded)
{
    TAG_LOC_GROUP east = loc_test::LinearGroup("East wing", 2);
    east.AreasOn = 1;
    east.Areas = {NamedArea("Weld seam"), NamedArea("Nozzle flange")};
    const fs::path lfg = dir / "plant.lfg";
    loc_test::WriteLfg(lfg, {loc_test::LinearGroup("West wing", 0), east});

    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);

    DialogRunner::ScopedScript pickArea("CLocAreaListDlg", [&](QDialog& d) {
        static_cast<CLocAreaListDlg&>(d).Select({1});
        return DialogRunner::pressOk(d);
    });
    DialogRunner::ScopedScript newAlarm("CAlarmParamDlg", [&](QDialog& d) {
        auto& alarm = static_cast<CAlarmParamDlg&>(d);
        constexpr std::int32_t kAmplitudeDb = 5;
        alarm.ParamList(0)->setCurrentIndex(alarm.ParamList(0)->FindKey(kAmplitudeDb));
        alarm.item<QAbstractButton>(CAlarmParamDlg::IDC_MARKER)->click();
        alarm.item<QAbstractButton>(CAlarmParamDlg::IDC_PICTURE)->click();
        alarm.item<QComboBox>(CAlarmParamDlg::IDC_GROUP)->setCurrentIndex(1);
        alarm.OnGroupChanged();
        alarm.item<QAbstractButton>(CAlarmParamDlg::IDC_AREA_SELECT)->click();
        return DialogRunner::pressOk(d);
    });
    std::vector<std::string> texts;
    std::vector<std::pair<int, int>> widths; // column width, width its texts and heading need
    DialogRunner::ScopedScript manager("CAlarmMan", [&](QDialog& d) {
        auto& dialog = static_cast<CAlarmMan&>(d);
        dialog.OnAdd();
        auto* table = dialog.item<QTreeWidget>(CAlarmMan::IDC_LIST);
        for (int column = 0; column < table->columnCount(); ++column) {
            texts.push_back(dialog.RowText(0, column));
            // The text with the margins an item view keeps on either side of it.
            const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
            const int textWidth =
                QFontMetrics(table->font()).horizontalAdvance(QString::fromStdString(texts.back())) + 2 * margin;
            const int need = std::max(textWidth, table->header()->sectionSizeHint(column));
            widths.emplace_back(table->columnWidth(column), need);
        }
        dialog.show();
        SaveRendering(dialog, RenderPath("alarms-manager-area-alarm.png"));
        return DialogRunner::pressCancel(d);
    });
    MenuAction(*frame, main_cmd::AlarmManager)->trigger();

    ASSERT_EQ(texts.size(), 9u) << Questions();
    EXPECT_EQ(texts[6], "1.West wing / 2");
    EXPECT_EQ(texts[7], "Nozzle flange");
    for (std::size_t column = 0; column < widths.size(); ++column)
        EXPECT_GE(widths[column].first, widths[column].second) << "column " << column << " cut: " << texts[column];
}

// The chosen area's text in the new alarm is read whole, not cut at its start.
TEST_F(AlarmAreasTest, TheChosenAreaReadsWholeInTheNewAlarm)
{
    TAG_LOC_GROUP east = loc_test::LinearGroup("East wing", 2);
    east.AreasOn = 1;
    east.Areas = {NamedArea("Weld seam"), NamedArea("Nozzle flange")};
    const fs::path lfg = dir / "plant.lfg";
    loc_test::WriteLfg(lfg, {loc_test::LinearGroup("West wing", 0), east});

    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);

    DialogRunner::ScopedScript pickArea("CLocAreaListDlg", [&](QDialog& d) {
        static_cast<CLocAreaListDlg&>(d).Select({1});
        return DialogRunner::pressOk(d);
    });
    QString text;
    int room = -1;
    int need = -1;
    DialogRunner::ScopedScript newAlarm("CAlarmParamDlg", [&](QDialog& d) {
        auto& alarm = static_cast<CAlarmParamDlg&>(d);
        alarm.item<QAbstractButton>(CAlarmParamDlg::IDC_PICTURE)->click();
        alarm.item<QComboBox>(CAlarmParamDlg::IDC_GROUP)->setCurrentIndex(1);
        alarm.OnGroupChanged();
        alarm.item<QAbstractButton>(CAlarmParamDlg::IDC_AREA_SELECT)->click();
        d.show();
        QApplication::processEvents();
        auto* area = alarm.item<QLineEdit>(CAlarmParamDlg::IDC_AREA);
        text = area->text();
        // The text between the edit's frame and its margins, 4 pixels each side.
        room = area->width() - 8;
        need = area->fontMetrics().horizontalAdvance(text);
        SaveRendering(d, RenderPath("alarm-area-chosen.png"));
        return DialogRunner::pressCancel(d);
    });
    DialogRunner::ScopedScript manager("CAlarmMan", [](QDialog& d) {
        static_cast<CAlarmMan&>(d).OnAdd();
        return DialogRunner::pressCancel(d);
    });
    MenuAction(*frame, main_cmd::AlarmManager)->trigger();

    EXPECT_EQ(text.toStdString(), "1.West wing :: 2.Nozzle flange");
    EXPECT_GE(room, need) << "the area's text is cut";
}

// The plate's areas list shown at the screen's right edge, as it opened beside the location
// dialogs, and Add: the new area's dialog, wider than the list, opens wholly on the screen,
// its OK and Cancel within reach.
TEST_F(AlarmAreasTest, TheNewAreasDialogOpensWhollyOnTheScreen)
{
    const TAG_LOC_GROUP plate = loc_test::CornerPlate(1000, 1000);
    const fs::path lfg = dir / "plate.lfg";
    loc_test::WriteLfg(lfg, {plate});

    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);

    // The shown dialog of a class, found while the command's own loop runs; each dialog has
    // its own poll, as a timer is not run again while its handler is still running.
    const auto whenShown = [](QTimer& poll, const char* className, std::function<void(QDialog&)> act) {
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&poll, className, act] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->inherits(className)) {
                    poll.stop();
                    act(static_cast<QDialog&>(*widget));
                    return;
                }
        });
        poll.start();
    };
    QRect shown, screen;
    QTimer listPoll, areaPoll;
    whenShown(areaPoll, "CLocAreaDlg", [&](QDialog& d) {
        QApplication::processEvents();
        shown = d.frameGeometry();
        screen = d.screen()->availableGeometry();
        SaveRendering(d, RenderPath("alarm-areas-new-area.png"));
        d.reject();
    });
    whenShown(listPoll, "CLocAreaListDlg", [&](QDialog& d) {
        QApplication::processEvents();
        const QRect available = d.screen()->availableGeometry();
        d.move(available.right() - d.frameGeometry().width(), available.top() + available.height() / 3);
        QApplication::processEvents();
        static_cast<DialogBase&>(d).item<QPushButton>(CLocAreaListDlg::IDC_ADD)->click();
        d.reject();
    });
    ASSERT_NO_FATAL_FAILURE(ToTheAreasList(*frame, false));

    ASSERT_FALSE(shown.isEmpty()) << "the new area's dialog showed";
    EXPECT_TRUE(screen.contains(shown)) << "dialog " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                        << shown.height() << " on a screen of " << screen.width() << "x"
                                        << screen.height();
}

// The plate's areas list in edit mode, opened with no area yet, and Add: the new area's
// minimum values, wider than the column's first width, read whole in the "Min value" column, as
// the list fits that column to its contents.
TEST_F(AlarmAreasTest, TheAreasListFitsTheMinimumValuesOfAnAddedArea)
{
    const fs::path lfg = dir / "plate.lfg";
    loc_test::WriteLfg(lfg, {loc_test::CornerPlate(1000, 500)});
    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);

    DialogRunner::ScopedScript area("CLocAreaDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLocAreaDlg&>(d);
        const std::pair<int, const char*> bounds[] = {{LocAreaFields::kXMin, "-10000"}, {LocAreaFields::kYMin, "-20000"},
                                                      {LocAreaFields::kZMin, "-30000"}, {LocAreaFields::kXMax, "10000"},
                                                      {LocAreaFields::kYMax, "20000"}, {LocAreaFields::kZMax, "30000"}};
        for (const auto& [field, value] : bounds)
            dialog.item<QLineEdit>(CLocAreaDlg::kCoordinateIds[std::size_t(field)])->setText(value);
        return DialogRunner::pressOk(d);
    });
    QString text;
    int width = -1, need = -1;
    DialogRunner::ScopedScript areas("CLocAreaListDlg", [&](QDialog& d) {
        auto& list = static_cast<CLocAreaListDlg&>(d);
        EXPECT_FALSE(list.m_bSelectionMode);
        list.item<QPushButton>(CLocAreaListDlg::IDC_ADD)->click();
        d.show();
        QApplication::processEvents();
        auto* table = list.findChild<QTableWidget*>();
        if (table->rowCount() != 1)
            return DialogRunner::pressCancel(d);
        constexpr int kMinValue = 2;
        text = table->item(0, kMinValue)->text();
        width = table->columnWidth(kMinValue);
        // The text with the margins an item view keeps on either side of it.
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        need = table->fontMetrics().horizontalAdvance(text) + 2 * margin;
        SaveRendering(d, RenderPath("areas-list-added-area.png"));
        return DialogRunner::pressCancel(d);
    });
    ASSERT_NO_FATAL_FAILURE(ToTheAreasList(*frame, false));
    EXPECT_EQ(text.toStdString(), "{-10000,-20000,-30000}") << Questions();
    EXPECT_GE(width, need) << "the minimum values are cut";
}

} // namespace
