/*
 * Tracks the acknowledgement handshake of one device. Expect arms it; the answer to slot 0 brings
 * the module count, which fixes the awaited slot bits and triggers one control block per module,
 * and later answers fill the bits until the stored callback runs. The mutex guards this state, but
 * the writes and the callback come after its release.
 */
#include "kernel/hardware/BoardAck.h"

#include "kernel/hardware/IDeviceApi.h"

BoardAck::BoardAck(IDeviceApi& device) : m_device(device) {}

void BoardAck::Expect(std::uint32_t deviceId, std::function<void()> onComplete)
{
    std::lock_guard lock(m_mutex);
    m_expectedId = deviceId;
    m_onComplete = std::move(onComplete);
    m_received = 0;
    m_expectedMask = 0;
}

void BoardAck::WriteBoardControl(std::uint32_t deviceId, std::uint32_t value)
{
    const std::uint32_t module = deviceId & 0xFFFF;
    std::uint32_t block[16] = {};
    block[0] = 1;
    block[1] = 0;
    block[2] = module;
    block[3] = module != 0 ? 15 : 9;
    block[4] = value & 0xFFFF;
    m_device.Pelkor_SetRegs((deviceId & 0xFFFF0000u) | 0xFFFF, 0, 16, 0, block, sizeof block);
}

void BoardAck::OnBoardAck(std::uint32_t deviceId, std::uint32_t slot, std::uint32_t moduleCount)
{
    std::function<void()> done;
    std::uint32_t toWrite = 0;
    {
        std::lock_guard lock(m_mutex);
        if (deviceId != m_expectedId)
            return;
        if (slot == 0) {
            // Slots are counted in 64 bits; a count beyond 63 cannot be told apart.
            const std::uint32_t count = moduleCount > 62 ? 63 : moduleCount;
            m_received = 0;
            // Bits 0 to count are awaited, so 3 modules give binary 1111. For count 63 a shift by
            // 64 would be undefined, hence the all-ones value.
            m_expectedMask = count + 1 >= 64 ? ~0ull : (1ull << (count + 1)) - 1;
            toWrite = count;
        }
        m_received |= 1ull << (slot % 64);
        if (m_expectedMask != 0 && (m_received & m_expectedMask) == m_expectedMask) {
            done = m_onComplete;
            // With the mask at zero, a repeated module answer cannot run the callback a second
            // time.
            m_expectedMask = 0;
        }
    }
    for (std::uint32_t i = 1; i <= toWrite; ++i)
        WriteBoardControl(deviceId, i);
    if (done)
        done();
}
