/*
 * Runs the location manager and the set-up editor together: configurations are opened, created,
 * edited and filtered through the manager, and its groups are checked afterwards. The editor works
 * over the rig's fakes, which supply file names and answers. The program's legend is the state to
 * watch: opening a file or accepting the set-up replaces it, while Cancel leaves it. Dialog
 * scripts are registered before the manager's call, which returns after the dialog has closed.
 */
#include "SetupRig.h"

#include "LocManagerRig.h"

#include "main/locsetup/CClusterSetupDlg.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CLocFilterDlg.h"
#include "main/locsetup/LocFilterEditor.h"
#include "main/locsetup/LocSetupEditor.h"
#include "main/location/CLocalMan.h"

#include "common/ui/DialogRunner.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The location manager with the set-up as its editor, as the frame installs them.
struct ManagerWithSetup : testing::Test, SetupRig {
    TempDir dir;
    // The manager asks through a prompt of its own, apart from the set-up's. It is declared ahead
    // of the rig, which takes it on construction, and `manager` in turn refers into the rig.
    plat::ScriptedPrompt managerPrompt;
    LocManagerRig rig{16, managerPrompt};
    CLocalMan& manager = rig.manager;
    LocSetupEditor editor{env};

    ~ManagerWithSetup() override { DialogRunner::clearScripts(); }

    // A file of two linear groups written by the set-up's own writer.
    std::filesystem::path SavedFile()
    {
        EXPECT_TRUE(SaveTwoLinearGroups(dir / "two.lfg"));
        return dir / "two.lfg";
    }
};

TEST_F(ManagerWithSetup, OpeningASavedFileBuildsItsGroups)
{
    const std::filesystem::path file = SavedFile();
    // No script is registered here, because a configuration opened by its path does not show the
    // set-up dialog.
    ASSERT_TRUE(manager.OpenLocation(editor, file.string(), false));
    ASSERT_EQ(manager.GroupCount(), 2u);
    EXPECT_EQ(manager.GroupName(1), "South");
    EXPECT_EQ(manager.ConfigName(), file.string());
    EXPECT_EQ(manager.LocationActive(), 1);
    EXPECT_EQ(legend.legend.cellWidth, 330); // opened by name: the program's legend
}

TEST_F(ManagerWithSetup, OpeningWithoutANameAsksForTheFileAndShowsTheSetUp)
{
    const std::filesystem::path file = SavedFile();
    host.files.push_back(file);
    // Starts at -1 so that a script that did not run is not mistaken for an empty list.
    int rows = -1;
    DialogRunner::ScopedScript look("CLinearLocSetupDlg", [&rows](QDialog& d) {
        auto& setup = static_cast<CLinearLocSetupDlg&>(d);
        rows = setup.GroupList()->topLevelItemCount();
        return DialogRunner::pressOk(setup);
    });
    ASSERT_TRUE(manager.OpenLocation(editor, "", false));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(manager.GroupCount(), 2u);
    EXPECT_EQ(legend.legend.cellWidth, 330); // the set-up's OK made the file's legend the program's
}

// The path is enough, with neither a queued file nor a dialog script. A configuration without
// groups takes 192 bytes.
TEST_F(ManagerWithSetup, ANewLocationWithAPathWritesAnEmptyConfiguration)
{
    ASSERT_TRUE(manager.NewLocation(editor, (dir / "new.lfg").string()));
    EXPECT_EQ(TempDir::ReadAll(dir / "new.lfg").size(), 192u);
    EXPECT_EQ(manager.GroupCount(), 0u);
}

TEST_F(ManagerWithSetup, ARenameIsASetUpChangeButNoLayoutChange)
{
    ASSERT_TRUE(manager.OpenLocation(editor, SavedFile().string(), false));
    // A record built by hand and passed straight to the editor, so that its two change marks can
    // be read directly.
    LocConfiguration config;
    config.channels = 16;
    TAG_LOC_GROUP g;
    g.Name = "Old";
    g.LengthMm = 1000;
    g.Sensors = {{0, 0, 0, 0, 0}, {1, 0, 1000, 0, 0}};
    g.SensorCount = 2;
    config.records.push_back({g, 0, 0});
    DialogRunner::ScopedScript rename("CLinearLocSetupDlg", [](QDialog& d) {
        auto& setup = static_cast<CLinearLocSetupDlg&>(d);
        QTreeWidget* list = setup.GroupList();
        // Selecting the row makes its group current, which the name field needs before it takes
        // typing.
        list->topLevelItem(0)->setSelected(true);
        Type(setup.item<QLineEdit>(CLinearLocSetupDlg::IDC_NAME), "New");
        return DialogRunner::pressOk(setup);
    });
    ASSERT_TRUE(editor.Edit(config));
    ASSERT_EQ(config.records.size(), 1u);
    EXPECT_EQ(config.records[0].group.Name, "New");
    EXPECT_EQ(config.records[0].setupChanged, 1);
    EXPECT_EQ(config.records[0].layoutChanged, 0);
    // Through the manager's edit command the running groups are rebuilt from the records.
    ASSERT_TRUE(manager.EditLocalCfg(editor));
    // The rename script is still in scope and has run a second time, now on the first of the
    // manager's own groups.
    EXPECT_EQ(manager.GroupName(0), "New");
    EXPECT_EQ(manager.LayoutChanged(0), 0);
}

TEST_F(ManagerWithSetup, CancelKeepsTheGroupsAndTheProgramsLegend)
{
    ASSERT_TRUE(manager.OpenLocation(editor, SavedFile().string(), false));
    // Counted after opening, since opening the file has itself replaced the legend.
    const int replaced = legend.replaced;
    DialogRunner::ScopedScript change("CClusterSetupDlg", [](QDialog& d) {
        auto& settings = static_cast<CClusterSetupDlg&>(d);
        Type(settings.item<QLineEdit>(CClusterSetupDlg::IDC_LENGTH), "999");
        return DialogRunner::pressOk(settings);
    });
    DialogRunner::ScopedScript cancel("CLinearLocSetupDlg", [](QDialog& d) {
        auto& setup = static_cast<CLinearLocSetupDlg&>(d);
        // Opens the settings dialog from inside the set-up's script, where the other script types
        // 999. That reaches the set-up's model, and Cancel then discards it.
        setup.OnClusterSettings();
        EXPECT_EQ(setup.Model().Legend().cellWidth, 999);
        return DialogRunner::pressCancel(setup);
    });
    EXPECT_FALSE(manager.EditLocalCfg(editor));
    EXPECT_EQ(legend.replaced, replaced);
    EXPECT_EQ(legend.legend.cellWidth, 330);
    EXPECT_EQ(manager.GroupCount(), 2u);
}

TEST_F(ManagerWithSetup, TheFilterDialogEditsARunningGroupsFilter)
{
    ASSERT_TRUE(manager.OpenLocation(editor, SavedFile().string(), false));
    LocFilterEditor filter(env);
    DialogRunner::ScopedScript edit("CLocFilterDlg", [](QDialog& d) {
        auto& dialog = static_cast<CLocFilterDlg&>(d);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Location filter dialog [North]");
        dialog.checkItem(CLocFilterDlg::IDC_SAVE, true);
        // Typed without an extension; the filter adds ".qrd" before the name comes back through
        // `output`.
        Type(dialog.item<QLineEdit>(CLocFilterDlg::IDC_OUTPUT), "run");
        return DialogRunner::pressOk(dialog);
    });
    std::string output;
    EXPECT_EQ(manager.FilterGroup(filter, 0, &output), 1);
    EXPECT_EQ(output, "run.qrd");
}

} // namespace
