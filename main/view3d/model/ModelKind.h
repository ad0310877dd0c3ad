#pragma once

// The models a 3-D view draws. A view of kind NONE draws nothing.
namespace model_kind {
inline constexpr int NONE = 0;
inline constexpr int VESSEL = 1; // a cylinder with a head at each end
inline constexpr int SPHERE = 2;
inline constexpr int BOX = 3;    // the data box; with the picture flag a box holding a mesh
inline constexpr int BOTTOM = 4; // a flat disc with a histogram of events over it
inline constexpr int CONE = 5;

// Kinds drawn in an orthographic cube around a view centre, with a flag that lays the model's
// axis the other way on screen.
inline constexpr bool IsAxial(int kind)
{
    return kind == VESSEL || kind == BOTTOM || kind == CONE;
}
} // namespace model_kind
