#include "FuzzTargets.h"

#include "FuzzInputFile.h"

#include "main/view3d/model/AseMesh.h"
#include "main/view3d/model/ModelGeometry.h"
#include "main/view3d/model/ModelKind.h"

namespace fuzz {

// The input opened as a mesh file by a 3-D view, then scaled into a vessel and a box.
int AseMesh(const std::uint8_t* data, std::size_t size)
{
    const auto path = WriteInputFile("ase_mesh", data, size);
    ::AseMesh mesh;
    if (mesh.Read(path) != ::AseMesh::Result::Loaded)
        return 0;
    ModelGeometry vessel;
    vessel.Prepare(model_kind::VESSEL, 0, 1, {.L = 6000, .H = 1000, .g = 1300, .h = 1300});
    ::AseMesh inVessel = mesh;
    inVessel.ScaleInto(vessel);
    ModelGeometry box;
    box.Prepare(model_kind::BOX, 1, 1, {.L = 1000, .W = 1000, .H = 1000});
    mesh.ScaleInto(box);
    return 0;
}

} // namespace fuzz
