/*
 * Plays alarm sounds one after another on a thread that lives only while the queue holds
 * something. Callers put alarm numbers into fixed slots under the lock; run() takes the front
 * number, plays its sound without the lock and then removes it. The generation counter tells run()
 * whether the queue was emptied or replaced during playing, in which case the front slot is no
 * longer its own to remove.
 */
#include "kernel/alarms/CAlarmSoundQueue.h"

#include "platform/SoundPlayer.h"

#include <algorithm>
#include <chrono>

CAlarmSoundQueue::CAlarmSoundQueue(plat::ISoundPlayer& player) : player_(player) {}

CAlarmSoundQueue::~CAlarmSoundQueue()
{
    std::thread last;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        std::fill(slots_.begin(), slots_.end(), 0u);
        ++generation_;
        // The handle leaves under the lock but is joined after it, because run() needs the same
        // lock to finish and would otherwise deadlock with the join.
        last = std::move(thread_);
    }
    if (last.joinable()) {
        player_.stop();
        last.join();
    }
}

void CAlarmSoundQueue::Reset(std::vector<SoundPtr> sounds)
{
    std::lock_guard lock(mutex_);
    sounds_ = std::move(sounds);
    slots_.assign(sounds_.size(), 0u);
    ++generation_;
}

bool CAlarmSoundQueue::enqueueLocked(std::uint32_t index)
{
    const std::uint32_t number = index + 1;
    if (!on_ || index >= slots_.size())
        return false;
    // Used slots are packed at the front, so the first 0 marks the end. With slots 2, 5, 0, index
    // 4 (number 5) is refused and index 0 puts 1 into the third slot.
    for (std::uint32_t& slot : slots_) {
        if (slot == number)
            return false;
        if (slot == 0) {
            slot = number;
            return true;
        }
    }
    return false;
}

bool CAlarmSoundQueue::Enqueue(std::uint32_t index)
{
    std::lock_guard lock(mutex_);
    return enqueueLocked(index);
}

bool CAlarmSoundQueue::EnqueueAndStart(std::uint32_t index, bool start)
{
    std::thread finished;
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        queued = enqueueLocked(index);
        // The start does not depend on queued: a duplicate still gets the thread going when
        // earlier sounds wait with no thread to play them.
        if (start && !running_ && !stopping_ && !slots_.empty() && slots_[0] != 0)
            startLocked(finished);
    }
    // The previous thread said it was done under the lock; it only has to return.
    if (finished.joinable())
        finished.join();
    return queued;
}

void CAlarmSoundQueue::startLocked(std::thread& finished)
{
    // The ended thread is handed out first, since assigning over a joinable std::thread terminates
    // the program. The caller joins it once the lock is released.
    finished = std::move(thread_);
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void CAlarmSoundQueue::Clear()
{
    std::lock_guard lock(mutex_);
    clearLocked();
}

void CAlarmSoundQueue::SetOn(bool on)
{
    std::lock_guard lock(mutex_);
    on_ = on;
    if (!on)
        clearLocked();
}

void CAlarmSoundQueue::clearLocked()
{
    std::fill(slots_.begin(), slots_.end(), 0u);
    ++generation_;
}

std::vector<std::uint32_t> CAlarmSoundQueue::Queued() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::uint32_t> out;
    for (std::uint32_t slot : slots_) {
        if (slot == 0)
            break;
        out.push_back(slot);
    }
    return out;
}

bool CAlarmSoundQueue::IsThreadRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

bool CAlarmSoundQueue::WaitIdle(int timeoutMs) const
{
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !running_; });
}

void CAlarmSoundQueue::play(const Sound& sound)
{
    if (!sound.image.empty())
        player_.playImageAndWait(sound.image);
    else if (!sound.path.empty())
        player_.playAndWait(sound.path);
}

void CAlarmSoundQueue::run()
{
    for (;;) {
        SoundPtr sound;
        std::uint32_t number = 0;
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(mutex_);
            // running_ falls under the same lock as the empty test, so a later EnqueueAndStart
            // sees that it must start a new thread.
            if (stopping_ || slots_.empty() || slots_[0] == 0) {
                running_ = false;
                idle_.notify_all();
                return;
            }
            number = slots_[0];
            generation = generation_;
            if (number - 1 < sounds_.size())
                sound = sounds_[number - 1];
        }
        // An alarm without a sound plays nothing, yet its number still leaves the queue below, so
        // it cannot block those behind it.
        if (sound)
            play(*sound);
        {
            std::lock_guard lock(mutex_);
            // Only the sound just played leaves the queue; a queue emptied or replaced
            // meanwhile is left as it is.
            if (generation == generation_ && !slots_.empty() && slots_[0] == number) {
                // Slots 3, 1, 2 become 1, 2, 2 by the shift, and clearing the last one gives 1, 2,
                // 0.
                std::move(slots_.begin() + 1, slots_.end(), slots_.begin());
                slots_.back() = 0;
            }
        }
    }
}
