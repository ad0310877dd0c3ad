#pragma once

#include "common/TagAlarm.h"
#include "common/TagEvDataOut.h"
#include "kernel/alarms/CAlarmSoundQueue.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

class IAlarmIntervalValues;
class IAlarmNotify;
class IHitConversions;

namespace plat {
class ISoundPlayer;
class StringTable;
}

// The kernel's alarm storage: a copy of the main program's alarms, checked against every hit
// and, at the end of every averaging interval, against every channel's interval values. A
// firing alarm asks the main frame for its location picture and an alarm marker, and queues
// its sound.
//
// The hit and interval tests run on the data thread, H_UpdateAlarmStorage, H_CommandProcessing
// and H_SetSound on the user-interface thread. Each test works on the alarm set it found at its
// start, so new alarms handed over meanwhile never pull the set from under it.
class CAlarmStorage {
public:
    // Interval-test condition types.
    enum IntervalType : std::int32_t {
        IV_CHANNEL = 2,
        IV_EVENTS = 27,
        IV_TOTAL_EVENTS = 28,
        IV_NOISE_DB = 29,
        IV_ACTIVE_INTERVALS = 30,
        IV_ENERGY = 31,
        IV_TIG = 32,
        IV_RATE = 33,
        IV_PARAM_1 = 1001,
        IV_PARAM_3 = 1003,
    };
    // A WAV file larger than this is not copied into memory (it is played from its path).
    static constexpr std::uint64_t kMaxSoundCopy = 16ull * 1024 * 1024;

    CAlarmStorage(IAlarmNotify& notify, const IHitConversions& conversions, plat::ISoundPlayer& player,
                  const plat::StringTable& strings);
    ~CAlarmStorage();

    // Replaces the alarms with a copy of `count` records; 1, or 0 when the copy could not be
    // made (no alarms then).
    int H_UpdateAlarmStorage(int count, const TAG_ALARM* alarms);
    // Tests a hit against every enabled alarm: the combined result of the last enabled one.
    int H_AlarmProcessing(const TAG_EV_DATA_OUT& hit, int locationSwitch);
    // Fires every enabled alarm whose first condition is the system event `command`.
    int H_CommandProcessing(int command);
    // The sound switch (off after construction); switching off empties the queue.
    void H_SetSound(int on);
    bool IsSoundOn() const { return soundOn_.load(); }
    // The interval test at the end of an averaging cycle (only while the system runs).
    void OnCycleEnd(const IAlarmIntervalValues& values);

    int Count() const;
    // A copy of alarm k as stored (kernel-owned bytes included); false beyond the count.
    bool GetAlarm(std::uint32_t k, TAG_ALARM* out) const;
    CAlarmSoundQueue& Sounds() { return queue_; }

    // Whether a system event type may fire a command alarm.
    static bool IsCommandType(std::int32_t type);

private:
    struct AlarmSet {
        std::vector<TAG_ALARM> alarms;
        std::vector<std::filesystem::path> paths;       // sound file of each alarm
        mutable std::vector<std::uint8_t> latches;      // marker latch, data thread only
    };
    using SetPtr = std::shared_ptr<const AlarmSet>;

    SetPtr snapshot() const;
    std::shared_ptr<const CAlarmSoundQueue::Sound> loadSound(const std::filesystem::path& path,
                                                             std::uint32_t number);
    // Picture, marker (when `marker`), then the sound.
    void fire(const AlarmSet& set, std::uint32_t k, const std::vector<std::uint32_t>& items, bool marker);
    void queueSound(const AlarmSet& set, std::uint32_t k);
    bool intervalCondition(const TAG_ALARM_COND& cond, std::uint32_t channel, const IAlarmIntervalValues& values,
                           std::vector<std::uint32_t>& items) const;

    IAlarmNotify& notify_;
    const IHitConversions& conversions_;
    const plat::StringTable& strings_;
    CAlarmSoundQueue queue_;
    mutable std::mutex setMutex_;
    SetPtr set_;
    std::atomic<bool> soundOn_{false};
};
