// The files of a measurement started from the main window join the open project: against
// the real kernel and driver and the module emulator, the data file made in the project's
// folder is listed by its bare name under the data group, the waveform file made elsewhere
// by its full path under the waveform group, and closing the project writes both.
#include "tests/support/TickBox.h"
#include "tests/main/frame/LiveFrameTest.h"

#include "main/frame/app/CMainFrame.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/pages/CNewProjectDlg.h"
#include "main/frame/pages/CProjectFile.h"
#include "main/frame/pages/CProjectTreeDlg.h"
#include "SaveRendering.h"

#include <QImage>
#include <QTest>
#include <QTreeWidget>

#include <map>

namespace {

constexpr std::uint32_t kChannels = 2;
constexpr std::int32_t kPulseLimit = 100000;

// The file items of the tree, by the group they stand under.
std::multimap<std::string, std::string> FileItems(const QTreeWidget& tree)
{
    std::multimap<std::string, std::string> items;
    for (int g = 0; g < tree.topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = tree.topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            items.emplace(group->text(0).toStdString(), group->child(i)->text(0).toStdString());
    }
    return items;
}

class ProjectMeasurementTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 7741)); }

    // The details dialog: data into `dataFolder`, waveforms into `oscFolder`, both named Run.
    static int FillDetails(QDialog& dialog, const std::filesystem::path& dataFolder,
                           const std::filesystem::path& oscFolder)
    {
        auto& details = static_cast<CMeasDetailsDlg&>(dialog);
        details.dataFolder = dataFolder;
        details.oscFolder = oscFolder;
        const auto set = [&details](int id, bool on) { TickBox(details, id, on); };
        set(CMeasDetailsDlg::IDC_NO_DATA, false);
        set(CMeasDetailsDlg::IDC_NO_OSC, false);
        set(CMeasDetailsDlg::IDC_STOP_PULSES, true);
        set(CMeasDetailsDlg::IDC_STOP_TIME, false);
        details.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_PULSES)->setText(QString::number(kPulseLimit));
        details.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->setText("Run.qrd");
        details.item<QLineEdit>(CMeasDetailsDlg::IDC_OSC_NAME)->setText("Run.osc");
        return DialogRunner::pressOk(dialog);
    }
};

TEST_F(ProjectMeasurementTest, TheStartedMeasurementsFilesJoinTheOpenProjectAndAreSavedWithIt)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    auto* menu = frame->findChild<CMainMenu*>();
    ASSERT_NE(menu, nullptr);
    const auto enabled = [frame](QAction* action) { return Enabled(*frame, action); };

    // A project "Tank" in the program's current folder.
    const std::filesystem::path project = dir / "Tank";
    {
        DialogRunner::ScopedScript create("CNewProjectDlg", [](QDialog& d) {
            QTest::keyClicks(static_cast<CNewProjectDlg&>(d).item<QLineEdit>(CNewProjectDlg::IDC_NAME), "Tank");
            return DialogRunner::pressOk(d);
        });
        menu->Action(main_cmd::CreateProject)->trigger();
    }
    ASSERT_TRUE(std::filesystem::is_directory(project));
    auto* pane = frame->findChild<CProjectTreeDlg*>();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(FileItems(*pane->Tree()).empty());

    DialogRunner::ScopedScript details("CMeasDetailsDlg",
                                       [&](QDialog& d) { return FillDetails(d, project, DataFolder()); });
    FindAction(*frame, "&New Measurement")->trigger();
    QAction* start = FindAction(*frame, "&Start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(start); }, kTimeoutMs)) << Questions();
    EXPECT_TRUE(FileItems(*pane->Tree()).empty()) << "the files join when the measurement starts";
    start->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 1u) << KernelConsole(kernel);

    const std::multimap<std::string, std::string> expected{
        {"Orvane data ", "Run.qrd"},
        {"Orvane OSC data ", (DataFolder() / "Run.osc").string()},
    };
    EXPECT_EQ(FileItems(*pane->Tree()), expected);
    SaveRendering(*pane, RenderPath("r24y-project-measurement.png"));

    prompt.queueAnswer(plat::IDYES);  // "Are you sure you want to stop system work?"
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs)) << KernelConsole(kernel);

    menu->Action(main_cmd::CloseProject)->trigger();
    TAG_PROJECT record{};
    std::vector<TAG_PROJECT_ENTRY> entries;
    const CFileHeaderChecker checker(program.Messages(), nullptr);
    ASSERT_EQ(CProjectFile::Read(project / "Tank.zvp", checker, record, entries), CProjectFile::Result::Ok);
    std::multimap<std::string, std::string> saved;
    for (const TAG_PROJECT_ENTRY& entry : entries)
        if (entry.parent[0] != 0)
            saved.emplace(entry.parent, entry.text);
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(entries.size(), 6u + 2u);
}

} // namespace
