/*
 * Builds the transforms of the view and combines, applies and inverts them. Each builder fills a
 * fresh matrix whose elements start at zero, most of them by way of the identity, and writes m_
 * directly by column * 4 + row, so slots 12 to 14 hold the translation. Degenerate arguments give
 * the identity instead of a division by zero.
 */
#include "main/view3d/model/Matrix4.h"

#include <cmath>
#include <numbers>

Matrix4 Matrix4::Identity()
{
    Matrix4 r;
    r.m_[0] = r.m_[5] = r.m_[10] = r.m_[15] = 1;
    return r;
}

Matrix4 Matrix4::Translation(double x, double y, double z)
{
    Matrix4 r = Identity();
    r.m_[12] = x;
    r.m_[13] = y;
    r.m_[14] = z;
    return r;
}

Matrix4 Matrix4::Rotation(double degrees, double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0)
        return Identity();
    // The formula below holds only for a unit axis; a longer one would also scale the model.
    x /= length, y /= length, z /= length;
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a), t = 1 - c;
    Matrix4 r = Identity();
    // For 90 degrees about z, c and t leave m_[0] at 0 while m_[1] becomes 1, so the x axis turns
    // onto the y axis.
    r.m_[0] = x * x * t + c;
    r.m_[1] = y * x * t + z * s;
    r.m_[2] = x * z * t - y * s;
    r.m_[4] = x * y * t - z * s;
    r.m_[5] = y * y * t + c;
    r.m_[6] = y * z * t + x * s;
    r.m_[8] = x * z * t + y * s;
    r.m_[9] = y * z * t - x * s;
    r.m_[10] = z * z * t + c;
    return r;
}

Matrix4 Matrix4::Ortho(double l, double r, double b, double t, double n, double f)
{
    Matrix4 m = Identity();
    if (r == l || t == b || f == n)
        return m;
    m.m_[0] = 2 / (r - l);
    m.m_[5] = 2 / (t - b);
    // The minus sign is there because the eye looks down negative z: z = -n maps to -1 and z = -f
    // to 1.
    m.m_[10] = -2 / (f - n);
    m.m_[12] = -(r + l) / (r - l);
    m.m_[13] = -(t + b) / (t - b);
    m.m_[14] = -(f + n) / (f - n);
    return m;
}

Matrix4 Matrix4::Perspective(double fovy, double aspect, double n, double f)
{
    const double half = fovy * std::numbers::pi / 360.0;
    const double s = std::sin(half);
    if (f == n || s == 0 || aspect == 0)
        return Identity();
    const double cot = std::cos(half) / s;
    // Starts from zeros, not from the identity, since m_[15] must stay 0: with m_[11] = -1 the
    // resulting w is then -z, the divisor that makes far things small.
    Matrix4 m;
    m.m_[0] = cot / aspect;
    m.m_[5] = cot;
    m.m_[10] = -(f + n) / (f - n);
    m.m_[11] = -1;
    m.m_[14] = -2 * n * f / (f - n);
    return m;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.At(row, k) * b.At(k, column);
            // Goes into a separate result, so a and b stay readable throughout. In a * b, b acts
            // on a point first.
            r.m_[column * 4 + row] = sum;
        }
    return r;
}

std::array<double, 4> Matrix4::Apply(double x, double y, double z, double w) const
{
    std::array<double, 4> out{};
    for (int row = 0; row < 4; ++row)
        out[row] = At(row, 0) * x + At(row, 1) * y + At(row, 2) * z + At(row, 3) * w;
    return out;
}

// Gauss-Jordan elimination with partial pivoting; none for a singular matrix.
std::optional<Matrix4> Matrix4::Inverse() const
{
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            a[row][column] = At(row, column);
            a[row][column + 4] = row == column ? 1 : 0;
        }
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column]))
                pivot = row;
        // The largest candidate is practically zero, so the column depends on the earlier ones and
        // no inverse exists.
        if (std::fabs(a[pivot][column]) < 1e-300)
            return std::nullopt;
        for (int k = 0; k < 8; ++k)
            std::swap(a[column][k], a[pivot][k]);
        // Copied first, because the loop turns a[column][column] into 1 at k == column and the
        // later elements still need the old divisor; f below is copied for the same reason.
        const double p = a[column][column];
        for (int k = 0; k < 8; ++k)
            a[column][k] /= p;
        for (int row = 0; row < 4; ++row)
            if (row != column) {
                const double f = a[row][column];
                for (int k = 0; k < 8; ++k)
                    a[row][k] -= f * a[column][k];
            }
    }
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            r.m_[column * 4 + row] = a[row][column + 4];
    return r;
}
