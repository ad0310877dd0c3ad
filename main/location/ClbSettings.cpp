/*
 * Fills and reads a 776-byte settings record by byte offset, with no named fields. The defaults
 * start as an all-zero record, over which two offset/value tables, one of integers and one of
 * floats, are copied word by word. Words go in and out through memcpy, so they need no alignment
 * and keep the machine's own byte order.
 */
#include "main/location/ClbSettings.h"

#include <cstring>

namespace {

// Neither helper checks the offset: it must be at most 772, so that four bytes still fit.
void PutInt(ClbSettings& s, std::size_t offset, std::int32_t v) { std::memcpy(s.data() + offset, &v, 4); }
void PutFloat(ClbSettings& s, std::size_t offset, float v) { std::memcpy(s.data() + offset, &v, 4); }

} // namespace

std::int32_t ClbWord(const ClbSettings& s, std::size_t offset)
{
    std::int32_t v = 0;
    // Offset 772 reads the last whole word, while 773 already yields 0, which looks the same as a
    // stored zero.
    if (offset + 4 <= s.size())
        std::memcpy(&v, s.data() + offset, 4);
    return v;
}

ClbSettings MakeDefaultClbSettings()
{
    ClbSettings s{};
    struct IntWord {
        std::size_t offset;
        std::int32_t value;
    };
    struct FloatWord {
        std::size_t offset;
        float value;
    };
    static constexpr IntWord ints[] = {
        {0, 1000},  {4, 2800},  {32, 1},   {40, 1},   {116, 1},  {120, 60},  {124, 30},  {128, 20},
        {132, 15},  {136, 1},   {140, 1},  {144, 1},  {148, 1},  {152, 1},   {160, 1},   {168, 1},
        {244, 1},   {248, 1},   {256, 1},  {264, 1},  {348, 1},  {352, 1},   {356, 12},  {360, 40},
        {436, 1},   {440, 2},   {448, 60}, {452, 4},  {456, 26}, {464, 40},  {476, 1},   {480, 1},
        {536, 250}, {544, 1000}, {552, 1000}, {560, 1000}, {568, 500}, {576, 200}, {584, 200},
        {632, 1},   {636, 10},  {640, 1},  {644, 7},  {648, 1},  {652, 1},   {660, 1},   {672, 75},
        {712, 5},
    };
    static constexpr FloatWord floats[] = {
        {156, 20.0f}, {164, 30.0f}, {172, 6.0f}, {200, 23.0f}, {204, 100.0f}, {208, 50.0f},
        {252, 0.5f},  {260, 3.0f},  {268, 2.0f}, {296, 1.0f},  {300, 6.0f},   {304, 10.0f},
        {540, 0.2f},  {548, 0.7f},  {556, 0.7f}, {564, 0.7f},  {572, 0.5f},   {580, 0.2f},
        {588, 0.2f},  {592, 0.2f},
    };
    // The tables share no offset, so neither loop overwrites the other's words.
    for (const IntWord& w : ints)
        PutInt(s, w.offset, w.value);
    for (const FloatWord& w : floats)
        PutFloat(s, w.offset, w.value);
    return s;
}
