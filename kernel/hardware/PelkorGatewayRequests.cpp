/*
 * Hands the gateway requests to the driver library's exports, arguments and results unchanged; the
 * leading :: keeps each call from finding its own member again.
 */
#include "kernel/hardware/PelkorGatewayRequests.h"

#include "driver/Pelkor.h"

std::int32_t PelkorGatewayRequests::ORGM_Ctrl(std::int32_t type, std::int32_t sub, std::int32_t length,
                                              const void* payload, std::uint32_t* key)
{
    return ::ORGM_Ctrl(type, sub, length, payload, key);
}

std::int32_t PelkorGatewayRequests::ORGM_Cmd(std::uint32_t id, std::int32_t type, std::int32_t sub,
                                             std::int32_t length, const void* payload)
{
    return ::ORGM_Cmd(id, type, sub, length, payload);
}
