#pragma once

#include "driver/DeviceBackEnd.h"

namespace pelkor {

// A back-end whose hardware is not there: the board back-ends (a local controller or a
// standard network box need board drivers, which this system does not have) and the state
// with no back-end selected. It never initialises, so every device function answers "not
// initialised" and the kernel's probe moves on to the next back-end.
class AbsentBackEnd : public DeviceBackEnd {
public:
    // `name` goes into the driver log when an initialisation is refused; null logs nothing.
    explicit AbsentBackEnd(const char* name) : name_(name) {}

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

private:
    const char* name_;
};

} // namespace pelkor
