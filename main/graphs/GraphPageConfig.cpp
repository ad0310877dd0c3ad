/*
 * Translates between show commands and the byte kept in page records.
 */
#include "main/graphs/GraphPageConfig.h"

std::uint8_t ShowByteOf(int showCmd)
{
    switch (showCmd) {
    case show_cmd::HIDE: return 3;
    case show_cmd::MAXIMIZED: return 2;
    case show_cmd::MINIMIZED:
    case show_cmd::MINIMIZE:
    case show_cmd::MIN_NOACTIVE: return 1;
    default: return 0;
    }
}

// Not an exact inverse: MINIMIZED (2) is stored as 1 and returns as MINIMIZE (6).
int ShowCmdOf(std::uint8_t showByte, bool minimizeAllowed)
{
    switch (showByte) {
    case 1: return minimizeAllowed ? show_cmd::MINIMIZE : show_cmd::NORMAL;
    case 2: return show_cmd::MAXIMIZED;
    case 3: return show_cmd::HIDE;
    default: return show_cmd::NORMAL;
    }
}
