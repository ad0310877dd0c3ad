#pragma once

#include "kernel/hardware/IGatewayRequests.h"

// The driver library's gateway exports behind the hardware manager's interface.
class PelkorGatewayRequests : public IGatewayRequests {
public:
    std::int32_t ORGM_Ctrl(std::int32_t type, std::int32_t sub, std::int32_t length, const void* payload,
                           std::uint32_t* key) override;
    std::int32_t ORGM_Cmd(std::uint32_t id, std::int32_t type, std::int32_t sub, std::int32_t length,
                          const void* payload) override;
};
