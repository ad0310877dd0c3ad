#pragma once

#include <cstdint>

// Texts of the main program's string table that the criteria's dialogs and windows show.
namespace criteria_ids {

// The amplitude criterion's dialog. Its captions sit apart from the location options' texts,
// which took the neighbouring numbers first.
inline constexpr std::uint32_t AMP_CAPTION = 25636;            // "Amplitude criterion setup"
inline constexpr std::uint32_t AMP_OK = 25637;
inline constexpr std::uint32_t AMP_CANCEL = 25638;
inline constexpr std::uint32_t AMP_SHOW_RESULTS = 25639;
inline constexpr std::uint32_t AMP_SELECTION = 25640;
inline constexpr std::uint32_t AMP_AUTOMATIC = 25641;
inline constexpr std::uint32_t AMP_MANUAL = 25642;
inline constexpr std::uint32_t AMP_OBJECT = 25643;
inline constexpr std::uint32_t AMP_MATERIAL = 25644;
inline constexpr std::uint32_t AMP_OBJECT_TYPE = 25645;
inline constexpr std::uint32_t AMP_VARIANT = 25646;
inline constexpr std::uint32_t AMP_LOCATION_AMPLITUDE = 25647;
inline constexpr std::uint32_t AMP_EN = 25648;
inline constexpr std::uint32_t AMP_A1 = 25649;
inline constexpr std::uint32_t AMP_A_CRITICAL = 20131;
inline constexpr std::uint32_t AMP_N_UPPER = 20132;
inline constexpr std::uint32_t AMP_N_LOWER = 20133;
inline constexpr std::uint32_t AMP_A2 = 20134;
inline constexpr std::uint32_t AMP_N1 = 20135;
inline constexpr std::uint32_t AMP_N2 = 20136;

} // namespace criteria_ids
