/*
 * Checks how a mesh is read from the text of an ASE file and then fitted into a model's shape.
 * Each test writes a small file into a temporary folder and reads it with the fixture's one mesh,
 * so repeated loads also show that nothing is left from the file before. The cases fix the reading
 * rules for odd input: most of it still loads, while counts too big for the file and files that do
 * not open have results of their own. The last test scales one mesh into a box and into a round
 * vessel.
 */
#include "main/view3d/model/AseMesh.h"
#include "main/view3d/model/ModelGeometry.h"
#include "main/view3d/model/ModelKind.h"

#include "TempDir.h"
#include "Utf16Text.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class AseMeshTest : public ::testing::Test {
protected:
    // Writes the bytes unchanged, in binary mode, over the previous file of the same name. The
    // unnamed stream closes at the end of its statement, before the mesh reads the file.
    AseMesh::Result Load(const std::string& bytes)
    {
        const auto path = dir / "mesh.ase";
        std::ofstream(path, std::ios::binary) << bytes;
        return mesh.Read(path);
    }
    // The reader expects 16-bit text, so the plain text of a test is widened first; Load on its
    // own gives it 8-bit text.
    AseMesh::Result LoadText(const std::string& ascii) { return Load(Utf16String(ascii)); }

    TempDir dir;
    AseMesh mesh;
};

TEST_F(AseMeshTest, ReadsTheMeshPartOfAFile)
{
    ASSERT_EQ(LoadText("*3DSMAX_ASCIIEXPORT 200\n*GEOMOBJECT {\n*MESH {\n"
                       "\t*MESH_NUMVERTEX 3\n\t*MESH_NUMFACES 1\n"
                       "\t*MESH_VERTEX    0\t1.5\t-2.0\t3.25\n"
                       "\t*MESH_VERTEX    1\t4.0\t5.0\t6.0\n"
                       "\t*MESH_VERTEX    2\t-1.0\t0.0\t1e1\n"
                       "\t*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    0\n}\n}\n"),
              AseMesh::Result::Loaded);
    ASSERT_EQ(mesh.Vertices().size(), 3u);
    EXPECT_FLOAT_EQ(mesh.Vertices()[0].x, 1.5f);
    EXPECT_FLOAT_EQ(mesh.Vertices()[0].y, -2.0f);
    EXPECT_FLOAT_EQ(mesh.Vertices()[2].z, 10.0f);
    ASSERT_EQ(mesh.Faces().size(), 1u);
    // The six values follow the line's own order: corners A, B and C, then the flags of the edges
    // AB, BC and CA.
    EXPECT_EQ(mesh.Faces()[0], (AseMesh::Face{0, 1, 2, 1, 1, 0}));
    EXPECT_FLOAT_EQ(mesh.Minimum().x, -1.0f);
    EXPECT_FLOAT_EQ(mesh.Maximum().z, 10.0f);
}

TEST_F(AseMeshTest, MalformedAndUnusualFilesFollowTheReadingRules)
{
    // The first vertex and its padding take 20 + 559 = 579 characters, and the second with its
    // line end 21, 600 in all. Both vertices load, because the second keyword is met in a second
    // piece of the line.
    const std::string longLine = "*MESH_VERTEX 0 7 7 7" + std::string(559, ' ') + "*MESH_VERTEX 1 8 8 8\n";
    // Vertices the text does not set are expected to be 0. An empty x or faceValues leaves the
    // values unchecked, and the counts are still compared.
    const struct {
        const char* name;
        std::string text;
        std::size_t vertices, faces;
        std::vector<float> x; // of each vertex
        std::vector<AseMesh::Face> faceValues;
    } cases[] = {
        {"no keyword gives an empty mesh", "hello\nworld\n", 0, 0, {}, {}},
        {"vertices before their count are ignored",
         "*MESH_VERTEX 0 1 2 3\n*MESH_NUMVERTEX 1\n", 1, 0, {0}, {}},
        {"a missing z keeps what was there",
         "*MESH_NUMVERTEX 6\n*MESH_VERTEX 5 1.0 2.0\n", 6, 0, {0, 0, 0, 0, 0, 1}, {}},
        {"labelled face values are taken in order",
         "*MESH_NUMFACES 4\n*MESH_FACE 3: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 0\n", 0, 4, {},
         {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 1, 2, 1, 1, 0}}},
        {"a lower-case keyword is ignored", "*mesh_numvertex 2\n*MESH_NUMVERTEX\n", 0, 0, {}, {}},
        {"indices out of range and negative ones are skipped",
         "*MESH_NUMVERTEX 1\n*MESH_VERTEX 1 9 9 9\n*MESH_VERTEX -1 9 9 9\n*MESH_NUMFACES 1\n*MESH_FACE 2: A: 1\n",
         1, 1, {0}, {{0, 0, 0, 0, 0, 0}}},
        {"a face line ends at its last token", "*MESH_NUMFACES 1\n*MESH_FACE 0: A: 4 B:\n", 0, 1, {},
         {{4, 0, 0, 0, 0, 0}}},
        {"a later count replaces the first", "*MESH_NUMVERTEX 4\n*MESH_VERTEX 0 5 5 5\n*MESH_NUMVERTEX 2\n", 2, 0,
         {0, 0}, {}},
        {"numbers end where they stop being numbers", "*MESH_NUMVERTEX 1\n*MESH_VERTEX 0 2.5kg x 3\n", 1, 0, {2.5f},
         {}},
        {"a 600-character line is read as two",
         "*MESH_NUMVERTEX 2\n" + longLine, 2, 0, {7, 8}, {}},
    };
    // Real files hold much besides the lines under test: a blank line makes room for the counts.
    const std::string room = "\n" + std::string(300, ' ') + "\n";
    for (const auto& c : cases) {
        ASSERT_EQ(LoadText(c.text + room), AseMesh::Result::Loaded) << c.name;
        EXPECT_EQ(mesh.Vertices().size(), c.vertices) << c.name;
        EXPECT_EQ(mesh.Faces().size(), c.faces) << c.name;
        // Bounded by both sizes, so a mesh that came out too short fails on its count above and is
        // not read past its end.
        for (std::size_t i = 0; i < c.x.size() && i < mesh.Vertices().size(); ++i)
            EXPECT_FLOAT_EQ(mesh.Vertices()[i].x, c.x[i]) << c.name << " vertex " << i;
        for (std::size_t i = 0; i < c.faceValues.size() && i < mesh.Faces().size(); ++i)
            EXPECT_EQ(mesh.Faces()[i], c.faceValues[i]) << c.name << " face " << i;
    }
    // The vertex of 6 keeps its y although z is missing.
    LoadText("*MESH_NUMVERTEX 6\n*MESH_VERTEX 5 1.0 2.0\n" + room);
    EXPECT_FLOAT_EQ(mesh.Vertices()[5].y, 2.0f);
    EXPECT_FLOAT_EQ(mesh.Vertices()[5].z, 0.0f);
}

TEST_F(AseMeshTest, EightBitFileLoadsAsAnEmptyMesh)
{
    // Taken as 16-bit text, the bytes pair up into other characters and no keyword is found, which
    // counts as a loaded file without a mesh.
    EXPECT_EQ(Load("*MESH_NUMVERTEX 1\n*MESH_VERTEX 0 1 2 3\n"), AseMesh::Result::Loaded);
    EXPECT_TRUE(mesh.Vertices().empty());
    EXPECT_TRUE(mesh.Faces().empty());
}

TEST_F(AseMeshTest, CountsTheFileCannotHoldAllocateNothing)
{
    // A file of 1 kB.
    std::string text = "*MESH_NUMVERTEX 1000000000\n";
    // 512 characters of two bytes each make the 1 kB, far too little for the thousand million
    // vertices announced.
    text.resize(512, ' ');
    EXPECT_EQ(LoadText(text), AseMesh::Result::TooLarge);
    EXPECT_TRUE(mesh.Vertices().empty());
    EXPECT_EQ(LoadText("*MESH_NUMFACES 1000000000\n"), AseMesh::Result::TooLarge);
    EXPECT_TRUE(mesh.Faces().empty());
    // A negative count is the largest unsigned one.
    EXPECT_EQ(LoadText("*MESH_NUMVERTEX -1\n"), AseMesh::Result::TooLarge);
    // A count the file can hold is taken.
    EXPECT_EQ(LoadText("*MESH_NUMVERTEX 2\n*MESH_VERTEX 0 1 1 1\n*MESH_VERTEX 1 2 2 2\n"), AseMesh::Result::Loaded);
    EXPECT_EQ(mesh.Vertices().size(), 2u);
}

TEST_F(AseMeshTest, MissingFileDoesNotOpen)
{
    int error = 0;
    EXPECT_EQ(mesh.Read(dir / "none.ase", &error), AseMesh::Result::OpenFailed);
    EXPECT_EQ(error, ENOENT);
    // A folder in place of a file is refused in the same way.
    EXPECT_EQ(mesh.Read(dir.path(), &error), AseMesh::Result::OpenFailed);
}

TEST_F(AseMeshTest, VerticesAreScaledJustInsideTheModel)
{
    // The extents are 10 in x, 20 in y and 0 in z, so each axis puts a different case to the
    // scaling.
    ASSERT_EQ(LoadText("*MESH_NUMVERTEX 3\n*MESH_VERTEX 0 0 0 5\n*MESH_VERTEX 1 10 20 5\n*MESH_VERTEX 2 5 10 5\n"),
              AseMesh::Result::Loaded);
    ModelGeometry box;
    box.Prepare(model_kind::BOX, 1, 1, {.L = 1000, .W = 500, .H = 200});
    // Scaling changes the vertices in place, so the box gets a copy and the vessel below starts
    // from the numbers read.
    AseMesh boxMesh = mesh;
    boxMesh.ScaleInto(box);
    EXPECT_FLOAT_EQ(boxMesh.Vertices()[1].x, 1000);
    EXPECT_FLOAT_EQ(boxMesh.Vertices()[1].y, 500);
    // Every vertex has z 5: that axis is only moved, never divided by its zero extent.
    EXPECT_FLOAT_EQ(boxMesh.Vertices()[1].z, 0);

    ModelGeometry vessel;
    vessel.Prepare(model_kind::VESSEL, 0, 1, {.L = 6000, .H = 1000, .g = 1000, .h = 1000});
    mesh.ScaleInto(vessel);
    // Round models are filled to 0.997 of the radius, which keeps the mesh just under the surface.
    const double R = 0.997 * vessel.radius;
    // Round models scale X with Y's extent: 10 of 20 units of Y span half the diameter.
    EXPECT_NEAR(mesh.Vertices()[1].x, -R + 10 * 2 * R / 20, 1e-5);
    // Vertex 1 has the largest y and lands on +R, while its x of 10 comes to -R + R = 0; scaled by
    // its own extent of 10, x would have reached +R.
    EXPECT_NEAR(mesh.Vertices()[1].y, R, 1e-5);
    EXPECT_NEAR(mesh.Vertices()[0].y, -R, 1e-5);
}

} // namespace
