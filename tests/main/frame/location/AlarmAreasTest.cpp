// An alarm tied to a location area, as the operator sets it up in the running program: the
// Alarm Manager's new alarm lists the open location's groups, "Select" opens the group's areas
// list in its selection mode and the chosen area is named as the location manager names it.
#include "tests/main/frame/LiveFrameTest.h"
#include "main/frame/menu/MainCommands.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include "main/frame/alarms/CAlarmMan.h"
#include "main/frame/alarms/CAlarmParamDlg.h"
#include "main/frame/alarms/CFrameAlarms.h"
#include "main/locsetup/CLocAreaListDlg.h"
#include "main/location/TagLocArea.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTableWidget>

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

} // namespace
