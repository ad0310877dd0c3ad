#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {
class ISoundPlayer;
}

// The alarm-sound queue and the thread that plays it: one slot per alarm, each alarm at most
// once, in firing order. The thread starts on demand and ends when the queue is empty.
//
// One lock guards the queue, the sounds table and the thread's running state, so that
// "the queue is empty, the thread ends" and "queue a sound, start the thread unless one runs"
// cannot interleave and skip a sound. Each sound is shared with the thread while it plays, so
// replacing the alarms never frees a sound that is playing.
class CAlarmSoundQueue {
public:
    // One alarm's sound: the WAV image read when the alarms were stored, or else its path.
    struct Sound {
        std::filesystem::path path;
        std::vector<std::uint8_t> image;
    };
    using SoundPtr = std::shared_ptr<const Sound>;

    explicit CAlarmSoundQueue(plat::ISoundPlayer& player);
    // Empties the queue, stops the sound that plays and joins the thread.
    ~CAlarmSoundQueue();
    CAlarmSoundQueue(const CAlarmSoundQueue&) = delete;
    CAlarmSoundQueue& operator=(const CAlarmSoundQueue&) = delete;

    // New alarms: one sound per alarm (null: the alarm has none); the queue is emptied. A
    // sound that plays now plays to its end.
    void Reset(std::vector<SoundPtr> sounds);
    // Queues alarm `index` (from 0) unless it is queued already; false when it was.
    bool Enqueue(std::uint32_t index);
    // Queues the alarm and, when `start` is true, starts the thread unless one runs: both
    // under the queue lock.
    bool EnqueueAndStart(std::uint32_t index, bool start);
    // Empties the queue (the sound that plays goes on to its end).
    void Clear();
    // The sound switch: off empties the queue and refuses what is queued after, under the
    // queue's lock, so that an alarm firing on another thread as the switch goes off cannot
    // slip a sound in behind it. On at construction.
    void SetOn(bool on);

    // Alarm numbers from 1 in queue order.
    std::vector<std::uint32_t> Queued() const;
    bool IsThreadRunning() const;
    // Waits until no thread runs (tests, shutdown); false after timeoutMs.
    bool WaitIdle(int timeoutMs) const;

private:
    bool enqueueLocked(std::uint32_t index);
    void clearLocked();
    void startLocked(std::thread& finished);
    void run();
    void play(const Sound& sound);

    plat::ISoundPlayer& player_;
    mutable std::mutex mutex_;
    mutable std::condition_variable idle_;
    std::vector<std::uint32_t> slots_;   // alarm numbers from 1, 0 = empty
    std::vector<SoundPtr> sounds_;
    std::uint64_t generation_ = 0;       // grows whenever the queue is emptied from outside
    bool running_ = false;
    bool stopping_ = false;
    bool on_ = true;
    std::thread thread_;
};
