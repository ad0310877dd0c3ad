#pragma once

#include <cstdint>
#include <vector>

// One bit per integer voxel of the 320 x 320 x 320 data box, so that a dense cloud of points is
// drawn once per voxel however many points fall into it.
class VoxelOccupancy {
public:
    static constexpr int kSide = 320;
    static constexpr std::size_t kBytes = std::size_t{kSide} * kSide * kSide / 8; // 4,096,000

    void Clear();
    // True the first time a voxel is taken; coordinates outside the box are never taken.
    bool Take(int x, int y, int z);

private:
    std::vector<std::uint8_t> bits_;
};
