#pragma once

#include <cstdint>
#include <span>

// The parameter keys of alarm conditions: what each key is called, which keys may stand
// together in one alarm, which take ranges, and which the parameters dialog offers.
namespace alarm_keys {

inline constexpr std::int32_t AE_EVENT = 59;
inline constexpr std::int32_t LOCATED_EVENT = 60;
inline constexpr std::int32_t CHANNEL = 2;
inline constexpr std::int32_t AMPLITUDE_DB = 5;
inline constexpr std::int32_t LOC_X = 20;
inline constexpr std::int32_t LOC_Z = 22;
inline constexpr std::int32_t PARAM_1 = 1001;
inline constexpr std::int32_t PARAM_3 = 1003;
inline constexpr std::int32_t PARAM_4 = 1004;
inline constexpr std::int32_t ON_SHELF = 56;
inline constexpr std::int32_t NOT_ON_SHELF = 57;
inline constexpr std::int32_t NETWORK_FAILED = 58;
inline constexpr std::int32_t NOTHING = 1000;

// 0 combines with all, 1 a channel or flag, 2 a hit parameter, 3 an averaged parameter,
// 4 a system event.
enum Kind : int { ANY = 0, CHANNEL_KIND = 1, HIT = 2, AVERAGED = 3, SYSTEM_EVENT = 4 };

struct Key {
    std::int32_t key;
    std::uint32_t nameId; // 0: named by the kernel (parametric inputs) or not at all
    int kind;
    bool bounds;
    bool offered;
};

// Every named key in the order of the parameters dialog's first list.
std::span<const Key> Table();
// The key's entry, or null for a key of no entry (kind 0, no bounds).
const Key* Find(std::int32_t key);
int KindOf(std::int32_t key);
bool TakesBounds(std::int32_t key);
// Whether two keys may stand in one alarm.
bool Combine(std::int32_t a, std::int32_t b);
// A system event: recognised by the kernel only as the parameter of condition 1.
bool IsSystemEvent(std::int32_t key);

} // namespace alarm_keys
