#pragma once

#include <cstdint>

namespace plat {
class Event;
}

// The driver's gateway as the data thread uses it: the ORGM_Init, ORGM_Done and ORGM_GetData
// exports, with their arguments and results.
class IGatewaySource {
public:
    virtual ~IGatewaySource() = default;

    // Starts the gateway; the driver sets dataEvent after every record it queues. 0 started.
    virtual std::int32_t Init(plat::Event* dataEvent) = 0;
    // Stops the driver's threads. 0 stopped.
    virtual std::int32_t Done() = 0;
    // Takes the oldest record: its source id, type, sub-type and payload length into the
    // outputs, the payload into buffer. 1 taken; 0 nothing queued; -1 failure (a record larger
    // than size is lost).
    virtual std::int32_t GetData(std::uint32_t* id, std::uint8_t* type, std::uint8_t* sub,
                                 std::uint32_t* length, void* buffer, std::int32_t size) = 0;
};
