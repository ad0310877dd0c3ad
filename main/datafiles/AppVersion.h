#pragma once

#include <cstdint>
#include <string_view>

// The program's version number from its version text ("Version 5.04"): after the first blank,
// the first character is the major number, the third and fourth the minor number, and a fifth
// a suffix letter; suffix << 24 | minor << 16 | major << 8. The location configurations store
// it.
std::uint32_t AppVersionNumber(std::string_view versionText);
