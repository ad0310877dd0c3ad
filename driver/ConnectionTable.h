#pragma once

#include "driver/DeviceConnection.h"

#include <array>
#include <cstdint>
#include <memory>

namespace pelkor {

// The live connections (dense, at most 40) and the device table (320 entries). A device
// number is the 1-based position of its entry. Not thread-safe: guarded by the connection-
// table lock of the gateway.
class ConnectionTable {
public:
    static constexpr int kMaxConnections = 40;
    static constexpr std::uint32_t kMaxDeviceNumber = 320;

    struct DeviceSlot {
        bool free = true;
        std::uint16_t index = 0; // within its connection, 1 to 8
        DeviceConnection* connection = nullptr;
    };

    ConnectionTable();

    // Empties both tables; sockets still open are closed.
    void reset();

    int count() const { return count_; }
    DeviceConnection& at(int position) { return *slots_[position]; }

    // Takes the next free slot for a socket; nullptr when 40 are live (the socket is then
    // left with the caller).
    DeviceConnection* allocate(plat::TcpSocket& socket, std::uint32_t key);
    // Frees a slot; the last live slot moves into its place.
    void remove(int position);
    // Marks the first live connection with this key and an open socket for closing;
    // -1 when none matches.
    int requestClose(std::uint32_t key);

    // Gives the connection up to min(count, 8) free device numbers, ascending; returns the
    // number taken.
    std::uint32_t registerDevices(DeviceConnection& connection, std::uint32_t count);
    void releaseDevices(DeviceConnection& connection);
    // The connection and device index of a taken device number; nullptr otherwise.
    DeviceConnection* lookup(std::uint32_t deviceNumber, std::uint16_t& index) const;
    const DeviceSlot& device(std::uint32_t deviceNumber) const { return devices_[deviceNumber - 1]; }

private:
    std::array<std::unique_ptr<DeviceConnection>, kMaxConnections> slots_;
    int count_ = 0;
    std::array<DeviceSlot, kMaxDeviceNumber> devices_{};
    std::uint64_t nextSerial_ = 1;
};

} // namespace pelkor
