#pragma once

#include <cstdint>
#include <vector>

// The block operations of the configuration store that the hardware model uses. The kernel's
// store implements them; tests use MemoryConfigBlocks.
class IConfigBlocks {
public:
    virtual ~IConfigBlocks() = default;

    // 1 when a block with the id exists.
    virtual int QueryBlock(std::uint32_t id) = 0;
    // Copies the block and returns 1 only when it exists with exactly this length.
    virtual int GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) = 0;
    // A copy of the block, whatever its length; false when it is absent. The hardware model
    // reads every variable-length block this way, so it never holds a pointer into the image
    // that another thread might move.
    virtual bool CopyConfigBlock(std::uint32_t id, std::vector<std::uint8_t>& out) = 0;
    // Adds or replaces the block; bytes equal to the stored ones leave the image unmodified.
    virtual void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length) = 0;
    // Removes the block (1 also when it is absent).
    virtual int RemoveBlock(std::uint32_t id) = 0;
    // Length of the whole configuration image.
    virtual std::int32_t LengthCfgBlock() = 0;
};
