/*
 * Drives the property dialogs of the 3-D view without an operator. A test makes a view through the
 * fixture and registers a script under the dialog's name; when the dialog opens, the script
 * receives it, checks and changes its items and closes it with OK or Cancel. A script must be in
 * place before its dialog opens, and a dialog opened from another needs its own. Afterwards the
 * tests read the view, the axes and the host to see what was taken over. Two tests call the view
 * directly, for clearing and for mesh import.
 */
#include "View3DFixture.h"

#include "Utf16Text.h"

#include "common/CfgText.h"
#include "common/ui/DialogRunner.h"
#include "main/graphs/CAxisSetupDlg.h"
#include "main/graphs/CGraphParamDlg.h"
#include "main/graphs/CImportPictDlg.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>

#include <fstream>

namespace {

using namespace model_kind;

class PropertiesTest : public View3DFixture {
protected:
    // Opens the view's properties from its context menu, as the operator does.
    void OpenProperties() { ChooseFromMenu(C3DGraphWnd::ID_PROPERTIES); }
    static bool Enabled(DialogBase& d, int id) { return d.item(id)->isEnabled(); }
    std::filesystem::path WriteMesh(const std::string& name, const std::string& text)
    {
        const auto path = dir / name;
        // Binary mode keeps the encoded text as it is, without line-end translation. The temporary
        // stream closes at the end of the statement, so the file is complete when its path is
        // returned.
        std::ofstream(path, std::ios::binary) << Utf16String(text);
        return path;
    }
    // A minimal mesh whose declared counts, three vertices and one face, match the entries that
    // follow.
    static constexpr const char* kTriangle =
        "*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 10 0 0\n"
        "*MESH_VERTEX 2 0 10 10\n*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1\n";
};

TEST_F(PropertiesTest, DataBoxFormOffersThreeAxesAndTheObjectColour)
{
    C3DGraphWnd& v = Make(BOX, 0);
    v.ResetLocatedPoints(0);
    ASSERT_TRUE(v.CreateLinesDiff(2, 10));
    v.SetGridStyle(2, 2);
    // The expectations in the script count only if the dialog opened; this flag shows that it did.
    bool ran = false;
    DialogRunner::ScopedScript script("CGraphParamDlg", [&](QDialog& q) {
        auto& d = static_cast<CGraphParamDlg&>(q);
        ran = true;
        Keep(d.grab().toImage(), "graph-params-3d");
        EXPECT_EQ(d.m_nKind, BOX);
        EXPECT_EQ(d.m_n3DValueB, 2);
        for (int id : {CGraphParamDlg::IDC_AXIS_X, CGraphParamDlg::IDC_AXIS_Y, CGraphParamDlg::IDC_AXIS_Z,
                       CGraphParamDlg::IDC_GRID_Z, CGraphParamDlg::IDC_LOCATION_CLEAR, CGraphParamDlg::IDC_LINE_COLOR})
            EXPECT_TRUE(Enabled(d, id)) << id;
        // These have nothing to act on in a data box; undo is off as well, since no points have
        // been cleared.
        for (int id : {CGraphParamDlg::IDC_IMPORT_LINE, CGraphParamDlg::IDC_SMOOTH, CGraphParamDlg::IDC_LOCATION_UNDO,
                       CGraphParamDlg::IDC_CLUSTER_GRID, CGraphParamDlg::IDC_LINES})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_EQ(d.itemText(CGraphParamDlg::IDC_LINE_COLOR), "Object color");
        EXPECT_TRUE(d.isItemChecked(CGraphParamDlg::IDC_GRID_Z));
        // Z off, and a new model colour.
        d.checkItem(CGraphParamDlg::IDC_GRID_Z, false);
        d.m_LineColor = RGB(1, 2, 3);
        return DialogRunner::pressOk(d);
    });
    OpenProperties();
    ASSERT_TRUE(ran);
    // Only the Z grid was unchecked, so its style goes from 2 to 0 while the X grid keeps its
    // style 1.
    EXPECT_EQ(v.GridStyle(2), 0);
    EXPECT_EQ(v.GridStyle(0), 1);
    EXPECT_EQ(v.ModelColour(), RGB(1, 2, 3));
}

TEST_F(PropertiesTest, ModelFormHasNoAxesButClearsAndRestoresTheEvents)
{
    C3DGraphWnd& v = Make(VESSEL, 0);
    PrepareVessel(v, {});
    v.SetClearAllowed(true);
    v.AddSchemePoint(3000, 100, true);
    DialogRunner::ScopedScript script("CGraphParamDlg", [&](QDialog& q) {
        auto& d = static_cast<CGraphParamDlg&>(q);
        for (int id : {CGraphParamDlg::IDC_AXIS_X, CGraphParamDlg::IDC_AXIS_Z, CGraphParamDlg::IDC_GRID_X,
                       CGraphParamDlg::IDC_CLUSTER_GRID})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_FALSE(Enabled(d, CGraphParamDlg::IDC_LOCATION_UNDO));
        // Clearing deletes nothing: it moves the first shown event past the one present, from 0 to
        // 1, and undo moves it back. Both buttons act on the view at once, before the dialog is
        // closed.
        d.item<QPushButton>(CGraphParamDlg::IDC_LOCATION_CLEAR)->click();
        EXPECT_TRUE(v.Cleared());
        EXPECT_EQ(v.Events().FirstShown(), 1u);
        EXPECT_TRUE(Enabled(d, CGraphParamDlg::IDC_LOCATION_UNDO));
        d.item<QPushButton>(CGraphParamDlg::IDC_LOCATION_UNDO)->click();
        EXPECT_FALSE(v.Cleared());
        EXPECT_EQ(v.Events().FirstShown(), 0u);
        return DialogRunner::pressCancel(d);
    });
    OpenProperties();
}

TEST_F(PropertiesTest, ClearingNeedsTheWindowsPermission)
{
    C3DGraphWnd& v = Make(VESSEL, 0);
    PrepareVessel(v, {});
    v.AddSchemePoint(3000, 100, true);
    // PrepareVessel grants no permission, and without SetClearAllowed the call is refused and the
    // event stays shown.
    EXPECT_FALSE(v.ClearPoints());
    EXPECT_EQ(v.Events().FirstShown(), 0u);
}

TEST_F(PropertiesTest, AxisDialogOfTheThreeDFormHasNoSideAndKeepsWordFive)
{
    C3DGraphWnd& v = Make(BOX, 0);
    v.ResetLocatedPoints(0);
    ASSERT_TRUE(v.CreateLinesDiff(1, 10));
    axes[2]->SetValueKind(3);
    int dialogs = 0;
    DialogRunner::ScopedScript axis("CAxisSetupDlg", [&](QDialog& q) {
        auto& d = static_cast<CAxisSetupDlg&>(q);
        // The script runs once for each opening of the axis dialog; the picture is kept from the
        // first alone.
        if (++dialogs == 1)
            Keep(d.grab().toImage(), "axis-setup-3d");
        EXPECT_TRUE(d.item(CAxisSetupDlg::IDC_SIDE)->isHidden());
        EXPECT_FALSE(d.item(CAxisSetupDlg::IDC_NORMALISE)->isHidden());
        // Even a checked side box, as the 2-D form would store it, leaves the word alone.
        d.checkItem(CAxisSetupDlg::IDC_SIDE, true);
        d.checkItem(CAxisSetupDlg::IDC_AUTO, false);
        d.setItemText(CAxisSetupDlg::IDC_FROM, "0");
        // Different limits for the two runs let the final maximum tell whether the second dialog
        // was taken over too.
        d.setItemText(CAxisSetupDlg::IDC_TO, dialogs == 1 ? "40" : "80");
        d.setItemText(CAxisSetupDlg::IDC_DIVISIONS, "4");
        return DialogRunner::pressOk(d);
    });
    DialogRunner::ScopedScript params("CGraphParamDlg", [&](QDialog& q) {
        auto& d = static_cast<CGraphParamDlg&>(q);
        // The click returns after the axis dialog has closed, so the second click opens a new one.
        d.item<QPushButton>(CGraphParamDlg::IDC_AXIS_Z)->click();
        d.item<QPushButton>(CGraphParamDlg::IDC_AXIS_Z)->click();
        // Cancel here does not take back the axis states, which were already accepted by OK in
        // their own dialogs.
        return DialogRunner::pressCancel(d);
    });
    OpenProperties();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(axes[2]->State().side, 1);
    // The second state was taken too: the axis still listens.
    EXPECT_EQ(axes[2]->State().maximum, 80);
    EXPECT_EQ(axes[2]->State().divisions, 4);
    EXPECT_EQ(axes[2]->State().autoRange, 0);
    EXPECT_EQ(v.Lines().Place(2).origin, 0);
    // The range 0 to 80 is spread over a Z extent of 319 model units, so one axis unit takes 319 /
    // 80, or 3.9875.
    EXPECT_DOUBLE_EQ(v.Lines().Place(2).scale, 319.0 / 80);
}

TEST_F(PropertiesTest, LengthAxisRangeIsEditedInTheLengthUnit)
{
    dialogHost.unitKind = 3; // metres
    Make(BOX, 0);
    axes[0]->SetLengthAxis(true);
    // With automatic ranging off, the maximum set next stands as a fixed limit for the dialog to
    // show.
    axes[0]->SetAutoRange(false);
    axes[0]->SetMaximum(2500);
    DialogRunner::ScopedScript axis("CAxisSetupDlg", [&](QDialog& q) {
        auto& d = static_cast<CAxisSetupDlg&>(q);
        // The axis stores whole millimetres and the form converts both ways: 2500 is shown as
        // 2.500, and 4.25 typed in comes back as 4250.
        EXPECT_EQ(d.itemText(CAxisSetupDlg::IDC_TO), "2.500");
        d.setItemText(CAxisSetupDlg::IDC_TO, "4.25");
        return DialogRunner::pressOk(d);
    });
    axes[0]->RunSetupDlg();
    EXPECT_EQ(axes[0]->State().maximum, 4250);
}

TEST_F(PropertiesTest, PictureButtonImportsAMeshForTheModel)
{
    C3DGraphWnd& v = Make(BOX, 1, {420, 420});
    v.ResetLocatedPoints(1);
    std::int32_t origin[2] = {};
    ASSERT_TRUE(v.PreparePixel(1000, 800, 600, 0, nullptr, nullptr, 10, origin, 0, 0, 0, 0, RGB(40, 40, 60)));
    const auto mesh = WriteMesh("tank.ase", kTriangle);
    // The host answers the browse button's file prompt with this path.
    dialogHost.chosenFile = mesh;
    DialogRunner::ScopedScript picture("CImportPictDlg", [&](QDialog& q) {
        auto& d = static_cast<CImportPictDlg&>(q);
        EXPECT_FALSE(d.m_b2D);
        EXPECT_FALSE(d.item(CImportPictDlg::IDC_SHIFT_X)->isEnabled());
        d.checkItem(CImportPictDlg::IDC_SHOWN, true);
        d.OnCheck();
        d.item<QAbstractButton>(CImportPictDlg::IDC_BROWSE)->click();
        return DialogRunner::pressOk(d);
    });
    DialogRunner::ScopedScript params("CGraphParamDlg", [&](QDialog& q) {
        auto& d = static_cast<CGraphParamDlg&>(q);
        // The picture dialog runs to its end inside this click, so the changed flag can be checked
        // on the next line.
        d.item<QPushButton>(CGraphParamDlg::IDC_IMPORT_PICTURE)->click();
        EXPECT_EQ(d.m_bPictureChanged, 1);
        return DialogRunner::pressOk(d);
    });
    OpenProperties();
    ASSERT_EQ(dialogHost.prompts.size(), 1u);
    EXPECT_EQ(dialogHost.prompts[0].filter, "3D-graphics files (*.ase)|*.ase|All files ( *.* )|*.*||");
    ASSERT_TRUE(v.MeshLoaded());
    EXPECT_EQ(v.MeshFile(), mesh);
    Keep(Grab(), "picture-box-mesh");
    EXPECT_GE(v.LastRecord().primitives, 1);

    // Switched off in the properties, the mesh goes.
    DialogRunner::ScopedScript off("CGraphParamDlg", [&](QDialog& q) {
        auto& d = static_cast<CGraphParamDlg&>(q);
        d.m_Picture.pictureShown = 0;
        return DialogRunner::pressOk(d);
    });
    OpenProperties();
    EXPECT_FALSE(v.MeshLoaded());
}

TEST_F(PropertiesTest, MeshThatDoesNotOpenKeepsTheOldOneAndAHugeCountGivesNone)
{
    C3DGraphWnd& v = Make(BOX, 1, {420, 420});
    v.ResetLocatedPoints(1);
    std::int32_t origin[2] = {};
    ASSERT_TRUE(v.PreparePixel(1000, 800, 600, 0, nullptr, nullptr, 10, origin, 0, 0, 0, 0, 0));
    const auto good = WriteMesh("good.ase", kTriangle);
    v.ImportAse(good);
    ASSERT_TRUE(v.MeshLoaded());
    // A file that cannot be opened is reported once, and the loaded mesh and its path stay as they
    // were.
    v.ImportAse(dir / "missing.ase");
    ASSERT_EQ(paramKernel.fileErrors.size(), 1u);
    EXPECT_EQ(paramKernel.fileErrors[0].second, FileError::fileNotFound);
    EXPECT_TRUE(v.MeshLoaded());
    EXPECT_EQ(v.MeshFile(), good);
    // This file does open, so the old mesh is given up. The declared billion vertices are not
    // accepted, which leaves neither a mesh nor a path.
    v.ImportAse(WriteMesh("huge.ase", "*MESH_NUMVERTEX 1000000000\n"));
    EXPECT_FALSE(v.MeshLoaded());
    EXPECT_TRUE(v.MeshFile().empty());
}

} // namespace
