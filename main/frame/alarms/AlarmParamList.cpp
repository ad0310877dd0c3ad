/*
 * Turns alarm parameter keys into display names, as a whole list or one key at a time. Both paths
 * share Listed, which decides whether a key is present, and take parametric names from the kernel
 * through NameOf and the rest from the string table, so a single name agrees with the list.
 */
#include "main/frame/alarms/AlarmParamList.h"

#include "main/frame/alarms/AlarmParamKeys.h"
#include "main/frame/alarms/IAlarmKernel.h"
#include "platform/StringTable.h"

#include <string_view>

int ParametricInputCount(int systemType)
{
    return systemType >= 2 && systemType <= 5 ? 2 : 3;
}

namespace {

// Whether the list holds the key: the empty choice, the fourth parametric input and the
// parametric inputs this system lacks are left out.
bool Listed(const alarm_keys::Key& k, int inputs)
{
    if (k.key == alarm_keys::NOTHING || k.key == alarm_keys::PARAM_4)
        return false;
    // With two inputs 1002 passes (1 < 2) and 1003 does not (2 < 2 is false).
    return k.key < alarm_keys::PARAM_1 || k.key > alarm_keys::PARAM_3 || k.key - alarm_keys::PARAM_1 < inputs;
}

std::string NameOf(const alarm_keys::Key& k, IAlarmKernel& kernel, const plat::StringTable& strings)
{
    if (k.key >= alarm_keys::PARAM_1 && k.key <= alarm_keys::PARAM_3)
        return kernel.H_GetParName(static_cast<std::uint32_t>(k.key - alarm_keys::PARAM_1));
    return strings.get(k.nameId);
}

} // namespace

std::vector<AlarmParamItem> FillAlarmParamList(IAlarmKernel& kernel, const plat::StringTable& strings)
{
    const int inputs = ParametricInputCount(kernel.GetSystemType());
    std::vector<AlarmParamItem> items;
    // The offered flag is not consulted, so a key such as 48 is listed too.
    for (const alarm_keys::Key& k : alarm_keys::Table())
        if (Listed(k, inputs))
            items.push_back({k.key, NameOf(k, kernel, strings)});
    return items;
}

std::string AlarmParamName(IAlarmKernel& kernel, const plat::StringTable& strings, std::int32_t key)
{
    std::string parametric;
    // Copied before `parametric` goes out of scope, since the view may point into it.
    return std::string(AlarmParamNameView(kernel, strings, key, parametric));
}

std::string_view AlarmParamNameView(IAlarmKernel& kernel, const plat::StringTable& strings, std::int32_t key,
                                    std::string& parametric)
{
    const alarm_keys::Key* k = alarm_keys::Find(key);
    if (k == nullptr)
        return {};
    // Only a parametric input depends on the system: whether it has the input, and its name.
    const bool input = k->key >= alarm_keys::PARAM_1 && k->key <= alarm_keys::PARAM_3;
    // The 0 does no harm to other keys: Listed compares the input count for 1001 to 1003 alone.
    if (!Listed(*k, input ? ParametricInputCount(kernel.GetSystemType()) : 0))
        return {};
    if (!input)
        return strings.get(k->nameId);
    parametric = NameOf(*k, kernel, strings);
    return parametric;
}
