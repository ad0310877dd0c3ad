#pragma once

#include <cstdint>

namespace pelkor {

class ConnectionTable;
struct DeviceConnection;
class RecordSink;

// The conversation with a module over device frames: the handshake (greeting, parameters,
// start, device list), then device data in and commands out. Runs on the network thread
// inside its pass, and on the command thread for commands, always under the table lock.
class ModuleProtocol {
public:
    // Protocol states; 4 is the running state. No transition leads to 5.
    enum State : std::uint32_t {
        kGreeting = 0,
        kParameters = 1,
        kStarting = 2,
        kListing = 3,
        kRunning = 4,
        kEnding = 6,
        kEnded = 7,
    };

    // Frame codes with a fixed meaning.
    static constexpr std::uint8_t kCodeKeepAlive = 0;
    static constexpr std::uint8_t kCodeGreeting = 4;
    static constexpr std::uint8_t kCodeDeviceList = 19;
    static constexpr std::uint8_t kCodeCommand = 48;
    static constexpr std::uint8_t kCodeDeviceData = 49;

    ModuleProtocol(ConnectionTable& table, RecordSink& sink);

    // A connect has completed: state 0 and our opening greeting.
    void start(DeviceConnection& connection);
    void onFrame(DeviceConnection& connection, std::uint8_t code, const std::uint8_t* payload,
                 std::uint32_t length);
    // Sent when the connection has been idle for its keep-alive count of passes.
    void keepAlive(DeviceConnection& connection);
    // Routes a device command (types 16, 20, 22, 24, 28) by its id to one device, the
    // connection holding a device, or every live connection. False when it reached no one.
    bool sendCommand(std::uint32_t id, std::uint8_t type, std::uint8_t sub,
                     const std::uint8_t* payload, std::uint32_t length);

    static bool isCommandType(std::uint8_t type);

private:
    void reply(DeviceConnection& connection, std::uint8_t code, const void* payload = nullptr,
               std::uint32_t length = 0);
    void registerDevices(DeviceConnection& connection, const std::uint8_t* payload,
                         std::uint32_t length);
    void deviceData(DeviceConnection& connection, const std::uint8_t* payload, std::uint32_t length);
    bool sendCommandFrame(DeviceConnection& connection, const std::uint8_t* subHeader,
                          const std::uint8_t* payload, std::uint32_t length);

    ConnectionTable& table_;
    RecordSink& sink_;
};

} // namespace pelkor
