#pragma once

#include "main/view3d/model/Vec3.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class ModelGeometry;

// A triangle mesh read from the mesh part of an ASE text file (16-bit little-endian
// characters): vertices and faces, and the extents of the vertices read. Only four keywords
// are used; everything else in the file is skipped. Counts from the file are checked against
// what the file's length can hold before anything is allocated, so a damaged or hostile file
// can neither crash the reader nor take all memory.
class AseMesh {
public:
    struct Vertex {
        float x = 0, y = 0, z = 0;
    };
    // The vertex indices A, B, C and the three edge flags AB, BC, CA.
    using Face = std::array<std::int32_t, 6>;

    enum class Result {
        Loaded,       // the mesh read (perhaps empty)
        OpenFailed,   // the file cannot be opened: the caller keeps its previous mesh
        TooLarge,     // a count the file cannot hold: no mesh
    };

    static constexpr int kMaxRead = 500; // characters per read; a longer line is read in pieces

    // Reads a file; errnoOut receives the reason when it does not open.
    Result Read(const std::filesystem::path& path, int* errnoOut = nullptr);
    // Reads an opened file of `fileBytes` bytes.
    Result Read(std::FILE* file, std::uint64_t fileBytes);

    // Scales the vertices into a model: the box's extents, or just inside the shell of the
    // other kinds (the vessel, bottom and cone take their X scale from Y, as their meshes are
    // round). An axis whose vertices all have one value is only moved.
    void ScaleInto(const ModelGeometry& geometry);

    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<Face>& Faces() const { return faces_; }
    bool HasExtents() const { return extents_.has_value(); }
    Vertex Minimum() const { return extents_ ? extents_->first : Vertex{}; }
    Vertex Maximum() const { return extents_ ? extents_->second : Vertex{}; }

private:
    void Line(const std::u16string& line, std::uint64_t fileBytes, bool& tooLarge);

    std::vector<Vertex> vertices_;
    std::vector<Face> faces_;
    std::optional<std::pair<Vertex, Vertex>> extents_;
};
