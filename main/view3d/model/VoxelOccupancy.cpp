/*
 * Marks voxels in a flat bit array and tells whether a mark is new; the array is allocated on
 * first use and kept by later clearing.
 */
#include "main/view3d/model/VoxelOccupancy.h"

#include <algorithm>

void VoxelOccupancy::Clear()
{
    if (bits_.size() != kBytes)
        bits_.assign(kBytes, 0);
    else
        std::fill(bits_.begin(), bits_.end(), 0);
}

bool VoxelOccupancy::Take(int x, int y, int z)
{
    if (x < 0 || y < 0 || z < 0 || x >= kSide || y >= kSide || z >= kSide)
        return false;
    if (bits_.size() != kBytes)
        bits_.assign(kBytes, 0);
    // A row takes 320 / 8 = 40 bytes, a layer 320 * 40 = 12800: voxel (10, 2, 1) is bit 2 of byte
    // 12800 + 80 + 1 = 12881.
    const std::size_t byte = std::size_t(z) * 12800 + std::size_t(y) * 40 + std::size_t(x) / 8;
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << (x % 8));
    if (bits_[byte] & mask)
        return false;
    bits_[byte] |= mask;
    return true;
}
