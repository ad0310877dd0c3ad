#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One network device of block 37 (88 bytes, little-endian): a device reached over one TCP
// connection of the gateway, with the run-time state of that connection.
struct NetDeviceRecord {
    std::uint8_t address[4];        // IPv4, first octet first
    std::uint32_t connectionKey;    // the key the gateway gave the last connect request
    std::int32_t state;             // -1 request pending, 0 connected, 1 closed
    std::uint16_t lowestDeviceKey;
    std::uint16_t reserved14;
    std::uint16_t lineNumbers[8];   // one per device slot, 0 = none
    std::uint16_t deviceKeys[8];    // from the last device list
    std::uint8_t reserved48[40];
};
#pragma pack(pop)

inline constexpr std::size_t NET_DEVICE_RECORD_SIZE = 88;

static_assert(sizeof(NetDeviceRecord) == NET_DEVICE_RECORD_SIZE);
static_assert(offsetof(NetDeviceRecord, connectionKey) == 4);
static_assert(offsetof(NetDeviceRecord, state) == 8);
static_assert(offsetof(NetDeviceRecord, lowestDeviceKey) == 12);
static_assert(offsetof(NetDeviceRecord, reserved14) == 14);
static_assert(offsetof(NetDeviceRecord, lineNumbers) == 16);
static_assert(offsetof(NetDeviceRecord, deviceKeys) == 32);
static_assert(offsetof(NetDeviceRecord, reserved48) == 48);
