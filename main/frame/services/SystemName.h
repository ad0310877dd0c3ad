#pragma once

#include <cstdint>
#include <string>

// The name of the acquisition system by the kernel's system type, as the main window's title
// and printed sheets show it.
std::string SystemName(std::uint16_t systemType);
