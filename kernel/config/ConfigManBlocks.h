#pragma once

#include "kernel/hardware/IConfigBlocks.h"

class CConfigMan;

// The configuration store as the hardware model sees it: its block operations, one to one.
class ConfigManBlocks : public IConfigBlocks {
public:
    explicit ConfigManBlocks(CConfigMan& store) : m_store(store) {}

    int QueryBlock(std::uint32_t id) override;
    int GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) override;
    bool CopyConfigBlock(std::uint32_t id, std::vector<std::uint8_t>& out) override;
    // The store's result (0 for null data or length 0) is of no use to the model.
    void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length) override;
    int RemoveBlock(std::uint32_t id) override;
    // An image never reaches 2 GB (every block length is a 32-bit value read from a file
    // that the store bounds); the narrowing saturates all the same.
    std::int32_t LengthCfgBlock() override;

private:
    CConfigMan& m_store;
};
