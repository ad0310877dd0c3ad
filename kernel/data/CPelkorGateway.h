/*
 * Lets the data thread reach the driver through IGatewaySource; the class adds no state, so all
 * its objects work on the same driver functions.
 */
#pragma once

#include "kernel/data/IGatewaySource.h"

// The driver library's gateway exports behind the data thread's interface.
class CPelkorGateway : public IGatewaySource {
public:
    std::int32_t Init(plat::Event* dataEvent) override;
    std::int32_t Done() override;
    std::int32_t GetData(std::uint32_t* id, std::uint8_t* type, std::uint8_t* sub,
                         std::uint32_t* length, void* buffer, std::int32_t size) override;
    std::int32_t GetDataBlock(void* buffer, std::int32_t size, std::int32_t* count) override;
    std::uint64_t HitsRefused() override;
};
