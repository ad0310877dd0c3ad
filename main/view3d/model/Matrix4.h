#pragma once

#include "main/view3d/model/Vec3.h"

#include <array>
#include <optional>

// A 4 x 4 matrix in OpenGL's column-major order, built the way the fixed-function calls build
// theirs (glTranslate, glRotate, glOrtho, gluPerspective), so that the view code can hand the
// very matrices it picks with to OpenGL.
class Matrix4 {
public:
    static Matrix4 Identity();
    static Matrix4 Translation(double x, double y, double z);
    // A turn by `degrees` about the axis (x, y, z), as glRotate makes it.
    static Matrix4 Rotation(double degrees, double x, double y, double z);
    static Matrix4 Ortho(double left, double right, double bottom, double top, double nearZ, double farZ);
    static Matrix4 Perspective(double fovyDegrees, double aspect, double nearZ, double farZ);

    friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
    // The point (x, y, z, w) transformed; w is returned in the fourth slot.
    std::array<double, 4> Apply(double x, double y, double z, double w = 1) const;
    std::optional<Matrix4> Inverse() const;

    const double* Data() const { return m_.data(); }
    double At(int row, int column) const { return m_[column * 4 + row]; }

private:
    std::array<double, 16> m_{};
};
