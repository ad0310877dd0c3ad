/*
 * Keeps the alarm list and tests it against hits, commands and the ends of averaging intervals,
 * sending pictures and markers and queueing sounds for the alarms that hold. H_UpdateAlarmStorage
 * prepares a complete new set and swaps it in; each test works on a shared snapshot, so a set
 * replaced in the middle of a test stays alive until that test is done. Hits and commands act
 * through fire(), while OnCycleEnd sends for itself because its markers depend on a latch that
 * lasts from one interval to the next. Markers go out only while the system runs.
 */
#include "kernel/alarms/CAlarmStorage.h"

#include "common/CfgText.h"
#include "common/RoundToInt.h"
#include "kernel/acquisition/ConditionTest.h"
#include "kernel/alarms/AlarmStrings.h"
#include "kernel/alarms/IAlarmIntervalValues.h"
#include "kernel/alarms/IAlarmNotify.h"
#include "platform/BinaryFile.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"
#include "platform/WavFile.h"

#include <new>
#include <utility>
#include <system_error>

namespace {

constexpr int kRunning = 1;

bool IsLocationType(std::int32_t type)
{
    return (type >= ConditionTest::LOC_X && type <= ConditionTest::LOC_AMPLITUDE) ||
           type == ConditionTest::LOCATED_HIT;
}

std::filesystem::path SoundPath(const TAG_ALARM& alarm)
{
    return std::filesystem::path(plat::toUtf8(ReadCfgText(alarm.soundFile, sizeof alarm.soundFile)));
}

// The error_code overload makes an unreachable path answer false instead of throwing in the middle
// of firing an alarm.
bool FileExists(const std::filesystem::path& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

CAlarmStorage::CAlarmStorage(IAlarmNotify& notify, const IHitConversions& conversions, plat::ISoundPlayer& player,
                             const plat::StringTable& strings)
    : notify_(notify), conversions_(conversions), strings_(strings), queue_(player),
      set_(std::make_shared<AlarmSet>())
{
}

CAlarmStorage::~CAlarmStorage() = default;

// The lock covers only the copy of the pointer. Callers must take one snapshot and keep it for the
// whole operation, because two calls may return different sets and an index from one need not fit
// the other.
CAlarmStorage::SetPtr CAlarmStorage::snapshot() const
{
    std::lock_guard lock(setMutex_);
    return set_;
}

int CAlarmStorage::Count() const { return static_cast<int>(snapshot()->alarms.size()); }

bool CAlarmStorage::GetAlarm(std::uint32_t k, TAG_ALARM* out) const
{
    const SetPtr set = snapshot();
    if (k >= set->alarms.size() || out == nullptr)
        return false;
    *out = set->alarms[k];
    // The stored alarm's own latch word is zeroed at storing and not updated afterwards; the live
    // value is in the set's latches and is put into the caller's copy here.
    out->markerLatch = set->latches[k];
    return true;
}

bool CAlarmStorage::IsCommandType(std::int32_t type)
{
    return (type >= 34 && type <= 52) || type == 54 || type == 55 || type == 58;
}

// ---- storing the alarms -------------------------------------------------------------------

std::shared_ptr<const CAlarmSoundQueue::Sound> CAlarmStorage::loadSound(const std::filesystem::path& path,
                                                                        std::uint32_t number)
{
    // Each failure below logs a message and returns the sound with its path alone, and the queue
    // then plays from the path. The image is filled in only after a full read and a passed format
    // check, so a partial image never reaches the player.
    auto sound = std::make_shared<CAlarmSoundQueue::Sound>();
    sound->path = path;
    const std::string shown = plat::toUtf8(path.u16string());
    BinaryFile file;
    std::uint64_t length = 0;
    try {
        file.open(path, BinaryFile::Mode::Read);
        length = file.length();
    } catch (const FileError&) {
        notify_.Log(plat::format(strings_.get(ids::ALARM_WAVE_OPEN_FAILED), shown, static_cast<int>(number)));
        return sound;
    }
    // The limit is tested before anything is allocated, so a huge file costs no memory; it is
    // reported with the same text as a failed allocation.
    if (length > kMaxSoundCopy) {
        notify_.Log(plat::format(strings_.get(ids::ALARM_WAVE_ALLOC_FAILED), length));
        return sound;
    }
    std::vector<std::uint8_t> image;
    try {
        image.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        notify_.Log(plat::format(strings_.get(ids::ALARM_WAVE_ALLOC_FAILED), length));
        return sound;
    }
    std::size_t got = 0;
    try {
        got = file.read(image.data(), image.size());
    } catch (const FileError&) {
        // A read that throws counts as zero bytes, so it meets a short read in the one test below.
        got = 0;
    }
    if (got < image.size()) {
        notify_.Log(plat::format(strings_.get(ids::ALARM_WAVE_READ_FAILED), length, shown));
        return sound;
    }
    // Only a sound the player can take is kept; anything else is not a wave file to us.
    if (plat::WavFile::check(image) != plat::WavFile::Error::None) {
        notify_.Log(plat::format(strings_.get(ids::ALARM_WAVE_OPEN_FAILED), shown, static_cast<int>(number)));
        return sound;
    }
    sound->image = std::move(image);
    return sound;
}

int CAlarmStorage::H_UpdateAlarmStorage(int count, const TAG_ALARM* alarms)
{
    // The new set always replaces the old one. A count of 0 or less, or a null list, stores no
    // alarms and returns 1; running out of memory for the list also leaves no alarms, but returns
    // 0.
    auto set = std::make_shared<AlarmSet>();
    std::vector<CAlarmSoundQueue::SoundPtr> sounds;
    int result = 1;
    if (count > 0 && alarms != nullptr) {
        const auto n = static_cast<std::size_t>(count);
        try {
            set->alarms.assign(alarms, alarms + n);
            set->paths.resize(n);
            set->latches.assign(n, 0);
            sounds.resize(n);
        } catch (const std::bad_alloc&) {
            notify_.MemFailed(strings_.get(ids::ALARMS_ALLOC_FAILED), n * sizeof(TAG_ALARM));
            set = std::make_shared<AlarmSet>();
            sounds.clear();
            result = 0;
        }
        for (std::size_t k = 0; k < set->alarms.size(); ++k) {
            TAG_ALARM& alarm = set->alarms[k];
            // The kernel's own words of its copy.
            alarm.kernelSound = 0;
            alarm.markerLatch = 0;
            set->paths[k] = SoundPath(alarm);
            if (alarm.playSound != 0)
                sounds[k] = loadSound(set->paths[k], static_cast<std::uint32_t>(k + 1));
        }
    }
    {
        // The sound files have been read by now, so tests on other threads wait only for the
        // pointer swap and not for the disk.
        std::lock_guard lock(setMutex_);
        set_ = std::move(set);
    }
    // Queued numbers are positions in the old list, so the queue is emptied and given the new
    // sounds along with the new alarms.
    queue_.Reset(std::move(sounds));
    return result;
}

// ---- firing ---------------------------------------------------------------------------------

void CAlarmStorage::queueSound(const AlarmSet& set, std::uint32_t k)
{
    const TAG_ALARM& alarm = set.alarms[k];
    // A sound is queued only while sounds are on and for an alarm that plays one, so that
    // switching the sound on later never replays what fired while it was off.
    if (!soundOn_.load() || alarm.playSound == 0)
        return;
    // The alarm is queued even when its file is missing. The missing file only keeps this call
    // from starting the thread; a thread already running, or started by another alarm, still works
    // through the entry.
    queue_.EnqueueAndStart(k, FileExists(set.paths[k]));
}

// Sends the picture, then the marker, then queues the sound. The picture depends only on the alarm
// having one, so it goes out even when the caller withholds the marker because the system is not
// running.
void CAlarmStorage::fire(const AlarmSet& set, std::uint32_t k, const std::vector<std::uint32_t>& items, bool marker)
{
    const TAG_ALARM& alarm = set.alarms[k];
    if (alarm.picture != 0) {
        const std::vector<std::uint32_t> picture{alarm.picture};
        notify_.N_SendLDPicture(k, &picture);
    }
    if (marker)
        notify_.N_SendAlarmMarker(k, &items);
    queueSound(set, k);
}

// Returns the outcome of the last enabled alarm, not whether one fired: if the first of two alarms
// holds and the second does not, the result is 0. Callers that need to know about each alarm must
// rely on the notifications.
int CAlarmStorage::H_AlarmProcessing(const TAG_EV_DATA_OUT& hit, int locationSwitch)
{
    const SetPtr set = snapshot();
    int last = 0;
    // Every hit is tested on every alarm: the items' buffer is the thread's own and keeps its
    // capacity from hit to hit, so a test allocates nothing. A call nested inside a
    // notification finds it taken and starts an empty one.
    thread_local std::vector<std::uint32_t> spare;
    std::vector<std::uint32_t> items = std::move(spare);
    for (std::uint32_t k = 0; k < set->alarms.size(); ++k) {
        const TAG_ALARM& alarm = set->alarms[k];
        if (alarm.enabled == 0)
            continue;
        // The items belong to one alarm's marker, so they are cleared before each alarm; the
        // capacity stays.
        items.clear();
        bool locationAlarm = false;
        auto test = [&](int i) {
            const TAG_ALARM_COND& cond = alarm.cond[i];
            if (IsLocationType(cond.key))
                locationAlarm = true;
            const auto r = ConditionTest::TestHit(cond, hit, locationSwitch != 0, conversions_);
            if (r.holds)
                ConditionTest::AppendItems(items, cond.key, r.itemValue);
            return ConditionTest::ToOutcome(r.holds);
        };
        const bool result = ConditionTest::Combine(alarm.cond, alarm.link, test, false);
        last = result ? 1 : 0;
        // With the location switch on, an alarm fires only if a location condition was among those
        // tested. Alarms on plain hit values therefore fire from calls with the switch at 0 and
        // are not repeated here, although their outcome still counts for the return value.
        if (!result || (locationSwitch != 0 && !locationAlarm))
            continue;
        fire(*set, k, items, alarm.sendMarker != 0 && notify_.GetSystemState() == kRunning);
    }
    spare = std::move(items);
    return last;
}

int CAlarmStorage::H_CommandProcessing(int command)
{
    const SetPtr set = snapshot();
    int matched = 0;
    for (std::uint32_t k = 0; k < set->alarms.size(); ++k) {
        const TAG_ALARM& alarm = set->alarms[k];
        // Only the first condition row can bind an alarm to a command; the other rows and the
        // links play no part. Both key tests are needed: for command 53, which is not a command
        // type, nothing matches even if a first row holds key 53.
        const TAG_ALARM_COND& first = alarm.cond[0];
        // A row that is not in use keeps no event, whatever key it still holds.
        if (alarm.enabled == 0 || first.enabled == 0 || !IsCommandType(first.key) || first.key != command)
            continue;
        matched = 1;
        std::vector<std::uint32_t> items;
        ConditionTest::AppendItems(items, command, 0);
        fire(*set, k, items, alarm.sendMarker != 0 && notify_.GetSystemState() == kRunning);
    }
    return matched;
}

void CAlarmStorage::H_SetSound(int on)
{
    // This flag lets queueSound return before it touches the file system; the queue's own switch
    // then empties what is waiting.
    soundOn_ = on != 0;
    queue_.SetOn(on != 0);
}

// ---- the interval test ------------------------------------------------------------------------

bool CAlarmStorage::intervalCondition(const TAG_ALARM_COND& cond, std::uint32_t ch, const IAlarmIntervalValues& v,
                                      std::vector<std::uint32_t>& items) const
{
    // Most keys only fetch a value, which the shared range test at the end judges. The two
    // loading-level keys settle the outcome from the flag word themselves and skip that test. A
    // key not handled here makes the condition fail.
    double value = 0;
    std::int32_t item = 0;
    bool holds = false;
    switch (cond.key) {
    case IV_CHANNEL:
        // Channels count from 0 in the code and from 1 in the conditions, so channel 0 is tested
        // as 1.
        value = ch + 1.0;
        break;
    case IV_EVENTS:
        value = v.Events(ch);
        break;
    case IV_TOTAL_EVENTS:
        value = v.TotalEvents();
        break;
    case IV_NOISE_DB:
        value = v.NoiseDb(ch);
        break;
    case IV_ACTIVE_INTERVALS:
        value = v.ActiveIntervals(ch);
        break;
    case IV_ENERGY:
        value = v.Energy(ch);
        break;
    case IV_TIG:
        value = v.TigSum(ch);
        break;
    case IV_RATE:
        value = v.Rate(ch);
        break;
    case ConditionTest::LEVEL_NOT_FIXED:
        holds = (v.FlagWord() & ConditionTest::kLevelFixedBit) == 0;
        item = 1;
        break;
    case ConditionTest::LEVEL_FIXED:
        holds = (v.FlagWord() & ConditionTest::kLevelFixedBit) != 0;
        break;
    default:
        if (cond.key >= IV_PARAM_1 && cond.key <= IV_PARAM_3) {
            // Range 3's bounds name the channels the input is watched on.
            const double number = ch + 1.0;
            // A bound of 0 leaves its side open: 3 and 5 watch channels 3 to 5, while 3 and 0
            // watch channel 3 and all above it.
            if ((cond.low[2] != 0 && number < cond.low[2]) || (cond.high[2] != 0 && number > cond.high[2]))
                return false;
            value = v.Parametric(ch, cond.key - IV_PARAM_1);
            break;
        }
        return false;
    }
    if (cond.key != ConditionTest::LEVEL_NOT_FIXED && cond.key != ConditionTest::LEVEL_FIXED) {
        holds = ConditionTest::InRanges(cond, value);
        item = RoundToInt(value);
    }
    if (holds)
        ConditionTest::AppendItems(items, cond.key, item);
    return holds;
}

// Each enabled alarm fires at most once per interval, for the lowest channel on which its
// conditions hold; the channel loop ends there. Picture and sound go out again in each interval
// that fires, whereas the marker is sent only for the first of an unbroken run.
void CAlarmStorage::OnCycleEnd(const IAlarmIntervalValues& values)
{
    if (notify_.GetSystemState() != kRunning)
        return;
    const SetPtr set = snapshot();
    const std::uint32_t channels = values.ChannelCount();
    for (std::uint32_t k = 0; k < set->alarms.size(); ++k) {
        const TAG_ALARM& alarm = set->alarms[k];
        if (alarm.enabled == 0)
            continue;
        bool continuous = false;
        bool loadEvents = false;
        for (const TAG_ALARM_COND& cond : alarm.cond) {
            if (cond.enabled == 0)
                continue;
            continuous = continuous || cond.key == IV_ACTIVE_INTERVALS;
            // Keys 54 and 55 are command types. An enabled condition with one of them, or with the
            // active-interval count, keeps the marker from being sent here, but not the picture or
            // the sound.
            loadEvents = loadEvents || cond.key == 54 || cond.key == 55;
        }
        const auto links = ConditionTest::EffectiveLinks(alarm.cond, alarm.link);
        bool fired = false;
        for (std::uint32_t ch = 0; ch < channels && !fired; ++ch) {
            // A fresh list for each channel keeps values from a channel that failed out of the
            // marker of the one that fires.
            std::vector<std::uint32_t> items;
            auto test = [&](int i) {
                const TAG_ALARM_COND& cond = alarm.cond[i];
                // A channel choice joined by OR would make every channel fire: it is left out.
                if (cond.key == IV_CHANNEL && links[i] != 0)
                    return ConditionTest::Outcome::Skip;
                return ConditionTest::ToOutcome(intervalCondition(cond, ch, values, items));
            };
            if (!ConditionTest::Combine(alarm.cond, alarm.link, test, false))
                continue;
            fired = true;
            if (alarm.picture != 0) {
                const std::vector<std::uint32_t> picture{alarm.picture};
                notify_.N_SendLDPicture(k, &picture);
            }
            std::uint8_t& latch = set->latches[k];
            // If an alarm holds in two intervals, misses one and holds again, the latch goes 0 to
            // 1 with a marker, stays 1 without one, drops to 0, and the fourth interval sends a
            // marker again. The state is read anew because it may have changed since the check at
            // the top.
            if (alarm.sendMarker != 0 && notify_.GetSystemState() == kRunning) {
                if (latch == 0 && !continuous && !loadEvents)
                    notify_.N_SendAlarmMarker(k, &items);
                latch = 1;
            } else {
                // No marker could go out, so the next firing that may send one counts as the
                // first.
                latch = 0;
            }
            // Firing in interval after interval does not pile up sounds, since the queue refuses
            // an alarm that is still waiting or playing.
            queueSound(*set, k);
        }
        // An interval in which no channel holds ends the run and rearms the marker.
        if (!fired)
            set->latches[k] = 0;
    }
}
