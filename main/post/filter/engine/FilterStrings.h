#pragma once

#include <cstdint>

// Texts of the main program's string table that the data-file filter, its view and the
// joiner show.
namespace post_ids {

inline constexpr std::uint32_t LOAD_RESULT = 10002;           // "Do you want to load result file?"
inline constexpr std::uint32_t INCORRECT_RANGE = 10001;
inline constexpr std::uint32_t CHOOSE_PARAMETERS = 10018;
inline constexpr std::uint32_t UNSAVED_DATA = 145;
inline constexpr std::uint32_t CHANGES_NOT_SAVED = 147;
inline constexpr std::uint32_t TERMINATE = 178;
inline constexpr std::uint32_t NO_SENSORS = 160;
inline constexpr std::uint32_t INVALID_CHANNEL_LIST = 134;
inline constexpr std::uint32_t DATA_FILTER = 10602;            // "Orvane data (*.qrd, *.dat)|..."
inline constexpr std::uint32_t DATA_SAVE_FILTER = 10601;       // "Orvane data (*.qrd)|..."
inline constexpr std::uint32_t DATA_EXTENSION = 10600;         // "qrd"
inline constexpr std::uint32_t OSC_FILTER = 10611;
inline constexpr std::uint32_t OSC_EXTENSION = 10610;          // "osc"
inline constexpr std::uint32_t BAD_DATE = 20211;
inline constexpr std::uint32_t LOADING_EVENTS = 20213;
inline constexpr std::uint32_t READING_HEADERS = 20214;
inline constexpr std::uint32_t OPENING_FILE = 20215;
inline constexpr std::uint32_t LOADING_CAPTION = 20216;
inline constexpr std::uint32_t WRITING_EVENTS = 20217;
inline constexpr std::uint32_t SAVING_CAPTION = 20218;
// "Failed allocate claster buffer", "Failed allocate time events buffer": allocation labels.
inline constexpr const char* CLUSTER_BUFFER_LABEL = "Failed allocate claster buffer";
inline constexpr const char* TIME_EVENTS_LABEL = "Failed allocate time events buffer";
// Texts of our own.
inline constexpr std::uint32_t DAMAGED_STREAM = 23590;        // the record stream breaks off
inline constexpr std::uint32_t BATCH_RESULT = 23591;          // what a run without a window did
inline constexpr std::uint32_t BATCH_WAVES = 23592;
inline constexpr std::uint32_t BATCH_NO_SET = 23593;          // the filters file holds no set
inline constexpr std::uint32_t RAISE_LENGTH = 23594;          // the pack length below the smallest
// Why the joiner's OK stays disabled.
inline constexpr std::uint32_t JOIN_NO_RESULT = 23595;
inline constexpr std::uint32_t JOIN_TWO_DATA_FILES = 23596;
inline constexpr std::uint32_t JOIN_NAME_DATA = 23597;
inline constexpr std::uint32_t JOIN_TWO_OSC_FILES = 23598;
inline constexpr std::uint32_t JOIN_NAME_OSC = 23599;
inline constexpr std::uint32_t JOIN_NO_WAVES_LISTED = 23600;
inline constexpr std::uint32_t JOIN_WAVES_NOT_FOUND = 23601;

} // namespace post_ids
