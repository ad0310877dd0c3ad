#pragma once

// The file types under which the folder memory keeps the last folder of each prompt: the
// open and save prompts, the exports and the command line's folders must name the same one.
namespace folder_types {

inline constexpr const char* kData = "QRD";
inline constexpr const char* kOsc = "OSC";

} // namespace folder_types
