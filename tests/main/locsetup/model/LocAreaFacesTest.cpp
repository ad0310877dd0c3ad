#include "main/locsetup/model/LocAreaFaces.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TAG_LOC_AREA AreaWith(std::array<std::array<int, 3>, 4> points, std::int32_t thickness)
{
    TAG_LOC_AREA area = MakeDefaultLocArea();
    for (int k = 0; k < 4; ++k) {
        area.pointX[k] = points[std::size_t(k)][0];
        area.pointY[k] = points[std::size_t(k)][1];
        area.pointZ[k] = points[std::size_t(k)][2];
    }
    area.layerThickness = thickness;
    return area;
}

struct FaceCase {
    std::array<std::array<int, 3>, 4> points;
    std::int32_t thickness;
    std::array<int, 3> offset; // face A = point + offset, face B = point - offset
};

class LayerFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(LayerFaces, EveryCornerMovesByHalfTheThicknessAlongTheNormal)
{
    const FaceCase& c = GetParam();
    TAG_LOC_AREA area = AreaWith(c.points, c.thickness);
    ComputeLayerFaces(area);
    for (int k = 0; k < 4; ++k) {
        const auto& p = c.points[std::size_t(k)];
        EXPECT_EQ(area.faceAX[k], p[0] + c.offset[0]) << k;
        EXPECT_EQ(area.faceAY[k], p[1] + c.offset[1]) << k;
        EXPECT_EQ(area.faceAZ[k], p[2] + c.offset[2]) << k;
        EXPECT_EQ(area.faceBX[k], p[0] - c.offset[0]) << k;
        EXPECT_EQ(area.faceBY[k], p[1] - c.offset[1]) << k;
        EXPECT_EQ(area.faceBZ[k], p[2] - c.offset[2]) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Areas, LayerFaces,
    ::testing::Values(
        // A square in the XY plane: faces at Z = +5 and -5.
        FaceCase{{{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}}}, 10, {0, 0, 5}},
        // A tilted plane: 3.5 x (0.8, -0.6, 0) rounds half away from zero to (3, -2, 0).
        FaceCase{{{{0, 0, 0}, {30, 40, 0}, {0, 0, 10}, {30, 40, 10}}}, 7, {3, -2, 0}},
        // Points 1 and 2 in one place: no normal, flat faces on the points.
        FaceCase{{{{5, 5, 5}, {5, 5, 5}, {0, 100, 0}, {1, 2, 3}}}, 10, {0, 0, 0}}));

TEST(LayerFacesEdges, AThicknessStoredNegativeIsReadUnsignedAndTheCornersStayInRange)
{
    constexpr int kHigh = 2000000000;
    TAG_LOC_AREA area = AreaWith({{{0, 0, kHigh}, {100, 0, kHigh}, {0, 100, kHigh}, {0, 0, -kHigh}}}, -1);
    ComputeLayerFaces(area);
    // Half of 4294967295 along Z: the corners beyond the 32-bit range saturate, never wrap.
    EXPECT_EQ(area.faceAZ[0], 2147483647);
    EXPECT_EQ(area.faceBZ[0], 2000000000 - 2147483647);
    EXPECT_EQ(area.faceBZ[3], -2147483647 - 1);
}

TEST(LayerFacesEdges, EveryAreaOfAListGetsItsFaces)
{
    std::vector<TAG_LOC_AREA> areas{AreaWith({{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}}}, 10),
                                    AreaWith({{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}}}, 20)};
    ComputeLayerFaces(areas);
    EXPECT_EQ(areas[0].faceAZ[3], 5);
    EXPECT_EQ(areas[1].faceBZ[3], -10);
}

} // namespace
