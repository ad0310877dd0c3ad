#pragma once

#include <cstdint>
#include <vector>

class IFrameNotifyHost;

namespace plat {
class IUserPrompt;
}

// Fans the kernel's notifications (the frame's WM_KERNEL_NOTIFY) out to the frame: stops and
// restarts at a limit with their stop reason and box, starts the kernel prepared, new data,
// clock, markers, alarms and refreshes. Keeps no state of its own; always answers 1.
class CKernelNotifyDispatcher {
public:
    CKernelNotifyDispatcher(IFrameNotifyHost& frame, plat::IUserPrompt& prompt);

    std::intptr_t OnKernelNotify(std::uintptr_t code, std::intptr_t argument);

    // The largest word list accepted from the kernel for an alarm marker or picture.
    static constexpr std::uint32_t MAX_ALARM_WORDS = 4096;
    // The words of a list at the pointer: the count in its second word, bounded; empty when
    // there is none or the count is impossible.
    static std::vector<std::uint32_t> CopyWordList(std::intptr_t pointer);
    // The largest batch of pictures and markers accepted from the kernel, in words (the data
    // thread sends one once it holds 16,384).
    static constexpr std::uint32_t MAX_BATCH_WORDS = 1u << 16;

private:
    // An alarm marker, or each picture and marker of a block's batch in turn as if each had
    // come alone; a batch whose count is impossible is not read, and one whose entry runs
    // past its end stops there.
    void AlarmMarkers(std::intptr_t pointer);
    void StopByLimit(std::intptr_t cause);
    void RepeatByLimit(std::intptr_t limit);

    IFrameNotifyHost& frame_;
    plat::IUserPrompt& prompt_;
};
