// A 3-D model named on the operator's command line with a location file whose picture group is
// a model: the group's model window shows the model, maximised. Against the real kernel and
// the module emulator.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include "Utf16Text.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/location/CLocalMan.h"
#include "main/view3d/C3DLocModelWnd.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Needs no TearDown of its own, unlike SelectedHitsTest: the program is a local of the test body,
// so it is destroyed before the base class takes the rig down.
class StartModelTest : public LiveFrameTest {
protected:
    // A fatal failure inside StartRig only returns from StartRig; the macro carries it up, so the
    // test body does not run on a rig that failed to start.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(4, 4848)); }
};

TEST_F(StartModelTest, AModelOnTheCommandLineGoesToThePictureGroupsModelWindow)
{
    TAG_LOC_GROUP picture;
    picture.Valid = 1;
    picture.SchemeType = LOC_PICTURE;
    picture.Name = "Drawing";
    picture.CellKind = 0; // a model, not a drawing
    picture.LengthMm = 1000;
    picture.WidthMm = 1000;
    picture.HeightMm = 1000;
    picture.TypeScale = 10000;
    picture.VelocityMs = 3000;
    const fs::path lfg = dir / "drawing.lfg";
    loc_test::WriteLfg(lfg, {picture});
    const fs::path ase = dir / "tank.ase";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program reads it. The mesh is a single triangle over vertices 0, 1 and 2.
    std::ofstream(ase, std::ios::binary) << Utf16String(
        "*3DSMAX_ASCIIEXPORT 200\n*GEOMOBJECT {\n*MESH {\n\t*MESH_NUMVERTEX 3\n\t*MESH_NUMFACES 1\n"
        "\t*MESH_VERTEX    0\t0.0\t0.0\t0.0\n\t*MESH_VERTEX    1\t500.0\t0.0\t0.0\n"
        "\t*MESH_VERTEX    2\t0.0\t500.0\t300.0\n"
        "\t*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    0\n}\n}\n");
    CMainApp::Options options = ProgramOptions({lfg, ase});
    CMainApp program(options);
    ASSERT_NE(ShowProgram(program), nullptr);
    // The cast is to a reference, so a frame of another type throws std::bad_cast here instead of
    // giving a null pointer.
    FrameLocation& location = *dynamic_cast<MainFrameHost&>(*program.Frame()).Location();
    ASSERT_EQ(location.Manager().GroupCount(), 1u) << Questions();
    C3DLocModelWnd* model = location.GroupWindows(0)->Model();
    ASSERT_NE(model, nullptr) << "the picture group is a model";
    EXPECT_EQ(model->WindowType(), 34);
    fs::path shown;
    ASSERT_TRUE(model->GetModelFile(&shown)) << KernelConsole(program.Kernel());
    // Only the file name is compared, so the test does not depend on how the directory is spelled.
    EXPECT_EQ(fs::path(shown).filename(), "tank.ase");
    EXPECT_TRUE(model->isMaximized());
    EXPECT_EQ(KernelConsole(program.Kernel()).find("was not opened"), std::string::npos);
}

} // namespace
