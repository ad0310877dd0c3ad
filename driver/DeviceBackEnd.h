#pragma once

#include <cstdint>
#include <initializer_list>

namespace pelkor {

// Result codes of the device functions.
namespace result {
constexpr std::int32_t kDone = 0;
constexpr std::int32_t kBadArgument = 2;
constexpr std::int32_t kAnswerTooLarge = 11;
constexpr std::int32_t kNotInitialised = 16;
constexpr std::int32_t kAlreadyInitialised = 17;
constexpr std::int32_t kOutOfMemory = 34;
constexpr std::int32_t kAnswerPending = 0x1003;
} // namespace result

// One device command proper (command type 28). Its form (the record's sub) says which words
// the payload holds: 0 and 1 [code], 2 [code][value], 3 [code][channel][value].
struct DeviceCommand {
    std::uint32_t id = 0;
    std::uint8_t form = 0;
    std::uint32_t code = 0;
    std::uint32_t channel = 0;
    std::uint32_t value = 0;
};

// Where the device functions go: the gateway of this library, or a board back-end. Every
// function returns one of the result codes above (or the special result its export names).
class DeviceBackEnd {
public:
    virtual ~DeviceBackEnd() = default;

    virtual std::int32_t init(const std::uint32_t* parameterBlock) = 0;
    virtual std::int32_t close() = 0;
    // Sends the commands in order, or nothing when the layer is not initialised and
    // `evenUninitialised` is false.
    virtual std::int32_t send(std::initializer_list<DeviceCommand> commands,
                              bool evenUninitialised = false) = 0;
    virtual std::int32_t getRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count) = 0;
    virtual std::int32_t setRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count,
                                 const std::uint32_t* words, std::uint32_t sizeBytes) = 0;
    virtual std::int32_t loadFilterBank(std::uint32_t key, const void* image, std::uint32_t size) = 0;
    virtual std::int32_t getInfo(std::uint32_t key, std::uint32_t query, void* answer,
                                 std::uint32_t size, std::uint32_t* answerLength) = 0;
    virtual std::int32_t getData(void* buffer, std::uint32_t size, std::uint32_t* count) = 0;
    virtual std::int32_t getHwTime(std::uint32_t* words) = 0;
};

} // namespace pelkor
