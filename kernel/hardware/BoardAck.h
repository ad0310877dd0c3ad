#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

class IDeviceApi;

// The board acknowledgement that precedes module configuration on the board path: the board
// answers slot 0, we write one control block per module, and the modules answer their
// slots; when every slot has answered the waiter is told.
class BoardAck {
public:
    explicit BoardAck(IDeviceApi& device);

    // The device identifier whose acknowledgements count, and what to do when all arrived.
    void Expect(std::uint32_t deviceId, std::function<void()> onComplete);

    void WriteBoardControl(std::uint32_t deviceId, std::uint32_t value);
    void OnBoardAck(std::uint32_t deviceId, std::uint32_t slot, std::uint32_t moduleCount);

private:
    IDeviceApi& m_device;
    std::mutex m_mutex;
    std::uint32_t m_expectedId = 0;
    std::function<void()> m_onComplete;
    // 64 bits: a board with 31 or more modules still needs every slot to answer.
    std::uint64_t m_received = 0;
    std::uint64_t m_expectedMask = 0;
};
