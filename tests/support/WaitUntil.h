#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls the condition every millisecond; false when it still fails after `seconds`.
inline bool WaitUntil(const std::function<bool()>& condition, int seconds = 20)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
