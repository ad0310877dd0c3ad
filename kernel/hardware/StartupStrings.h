/*
 * Binds names to the numbers of string-table entries, so that code can pick a message by name
 * instead of by a bare number. It holds compile-time constants only: there is no state to set up
 * and no order of calls to keep. The number is the link to the text, so a name can be changed
 * freely with its uses, while a changed number selects another entry.
 */
#pragma once

#include <cstdint>

// String-table entries of the hardware start-up, the device messages and the system control.
namespace startup_ids {

// Being inline, each constant is one entity across the program, so the header can be included in
// many sources without duplicate definitions. The values are distinct, but the compiler does not
// check this: two names given the same number would build and select the same text.
inline constexpr std::uint32_t MODULE_INFO = 9;
inline constexpr std::uint32_t MODULE_INFO_BAD = 10;
inline constexpr std::uint32_t HARDWARE_IO_ERROR = 21;
inline constexpr std::uint32_t LINE_BROKEN = 31;
inline constexpr std::uint32_t LINE_BROKEN_STOPPED = 32;
inline constexpr std::uint32_t REPORT_CLOSE_SESSION = 34;
inline constexpr std::uint32_t HARD_INIT_COMPLETED = 39;
inline constexpr std::uint32_t HARD_INIT_FAILED = 40;
inline constexpr std::uint32_t OFFLINE_MODE = 41;
inline constexpr std::uint32_t ASK_OFFLINE = 42;
inline constexpr std::uint32_t DRIVER_VERSION = 43;
inline constexpr std::uint32_t CONTROLLER_VERSION = 44;
inline constexpr std::uint32_t ASK_POWER_ON = 47;
inline constexpr std::uint32_t DEVICES_FOUND = 56;
inline constexpr std::uint32_t POWER_ON = 57;
inline constexpr std::uint32_t LOGGED_DEVICE = 58;
inline constexpr std::uint32_t CONTROLLER_NAME = 59;
inline constexpr std::uint32_t RELOGIN = 60;
inline constexpr std::uint32_t ACQ_STARTED = 61;
inline constexpr std::uint32_t ACQ_STOPPED = 62;
// These three numbers lie far from their neighbours: the sequence goes from 62 to 29011..29013 and
// resumes at 63. The list is therefore not sorted by value, and a search for a free number has to
// cover all of it.
inline constexpr std::uint32_t HITS_LOST = 29011;
inline constexpr std::uint32_t HITS_NOT_WRITTEN = 29012;
inline constexpr std::uint32_t WAVES_NOT_WRITTEN = 29013;
inline constexpr std::uint32_t ACQ_PAUSED = 63;
inline constexpr std::uint32_t ACQ_CONTINUED = 64;
inline constexpr std::uint32_t OSC_STARTED = 65;
inline constexpr std::uint32_t OSC_STOPPED = 66;
inline constexpr std::uint32_t BOARD_LOADED = 72;
inline constexpr std::uint32_t LOCAL_HARDWARE = 74;
inline constexpr std::uint32_t NETWORK_HARDWARE = 75;
inline constexpr std::uint32_t ENHANCED_NETWORK_HARDWARE = 76;
inline constexpr std::uint32_t DEVICE_TEMPERATURE = 77;
inline constexpr std::uint32_t NET_DRIVER_VERSION = 78;
inline constexpr std::uint32_t CONNECTED_DEVICE = 80;
inline constexpr std::uint32_t CONTROLLER_NEW_NAME = 82;
// The text of this entry includes the stopped measurement, so it suits only a link lost while
// measuring.
inline constexpr std::uint32_t CONNECTION_FAILED = 83;
// The kernel's own text: string 83 without the stopped measurement, for a link lost while
// nothing is measured.
inline constexpr std::uint32_t CONNECTION_LOST = 29413;
inline constexpr std::uint32_t LINE_INVALID = 84;
inline constexpr std::uint32_t NO_CONNECTION = 85;
inline constexpr std::uint32_t LOADING_BOARD = 86;
inline constexpr std::uint32_t NO_LOADING_STATUS = 20008;
inline constexpr std::uint32_t NOT_IMPLEMENTED = 20011;
inline constexpr std::uint32_t NO_DEVICE_STATES = 20015;
inline constexpr std::uint32_t NO_DEVICE_EVENTS = 20016;
inline constexpr std::uint32_t NO_OSC_BUFFER = 20017;
inline constexpr std::uint32_t NO_FILTER_INFO = 20018;
inline constexpr std::uint32_t NO_CONTROLLER_INFO = 20023;
inline constexpr std::uint32_t NO_MODULE_INFO = 20026;
inline constexpr std::uint32_t NO_CHANNELS_FOUND = 20055;
inline constexpr std::uint32_t DATAMAN_WPARAM = 20060;
inline constexpr std::uint32_t NOT_READY_POWER_ON = 20062;
inline constexpr std::uint32_t POWER_ON_FAILED = 20063;
inline constexpr std::uint32_t POWER_OFF_FAILED = 20064;
inline constexpr std::uint32_t POWER_ERROR = 20065;
inline constexpr std::uint32_t MODULE_COMMAND_FAILED = 20066;
// Numbers have gaps, here from 20066 to 20900, so an id cannot be derived by counting on from the
// one before.
inline constexpr std::uint32_t OSC_SIZE_REFUSED = 20900;
inline constexpr std::uint32_t RADIO_ANSWER_REFUSED = 20901;
inline constexpr std::uint32_t RELOADING_FILTERS = 25006;
inline constexpr std::uint32_t PREPARING_TO_WORK = 25048;

} // namespace startup_ids
