/*
 * Keeps live connections packed at the front of a fixed set of slots and maps device numbers to
 * them. The slot objects are made once and reused, so allocate and remove only reset their
 * contents, and device entries can point straight at them. A connection's devices are entered by
 * registerDevices, found by lookup, and have to be given back with releaseDevices before remove,
 * which does not touch them.
 */
#include "driver/ConnectionTable.h"

#include <utility>

namespace pelkor {

ConnectionTable::ConnectionTable() {
    for (auto& slot : slots_)
        slot = std::make_unique<DeviceConnection>();
}

// nextSerial_ is not restarted, so serials from before a reset do not come back.
void ConnectionTable::reset() {
    for (auto& slot : slots_) {
        slot->socket.close();
        slot->inUse = false;
        slot->deviceCount = 0;
        slot->phase = DeviceConnection::Phase::Idle;
        slot->receive.release();
        slot->send.release();
    }
    count_ = 0;
    devices_.fill(DeviceSlot{});
}

DeviceConnection* ConnectionTable::allocate(plat::TcpSocket& socket, std::uint32_t key) {
    if (count_ >= kMaxConnections)
        return nullptr;
    // Live slots are positions 0 to count_ - 1, so the next free one is at count_.
    DeviceConnection& c = *slots_[count_++];
    c.socket = std::move(socket);
    c.inUse = true;
    c.closeRequested = false;
    c.peerClosed = false;
    c.peerKey = key;
    c.deviceCount = 0;
    c.keepAlive = 0;
    c.receive.allocate();
    c.send.allocate();
    c.readingEnabled = c.readable = c.inputPending = false;
    c.writable = c.outputPending = c.writeBlocked = false;
    c.writingEnabled = true;
    c.phase = DeviceConnection::Phase::Idle;
    c.protocolState = 0;
    c.immediateError = 0;
    c.serial = nextSerial_++;
    return &c;
}

// Another connection may now sit at `position`, so a loop that removes as it goes has to look at
// that position again.
void ConnectionTable::remove(int position) {
    if (position < 0 || position >= count_)
        return;
    DeviceConnection& c = *slots_[position];
    c.socket.close();
    c.inUse = false;
    c.phase = DeviceConnection::Phase::Idle;
    c.receive.release();
    c.send.release();
    --count_;
    // Device entries point at the connection object, not at its position, so the one that
    // moves keeps its devices.
    if (position != count_)
        std::swap(slots_[position], slots_[count_]);
}

int ConnectionTable::requestClose(std::uint32_t key) {
    for (int i = 0; i < count_; ++i) {
        DeviceConnection& c = *slots_[i];
        if (c.peerKey == key && c.socket.isOpen()) {
            c.closeRequested = true;
            return 0;
        }
    }
    return -1;
}

// With numbers 1 and 2 taken, a request for 3 gets 3, 4 and 5 with indexes 1, 2 and 3; a request
// for 12 is cut to 8. Fewer are taken when the table runs out.
std::uint32_t ConnectionTable::registerDevices(DeviceConnection& connection, std::uint32_t count) {
    const std::uint32_t wanted = count < DeviceConnection::kMaxDevices ? count : DeviceConnection::kMaxDevices;
    std::uint32_t taken = 0;
    for (std::uint32_t n = 0; n < kMaxDeviceNumber && taken < wanted; ++n) {
        DeviceSlot& slot = devices_[n];
        if (!slot.free)
            continue;
        slot.free = false;
        slot.connection = &connection;
        slot.index = static_cast<std::uint16_t>(taken + 1);
        connection.devices[taken++] = static_cast<std::uint16_t>(n + 1);
    }
    connection.deviceCount = taken;
    return taken;
}

void ConnectionTable::releaseDevices(DeviceConnection& connection) {
    for (std::uint32_t i = 0; i < connection.deviceCount && i < DeviceConnection::kMaxDevices; ++i) {
        const std::uint16_t number = connection.devices[i];
        // Only entries that still point at this connection are freed, so a number held by another
        // one survives.
        if (number >= 1 && number <= kMaxDeviceNumber && devices_[number - 1].connection == &connection)
            devices_[number - 1] = DeviceSlot{};
    }
    connection.deviceCount = 0;
}

DeviceConnection* ConnectionTable::lookup(std::uint32_t deviceNumber, std::uint16_t& index) const {
    if (deviceNumber == 0 || deviceNumber > kMaxDeviceNumber)
        return nullptr;
    const DeviceSlot& slot = devices_[deviceNumber - 1];
    if (slot.free || !slot.connection)
        return nullptr;
    index = slot.index;
    return slot.connection;
}

} // namespace pelkor
