#pragma once

#include <cstdint>

// The driver's gateway requests as the hardware manager sends them: ORGM_Ctrl (connect to a
// network device or close a connection) and ORGM_Cmd (a command record for the modules),
// with the exports' arguments and results (-1 refused).
class IGatewayRequests {
public:
    virtual ~IGatewayRequests() = default;

    virtual std::int32_t ORGM_Ctrl(std::int32_t type, std::int32_t sub, std::int32_t length, const void* payload,
                                   std::uint32_t* key) = 0;
    virtual std::int32_t ORGM_Cmd(std::uint32_t id, std::int32_t type, std::int32_t sub, std::int32_t length,
                                  const void* payload) = 0;
};
