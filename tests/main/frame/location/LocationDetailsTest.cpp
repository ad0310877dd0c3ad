// The location set-up's details dialogs reached as the operator reaches them: the frame's
// Location menu opens the set-up, its Details button the scheme's dialog, and that dialog's
// buttons the dialogs they own; what the operator changes there reaches the running groups.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/location/CLocCalc.h"
#include "main/location/CLocalMan.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CLinearSchemeDlg.h"
#include "main/locsetup/CLocOptionsDlg.h"
#include "main/locsetup/model/LocOptionsRules.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

namespace fs = std::filesystem;

class LocationDetailsTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(4, 4343)); }

    static CLocalMan& Manager(CMainApp& program)
    {
        auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
        EXPECT_NE(host, nullptr);
        return host->Location()->Manager();
    }

    // The set-up as the operator drives it: the group's row, then Details, then OK.
    static int DetailsOfFirstGroup(QDialog& d)
    {
        auto& setup = static_cast<CLinearLocSetupDlg&>(d);
        QTreeWidget* list = setup.GroupList();
        list->setCurrentItem(list->topLevelItem(0));
        setup.item<QPushButton>(CLinearLocSetupDlg::IDC_DETAILS)->click();
        return DialogRunner::pressOk(setup);
    }
};

TEST_F(LocationDetailsTest, TheLinearDetailsAndTheirAdvancedOptionsOpenFromTheLocationMenu)
{
    ScriptedFileChooser chooser;
    CMainApp::Options options = ProgramOptions();
    options.chooser = &chooser;
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    const fs::path lfg = dir / "line.lfg";
    loc_test::WriteLfg(lfg, {loc_test::LinearGroup("Pipe", 0)});

    std::vector<std::string> opened;
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
        opened.push_back("set-up");
        return DetailsOfFirstGroup(d);
    });
    DialogRunner::ScopedScript details("CLinearSchemeDlg", [&](QDialog& d) {
        opened.push_back(d.windowTitle().toStdString());
        auto& linear = static_cast<CLinearSchemeDlg&>(d);
        linear.item<QPushButton>(CLinearSchemeDlg::IDC_ADVANCED)->click();
        return DialogRunner::pressOk(linear);
    });
    LocOptions shown;
    DialogRunner::ScopedScript advanced("CLocOptionsDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLocOptionsDlg&>(d);
        opened.push_back(d.windowTitle().toStdString());
        shown = dialog.Options();
        QLineEdit* attenuation = dialog.item<QLineEdit>(LocOptionsRules::IDC_ATTENUATION);
        attenuation->setText("2.5");
        return DialogRunner::pressOk(dialog);
    });
    chooser.answers.push_back(lfg);
    QAction* open = FindAction(*frame, "O&pen location");
    ASSERT_NE(open, nullptr);
    open->trigger();

    EXPECT_EQ(opened, (std::vector<std::string>{"set-up", "Linear scheme settings", "Advanced location options"}))
        << Questions();
    EXPECT_EQ(shown.packDistance, 1000) << "the options see the group's length";
    CLocalMan& manager = Manager(program);
    ASSERT_EQ(manager.GroupCount(), 1u) << Questions();
    EXPECT_DOUBLE_EQ(manager.Group(0)->Settings().AttenuationDbM, 2.5) << "the running group took the option";

    // The current location edited again from the menu reaches the same dialogs.
    opened.clear();
    QAction* edit = FindAction(*frame, "&Edit current location");
    ASSERT_NE(edit, nullptr);
    edit->trigger();
    EXPECT_EQ(opened, (std::vector<std::string>{"set-up", "Linear scheme settings", "Advanced location options"}));
    EXPECT_DOUBLE_EQ(shown.attenuationDbM, 2.5);
}

} // namespace
