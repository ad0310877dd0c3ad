/*
 * Maps type 2 and types 3 to 5 to their names; others take the default.
 */
#include "main/frame/services/SystemName.h"

std::string SystemName(std::uint16_t systemType)
{
    switch (systemType) {
    case 2: return "Orvane Zelto (Halvo)";
    case 3:
    case 4:
    case 5: return "Orvane Zelto (Trevo)";
    default: return "Orvane Zelto (Vesk)";
    }
}
