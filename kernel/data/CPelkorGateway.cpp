/*
 * Passes each call straight to the matching driver export and returns its result unchanged, with
 * no checks or locking added.
 */
#include "kernel/data/CPelkorGateway.h"

#include "driver/Pelkor.h"

std::int32_t CPelkorGateway::Init(plat::Event* dataEvent) { return ORGM_Init(dataEvent); }

std::int32_t CPelkorGateway::Done() { return ORGM_Done(); }

std::int32_t CPelkorGateway::GetData(std::uint32_t* id, std::uint8_t* type, std::uint8_t* sub,
                                     std::uint32_t* length, void* buffer, std::int32_t size)
{
    return ORGM_GetData(id, type, sub, length, buffer, size);
}

std::int32_t CPelkorGateway::GetDataBlock(void* buffer, std::int32_t size, std::int32_t* count)
{
    // Whoever steps through a block by kBlockHead depends on the driver's record head having
    // exactly this size.
    static_assert(sizeof(ORGM_BLOCK_RECORD) == kBlockHead);
    return ORGM_GetDataBlock(buffer, size, count);
}

std::uint64_t CPelkorGateway::HitsRefused() { return Pelkor_HitsRefused(); }
