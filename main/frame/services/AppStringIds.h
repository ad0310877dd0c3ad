#pragma once

#include <cstdint>

// Identifiers of the main program's string table used by the application object and its
// services (the default configuration's name and the version text are in SorvikStrings.h).
// The kernel's table uses some of the same numbers for other texts.
namespace app_ids {

inline constexpr std::uint32_t FILE_EXISTS_OVERWRITE = 132;
inline constexpr std::uint32_t FILE_IN_USE = 29021;
inline constexpr std::uint32_t EXT_WMF = 114;
inline constexpr std::uint32_t EXT_EMF = 115;
inline constexpr std::uint32_t EXT_CFG = 116;
inline constexpr std::uint32_t EXT_ZVP = 10536;
inline constexpr std::uint32_t EXT_QRD = 10600;
inline constexpr std::uint32_t EXT_ASE = 10605;
inline constexpr std::uint32_t EXT_CRG = 10607;
inline constexpr std::uint32_t EXT_OSC = 10610;
inline constexpr std::uint32_t EXT_FLT = 10622;
inline constexpr std::uint32_t EXT_CLB = 10624;
inline constexpr std::uint32_t EXT_LFG = 10630;
inline constexpr std::uint32_t FILE_NOT_FOUND_IN = 20047;
inline constexpr std::uint32_t LOAD_DEFAULT_QUESTION = 20048;
inline constexpr std::uint32_t ABOUT_CAPTION = 23000;
inline constexpr std::uint32_t ABOUT_RIGHTS = 23002;
inline constexpr std::uint32_t ABOUT_OK = 23003;
inline constexpr std::uint32_t ABOUT_SYSTEM = 23004;
inline constexpr std::uint32_t ABOUT_ADDRESS = 23005;
inline constexpr std::uint32_t ABOUT_PRODUCT = 23006;
inline constexpr std::uint32_t APP_NAME = 57344;

// Texts of this program's own, where the operator would otherwise be left without a sign.
inline constexpr std::uint32_t HELP_MISSING = 29001;
inline constexpr std::uint32_t RECENT_FILE_MISSING = 29002;
inline constexpr std::uint32_t START_FILE_NOT_OPENED = 29003;
// A picture or 3-D model named on the command line that no open window could show.
inline constexpr std::uint32_t PICTURE_NOT_SHOWN = 26100;
inline constexpr std::uint32_t MODEL_NOT_SHOWN = 26101;
inline constexpr std::uint32_t EXPORT_FINISHED = 29004;

} // namespace app_ids
