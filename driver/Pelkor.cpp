/*
 * The C entry points of the library, which pass their arguments to the single Gateway instance and
 * return its results. They keep no state of their own, and the module port is set on that
 * gateway's network link.
 */
#include "driver/Pelkor.h"

#include "driver/Gateway.h"

using pelkor::Gateway;

extern "C" {

std::int32_t ORGM_Init(plat::Event* dataEvent) { return Gateway::instance().init(dataEvent); }

std::int32_t ORGM_Done(void) { return Gateway::instance().done(); }

std::int32_t ORGM_GetDataBlock(void* buffer, std::int32_t size, std::int32_t* count)
{
    return Gateway::instance().getDataBlock(buffer, size, count);
}

std::int32_t ORGM_Ctrl(std::int32_t type, std::int32_t sub, std::int32_t length,
                       const void* payload, std::uint32_t* key) {
    return Gateway::instance().ctrl(type, sub, length, payload, key);
}

std::int32_t ORGM_Cmd(std::uint32_t id, std::int32_t type, std::int32_t sub, std::int32_t length,
                      const void* payload) {
    return Gateway::instance().cmd(id, type, sub, length, payload);
}

std::int32_t ORGM_GetData(std::uint32_t* id, std::uint8_t* type, std::uint8_t* sub,
                          std::uint32_t* length, void* buffer, std::int32_t size) {
    return Gateway::instance().getData(id, type, sub, length, buffer, size);
}

// Works for connects made afterwards: with 4000 set, a call with 0 returns 4000 and brings 3820
// back. Values over 65535 are refused because the cast to 16 bits would turn 65536 into 0, which
// means the module port.
std::int32_t Pelkor_SetModulePort(std::int32_t port) {
    if (port < 0 || port > 0xFFFF)
        return -1;
    pelkor::NetworkLink& link = Gateway::instance().link();
    const std::int32_t before = link.defaultPort();
    link.setDefaultPort(static_cast<std::uint16_t>(port));
    return before;
}

std::uint64_t Pelkor_HitsRefused(void) {
    return Gateway::instance().dataRecordsRefused(0, Gateway::kDeviceRecordType, Gateway::kHitRecordCode);
}
}
