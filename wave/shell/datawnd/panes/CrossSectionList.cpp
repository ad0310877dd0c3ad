/*
 * Converts a byte block of back-to-back fixed-size records into section values, and patches one
 * record's position in place without touching its other bytes.
 */
#include "wave/shell/datawnd/panes/CrossSectionList.h"

#include <algorithm>
#include <cstring>

std::vector<CrossSectionList::Section> CrossSectionList::Read(const std::vector<std::uint8_t>& records)
{
    std::vector<Section> out;
    // The bound tests the record's end, so 200 bytes give two sections and the last 16 bytes stay
    // unread.
    for (std::size_t at = 0; at + RecordSize <= records.size(); at += RecordSize) {
        Section s;
        std::memcpy(&s.kind, records.data() + at, 4);
        std::memcpy(&s.position, records.data() + at + 4, 4);
        std::memcpy(&s.colour, records.data() + at + 8, 4);
        out.push_back(s);
    }
    return out;
}

bool CrossSectionList::SetPosition(std::vector<std::uint8_t>& records, std::size_t index, std::int32_t position)
{
    if (index >= records.size() / RecordSize)
        return false;
    position = std::clamp(position, MinPosition, MaxPosition);
    std::memcpy(records.data() + index * RecordSize + 4, &position, 4);
    return true;
}
