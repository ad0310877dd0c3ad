// The location set-up as the operator reaches it from the main window's Location menu against
// the real kernel and the module emulator: a new location's cone group gets its channels
// through the cone's channel dialog and the sensor selection dialog behind its Change button,
// then its belts and zones through the cone's details dialog behind Details.
#include "tests/main/frame/LiveFrameTest.h"

#include "main/location/TagLocElements.h"
#include "main/locsetup/CConeChanDlg.h"
#include "main/locsetup/CConeVolumeDlg.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CSensorSelectDlg.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kChannels = 4;

class LocationSetupTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4343)); }
    void TearDown() override
    {
        DialogRunner::clearScripts();
        // The rig closes the driver and stops the emulator: skipped, the driver would stay
        // initialised and the next test's program could not bring its hardware up.
        LiveFrameTest::TearDown();
    }

    static void Click(DialogBase& dialog, int id)
    {
        QTest::mouseClick(dialog.item<QAbstractButton>(id), Qt::LeftButton);
    }
};

TEST_F(LocationSetupTest, ANewLocationsConeGetsItsChannelsThroughTheConeDialogsChange)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    // The channels are known once a measurement is prepared.
    const fs::path data = DataFolder();
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
        return FillDetails(d, data, "Tank.qrd", 100);
    });
    FindAction(*frame, "&New Measurement")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.Kernel().H_GetMaxChannel() == kChannels; }, kTimeoutMs));

    // Every channel of the system is offered; the operator takes them all.
    std::vector<std::string> offered;
    DialogRunner::ScopedScript pick("CSensorSelectDlg", [&](QDialog& d) {
        auto& select = static_cast<CSensorSelectDlg&>(d);
        for (int i = 0; i < select.List(false)->count(); ++i)
            offered.push_back(select.List(false)->item(i)->text().toStdString());
        Click(select, CSensorSelectDlg::IDC_ADD_ALL);
        return DialogRunner::pressOk(select);
    });
    std::string counted;
    DialogRunner::ScopedScript cone("CConeChanDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CConeChanDlg&>(d);
        Click(dialog, CConeChanDlg::IDC_CHANGE);
        counted = dialog.itemText(CConeChanDlg::IDC_COUNT);
        dialog.item<QLineEdit>(CConeChanDlg::IDC_BELTS)->setText("2");
        return DialogRunner::pressOk(dialog);
    });
    VolumeDetails shown;
    std::string title;
    DialogRunner::ScopedScript volume("CConeVolumeDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CConeVolumeDlg&>(d);
        title = dialog.windowTitle().toStdString();
        shown = dialog.Details();
        return DialogRunner::pressOk(dialog);
    });
    TAG_LOC_GROUP group, detailed;
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        Click(dialog, CLinearLocSetupDlg::IDC_ADD);
        QTreeWidget* list = dialog.GroupList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        auto* type = dialog.item<QComboBox>(CLinearLocSetupDlg::IDC_TYPE);
        type->setCurrentIndex(LOC_CONE);
        emit type->activated(LOC_CONE);
        dialog.item<QLineEdit>(CLinearLocSetupDlg::IDC_LENGTH)->setText("1000");
        dialog.item<QLineEdit>(CLinearLocSetupDlg::IDC_WIDTH)->setText("1000");
        dialog.item<QLineEdit>(CLinearLocSetupDlg::IDC_HEIGHT)->setText("2000");
        Click(dialog, CLinearLocSetupDlg::IDC_SELECT);
        group = dialog.Model().Group(0);
        Click(dialog, CLinearLocSetupDlg::IDC_DETAILS);
        detailed = dialog.Model().Group(0);
        return DialogRunner::pressCancel(dialog);
    });
    QAction* newLocation = FindAction(*frame, "&New location");
    ASSERT_NE(newLocation, nullptr);
    newLocation->trigger();
    std::vector<std::string> names;
    for (std::uint32_t c = 0; c < kChannels; ++c)
        names.push_back(program.Kernel().H_GetChanString(c, 0, 1, -1));
    EXPECT_EQ(offered, names) << Questions();
    EXPECT_EQ(counted, "4");
    EXPECT_EQ(group.SchemeType, LOC_CONE);
    EXPECT_EQ(group.SensorCount, 4u);
    EXPECT_EQ(group.BeltCount, 2u);
    ASSERT_EQ(group.Sensors.size(), 4u);
    EXPECT_EQ(group.Sensors[3].channel, 3);

    // Details laid the four sensors out in the two belts, each closed by its wrap point, with
    // the zones between them; the group took them back.
    EXPECT_EQ(title, "Cone volume details setup dialog");
    EXPECT_GT(shown.sensors.size(), 4u);
    EXPECT_GT(shown.cells.cellCount, 0u);
    EXPECT_EQ(detailed.Sensors.size(), shown.sensors.size());
    EXPECT_EQ(detailed.CellCount, shown.cells.cellCount);
    EXPECT_EQ(detailed.Triangles.size(), shown.cells.triangles.size());
}

} // namespace
