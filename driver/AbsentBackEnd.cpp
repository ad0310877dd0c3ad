/*
 * Answers every device call with kNotInitialised, so that callers need no special case for a
 * back-end without hardware. Only a refused init leaves a trace, one log line, and then just when
 * a name was given. No state changes, so the calls may come in any order.
 */
#include "driver/AbsentBackEnd.h"

#include "driver/DriverLog.h"

namespace pelkor {

std::int32_t AbsentBackEnd::init(const std::uint32_t*) {
    if (name_)
        DriverLog::write(std::string(name_) + ": no board driver on this system");
    return result::kNotInitialised;
}

std::int32_t AbsentBackEnd::close() { return result::kNotInitialised; }

std::int32_t AbsentBackEnd::send(std::initializer_list<DeviceCommand>, bool) {
    return result::kNotInitialised;
}

std::int32_t AbsentBackEnd::getRegs(std::uint32_t, std::uint32_t, std::uint32_t) {
    return result::kNotInitialised;
}

std::int32_t AbsentBackEnd::setRegs(std::uint32_t, std::uint32_t, std::uint32_t, const std::uint32_t*,
                                    std::uint32_t) {
    return result::kNotInitialised;
}

std::int32_t AbsentBackEnd::loadFilterBank(std::uint32_t, const void*, std::uint32_t) {
    return result::kNotInitialised;
}

// The answer and its length are left unwritten, so callers must look at the result first.
std::int32_t AbsentBackEnd::getInfo(std::uint32_t, std::uint32_t, void*, std::uint32_t,
                                    std::uint32_t*) {
    return result::kNotInitialised;
}

std::int32_t AbsentBackEnd::getData(void*, std::uint32_t, std::uint32_t*) {
    return result::kNotInitialised;
}

std::int32_t AbsentBackEnd::getHwTime(std::uint32_t*) { return result::kNotInitialised; }

} // namespace pelkor
