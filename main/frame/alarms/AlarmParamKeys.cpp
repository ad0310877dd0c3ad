/*
 * Answers questions about alarm parameter keys from one constant table. Find scans it for a key's
 * entry; KindOf and TakesBounds read one field of that entry and supply a default when there is
 * none, while Combine and IsSystemEvent judge by the kind alone. No state changes here, so the
 * calls need no particular order.
 */
#include "main/frame/alarms/AlarmParamKeys.h"

#include <algorithm>

namespace alarm_keys {

namespace {

// Fields in order: key, nameId, kind, bounds, offered. The rows stand in display order and are not
// sorted by key (59 and 60 come first), so a lookup cannot use a binary search.
constexpr Key kTable[] = {
    {59, 21112, HIT, false, true},
    {60, 21113, HIT, false, true},
    {2, 21083, CHANNEL_KIND, true, true},
    {3, 21001, HIT, true, true},
    {5, 21002, HIT, true, true},
    {10, 21016, HIT, true, true},
    {11, 21017, HIT, true, true},
    {13, 21014, HIT, true, true},
    {14, 21024, HIT, true, true},
    {15, 21012, HIT, true, true},
    {16, 21086, HIT, true, true},
    {17, 21100, HIT, false, true},
    {18, 21101, HIT, false, true},
    {19, 21102, HIT, false, true},
    {20, 21095, HIT, true, true},
    {21, 21096, HIT, true, true},
    {22, 21097, HIT, true, true},
    {23, 21098, HIT, true, true},
    {27, 21020, AVERAGED, true, true},
    {28, 21023, AVERAGED, true, true},
    {29, 21026, AVERAGED, true, true},
    {30, 21045, AVERAGED, true, true},
    {31, 21046, AVERAGED, true, true},
    {32, 21047, AVERAGED, true, true},
    {33, 21048, AVERAGED, true, true},
    {1001, 0, AVERAGED, true, true},
    {1002, 0, AVERAGED, true, true},
    {1003, 0, AVERAGED, true, true},
    {1004, 0, ANY, true, false},
    {34, 21049, SYSTEM_EVENT, false, true},
    {35, 21051, SYSTEM_EVENT, false, true},
    {36, 21052, SYSTEM_EVENT, false, true},
    {37, 21053, SYSTEM_EVENT, false, true},
    {38, 21054, SYSTEM_EVENT, false, true},
    {39, 21056, SYSTEM_EVENT, false, true},
    {40, 21057, SYSTEM_EVENT, false, true},
    {41, 21058, SYSTEM_EVENT, false, true},
    {42, 21064, SYSTEM_EVENT, false, true},
    {43, 21065, SYSTEM_EVENT, false, true},
    {44, 21066, SYSTEM_EVENT, false, true},
    {45, 21067, SYSTEM_EVENT, false, true},
    {46, 21070, SYSTEM_EVENT, false, true},
    {47, 21071, SYSTEM_EVENT, false, true},
    {48, 21059, SYSTEM_EVENT, false, false},
    {49, 21060, SYSTEM_EVENT, false, false},
    {50, 21061, SYSTEM_EVENT, false, false},
    {51, 21062, SYSTEM_EVENT, false, false},
    {52, 21063, SYSTEM_EVENT, false, false},
    {54, 21072, SYSTEM_EVENT, false, false},
    {55, 21073, SYSTEM_EVENT, false, false},
    {56, 21074, CHANNEL_KIND, false, false},
    {57, 21075, CHANNEL_KIND, false, false},
    {58, 21076, HIT, false, true},
    {1000, 21000, ANY, false, true},
};

} // namespace

std::span<const Key> Table()
{
    return kTable;
}

const Key* Find(std::int32_t key)
{
    const auto table = Table();
    const auto it = std::find_if(table.begin(), table.end(), [key](const Key& k) { return k.key == key; });
    // The pointer leads into the static table, so it stays valid for the whole run.
    return it == table.end() ? nullptr : &*it;
}

int KindOf(std::int32_t key)
{
    const Key* k = Find(key);
    // A key without an entry, such as 53, counts as ANY and therefore combines with the others.
    return k ? k->kind : ANY;
}

bool TakesBounds(std::int32_t key)
{
    const Key* k = Find(key);
    return k && k->bounds;
}

bool Combine(std::int32_t a, std::int32_t b)
{
    const int ka = KindOf(a), kb = KindOf(b);
    // ANY is tested first so that 1000 passes even beside a system event: 34 with 1000 gives true,
    // 34 with 35 gives false.
    if (ka == ANY || kb == ANY)
        return true;
    if (ka == SYSTEM_EVENT || kb == SYSTEM_EVENT)
        return false;
    // 5 (HIT) with 27 (AVERAGED) is refused in either order; 2 (CHANNEL_KIND) goes with both.
    return !((ka == HIT && kb == AVERAGED) || (ka == AVERAGED && kb == HIT));
}

bool IsSystemEvent(std::int32_t key)
{
    return KindOf(key) == SYSTEM_EVENT;
}

} // namespace alarm_keys
