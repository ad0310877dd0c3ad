#include "main/frame/alarms/AlarmParamList.h"

#include "main/frame/alarms/AlarmParamKeys.h"
#include "main/frame/alarms/IAlarmKernel.h"
#include "platform/StringTable.h"

int ParametricInputCount(int systemType)
{
    return systemType >= 2 && systemType <= 5 ? 2 : 3;
}

std::vector<AlarmParamItem> FillAlarmParamList(IAlarmKernel& kernel, const plat::StringTable& strings)
{
    const int inputs = ParametricInputCount(kernel.GetSystemType());
    std::vector<AlarmParamItem> items;
    for (const alarm_keys::Key& k : alarm_keys::Table()) {
        if (k.key == alarm_keys::NOTHING || k.key == alarm_keys::PARAM_4)
            continue;
        if (k.key >= alarm_keys::PARAM_1 && k.key <= alarm_keys::PARAM_3) {
            const int input = k.key - alarm_keys::PARAM_1;
            if (input < inputs)
                items.push_back({k.key, kernel.H_GetParName(static_cast<std::uint32_t>(input))});
            continue;
        }
        items.push_back({k.key, strings.get(k.nameId)});
    }
    return items;
}
