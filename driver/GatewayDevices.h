#pragma once

#include "driver/DeviceBackEnd.h"

#include <atomic>
#include <functional>

namespace pelkor {

// The gateway back-end of the device functions: every command becomes one command record
// in the command ring, which the command thread sends as a command frame to the device, the
// device's connection or every connection. Information queries of device key 0 that the
// driver can answer itself are answered at once; the others are answered later by the
// modules, as device information records in the data ring.
class GatewayDevices : public DeviceBackEnd {
public:
    // Queues one command record (id, type, sub, payload length, payload), as ORGM_Cmd does.
    // Its result is not looked at: commands are fire-and-forget.
    using CommandQueue = std::function<std::int32_t(std::uint32_t, std::int32_t, std::int32_t,
                                                    std::int32_t, const void*)>;

    static constexpr std::uint8_t kTypeInfo = 16;
    static constexpr std::uint8_t kTypeGetRegs = 20;
    static constexpr std::uint8_t kTypeSetRegs = 22;
    static constexpr std::uint8_t kTypeFilterBank = 24;
    static constexpr std::uint8_t kTypeDevice = 28;

    static constexpr std::uint32_t kCodeInit = 5;
    static constexpr std::uint32_t kCodeClose = 6;
    static constexpr std::uint32_t kMaxRegisterWords = 16384;
    static constexpr std::uint32_t kMinImage = 16;
    static constexpr std::uint32_t kMaxImage = 1048576;
    // The word version of this driver, and its text (answers of the driver's own queries).
    static constexpr std::uint32_t kVersion = 0x01080605;
    static constexpr const char* kVersionText = "1.8.6e (SN2) Mar 22 2012 19:56:20";
    // Flag word of an answer that carries no data (yet).
    static constexpr std::uint32_t kNoData = 0x8000;

    // The default queue is the gateway of this library.
    GatewayDevices();
    explicit GatewayDevices(CommandQueue queue);

    std::int32_t init(const std::uint32_t* parameterBlock) override;
    std::int32_t close() override;
    std::int32_t send(std::initializer_list<DeviceCommand> commands, bool evenUninitialised) override;
    std::int32_t getRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count) override;
    std::int32_t setRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count,
                         const std::uint32_t* words, std::uint32_t sizeBytes) override;
    std::int32_t loadFilterBank(std::uint32_t key, const void* image, std::uint32_t size) override;
    std::int32_t getInfo(std::uint32_t key, std::uint32_t query, void* answer, std::uint32_t size,
                         std::uint32_t* answerLength) override;
    std::int32_t getData(void* buffer, std::uint32_t size, std::uint32_t* count) override;
    std::int32_t getHwTime(std::uint32_t* words) override;

    bool initialised() const { return initialised_.load(); }

private:
    void queueCommand(const DeviceCommand& command);
    void queue(std::uint32_t id, std::uint8_t type, std::uint8_t sub, const void* payload,
               std::uint32_t length);
    // The answers of device key 0 that need no module; false when the query is not one.
    static bool answerOwnQuery(std::uint32_t query, void* answer, std::uint32_t size,
                               std::uint32_t* answerLength, std::int32_t& result);

    CommandQueue queue_;
    std::atomic<bool> initialised_{false};
};

} // namespace pelkor
