#include "common/CfgTextRoom.h"

#include "common/CfgText.h"

#include "platform/Cp1251.h"
#include "platform/Utf.h"

CfgTextRoom CfgTextRoom::For(const std::string& textUtf8, std::size_t fieldSize)
{
    CfgTextRoom room;
    if (fieldSize < 2)
        return room;
    const std::u16string text = plat::toUtf16(textUtf8);
    bool exact = false;
    const std::string narrow = plat::Cp1251::fromUtf16(text, &exact);
    room.wide = !exact;
    room.length = exact ? narrow.size() : text.size();
    // 8-bit with its terminator; or UTF-16 with a terminator and the form's two-byte mark.
    room.capacity = exact ? fieldSize - 1 : fieldSize / 2 - 1;
    // A terminator inside the text would cut it where it is read back.
    if (text.find(u'\0') != std::u16string::npos)
        room.capacity = 0;
    return room;
}

bool CfgTextRoom::WriteWhole(const std::string& textUtf8, void* field, std::size_t fieldSize)
{
    const bool whole = For(textUtf8, fieldSize).fits();
    WriteCfgUtf8(whole ? textUtf8 : std::string(), field, static_cast<int>(fieldSize));
    return whole;
}
