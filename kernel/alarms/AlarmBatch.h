#pragma once

#include <cstdint>

// Pictures and alarm markers that fired while the data thread decoded one block of records
// reach the main frame in one send: the send of an alarm marker (code 19) whose alarm number
// is kAlarmBatch, a number no alarm list can reach. Its block's items are the notifications,
// in the order they fired, each as its code (19 or 20) followed by its own block (alarm,
// number of block words, items).
namespace alarm_batch {

inline constexpr std::uint32_t kAlarmBatch = 0xFFFFFFFFu;
inline constexpr std::uint32_t kMarkerCode = 19;
inline constexpr std::uint32_t kPictureCode = 20;

} // namespace alarm_batch
