#pragma once

#include <chrono>
#include <cstdint>

// Milliseconds of the steady clock: the soak's waits and its log count in them.
inline std::int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
