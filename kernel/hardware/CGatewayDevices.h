#pragma once

#include "kernel/hardware/NetDeviceRecord.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class IGatewayRequests;

// The network devices of block 37 and the gateway requests that connect and close them. The
// table's bytes belong to the hardware model (they are stored back into block 37 and edited
// by the general settings); every access here goes through this object's lock.
class CGatewayDevices {
public:
    CGatewayDevices(std::vector<std::uint8_t>& table, IGatewayRequests& gateway);

    // Clears the run-time fields of every record (connection key, line numbers, device keys),
    // as loading the table does.
    void ClearRunTime();
    std::size_t Count() const;
    NetDeviceRecord Record(std::size_t r) const;

    // Asks the gateway to connect every device (payload 16, 0 and the four octets); the
    // records go pending. Returns the records whose request the gateway refused: they are
    // closed at once (a refused request would otherwise stay pending for ever).
    std::vector<std::size_t> ConnectAll();
    // Asks the gateway to close every connection that is not closed; true when any was asked.
    bool DisconnectAll();

    // The record whose connection key is `key` (the last one in table order); -1 when none.
    int FindConnection(std::uint32_t key) const;
    std::int32_t State(std::size_t r) const;
    void SetState(std::size_t r, std::int32_t state);
    // Whether any record is in this state.
    bool AnyInState(std::int32_t state) const;
    // Takes a device list into record r: the lowest key and the keys of the first 8 slots.
    void SetDeviceKeys(std::size_t r, const std::vector<std::uint16_t>& keys);
    std::uint16_t LineNumber(std::size_t r, std::size_t slot) const;
    void ClearLineNumbers(std::size_t r);

    // "a.b.c.d" of record r.
    std::string AddressText(std::size_t r) const;
    // The address text of the device that serves a device key ("0.0.0.0" when none), with
    // the line-number assignment when a counter is given: a slot already numbered sets the
    // counter to 0; otherwise the counter grows by 10 x the record's position and numbers
    // the slot.
    std::string GetDeviceAddress(std::uint16_t deviceKey, std::uint32_t* lineCounter);
    // The line number of the first slot, in table order, whose device key is the lower half
    // of key; 0 when none.
    std::uint16_t FindDeviceKey(std::uint32_t key) const;

private:
    NetDeviceRecord read(std::size_t r) const;
    void write(std::size_t r, const NetDeviceRecord& record);
    std::size_t countLocked() const;

    std::vector<std::uint8_t>& m_table;
    IGatewayRequests& m_gateway;
    mutable std::recursive_mutex m_mutex;
};
