/*
 * Wraps two optional pointers: a null processing manager yields a null record, a null string table
 * yields empty text.
 */
#include "wave/shell/datawnd/panes/DataWindowContext.h"

#include "platform/StringTable.h"
#include "wave/analysis/CProcMan.h"

const TAG_OSC_FRAME_INFO* DataWindowContext::currentRecord(int file) const
{
    return procMan ? procMan->CurrentRecord(file) : nullptr;
}

std::string DataWindowContext::text(std::uint32_t id) const
{
    return strings ? strings->get(id) : std::string();
}
