/*
 * Keeps the measurement time in seconds for later queries; averaging parameters and waveform
 * requests get fixed empty answers.
 */
#include "kernel/managers/IdleDataManager.h"

void IdleDataManager::D_SetMeasTime(std::uint32_t hours, std::uint32_t minutes)
{
    // Widened before multiplying: 1193047 hours give 4294969200, which the range check turns into
    // 60; 32-bit arithmetic would wrap to 1904.
    const std::uint64_t seconds = std::uint64_t{hours} * 3600 + std::uint64_t{minutes} * 60;
    m_measTime = seconds == 0 || seconds > 0xFFFFFFFFu ? 60 : static_cast<std::uint32_t>(seconds);
}

void IdleDataManager::D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa,
                                    std::uint32_t* measTime, std::uint32_t* exponent)
{
    if (cycles != nullptr)
        *cycles = 0;
    if (mantissa != nullptr)
        *mantissa = 1;
    if (measTime != nullptr)
        *measTime = m_measTime;
    if (exponent != nullptr)
        *exponent = 0;
}

std::uint32_t IdleDataManager::D_GetOSCData(void** buffer)
{
    // Nulled so the caller keeps no stale pointer.
    if (buffer != nullptr)
        *buffer = nullptr;
    return 0;
}
