#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plat {
class Event;
}

// The driver's gateway as the data thread uses it: the ORGM_Init, ORGM_Done and ORGM_GetData
// exports, with their arguments and results.
class IGatewaySource {
public:
    virtual ~IGatewaySource() = default;

    // Starts the gateway; the driver sets dataEvent when records wait and the reader has last
    // found the ring empty (the reader drains it whole before it waits again). 0 started.
    virtual std::int32_t Init(plat::Event* dataEvent) = 0;
    // Stops the driver's threads. 0 stopped.
    virtual std::int32_t Done() = 0;
    // Takes the oldest record: its source id, type, sub-type and payload length into the
    // outputs, the payload into buffer. 1 taken; 0 nothing queued; -1 failure (a record larger
    // than size is lost).
    virtual std::int32_t GetData(std::uint32_t* id, std::uint8_t* type, std::uint8_t* sub,
                                 std::uint32_t* length, void* buffer, std::int32_t size) = 0;

    // Hits the driver refused for want of room since it was loaded (lost before the kernel).
    virtual std::uint64_t HitsRefused() { return 0; }

    // The head of each record in a block: the payload follows, padded to four bytes.
    struct BlockRecord {
        std::uint32_t id;
        std::uint32_t length;
        std::uint8_t type;
        std::uint8_t sub;
        std::uint8_t reserved[2];
    };
    static constexpr std::size_t kBlockHead = sizeof(BlockRecord);
    static constexpr std::size_t PaddedLength(std::uint32_t length) { return (std::size_t{length} + 3) & ~std::size_t{3}; }

    // Takes the oldest records that fit into the buffer at once, each as a BlockRecord and its
    // payload; *count says how many. Results as GetData. This form takes one record.
    virtual std::int32_t GetDataBlock(void* buffer, std::int32_t size, std::int32_t* count)
    {
        *count = 0;
        if (size <= static_cast<std::int32_t>(kBlockHead))
            return -1;
        auto* out = static_cast<std::uint8_t*>(buffer);
        BlockRecord head{};
        const std::int32_t result =
            GetData(&head.id, &head.type, &head.sub, &head.length, out + kBlockHead,
                    size - static_cast<std::int32_t>(kBlockHead));
        if (result == 1) {
            std::memcpy(out, &head, kBlockHead);
            *count = 1;
        }
        return result;
    }
};
