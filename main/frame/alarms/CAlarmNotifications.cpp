#include "main/frame/alarms/CAlarmNotifications.h"

#include "common/CfgText.h"
#include "main/frame/alarms/AlarmParamKeys.h"
#include "main/frame/alarms/AlarmParamList.h"
#include "main/frame/alarms/AlarmStringIds.h"
#include "main/frame/alarms/CAlarmList.h"
#include "main/frame/alarms/IAlarmKernel.h"
#include "main/frame/alarms/IAlarmLocation.h"
#include "main/frame/alarms/IAlarmMarkers.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

#include <algorithm>
#include <string>

namespace {

// The kernel sends at most one pair per condition; anything beyond is not read.
constexpr std::uint32_t kMaxPairs = 4;

std::string trimmed(std::string text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool namesAnEvent(std::int32_t key)
{
    return (key >= 17 && key <= 19) || (key >= 34 && key <= 52) || (key >= 54 && key <= 60);
}

} // namespace

CAlarmNotifications::CAlarmNotifications(const CAlarmList& alarms, IAlarmKernel& kernel, IAlarmMarkers& markers,
                                         IAlarmLocation& location, const plat::StringTable& strings)
    : alarms_(alarms), kernel_(kernel), markers_(markers), location_(location), strings_(strings)
{
}

std::string CAlarmNotifications::MarkerText(std::uint32_t k, const std::uint32_t* pairs, std::uint32_t pairCount)
{
    const TAG_ALARM* alarm = alarms_.Find(k);
    if (alarm == nullptr)
        return {};
    const std::string alarmName = trimmed(plat::toUtf8(ReadCfgText(alarm->name, sizeof alarm->name)));
    std::string text = alarmName;
    for (std::uint32_t p = 0; p < pairCount; ++p) {
        const auto key = static_cast<std::int32_t>(pairs[2 * p]);
        const std::uint32_t value = pairs[2 * p + 1];
        std::string name = AlarmParamName(kernel_, strings_, key);
        if (key == alarm_keys::CHANNEL) {
            text += "\n" + name + ": " + kernel_.H_GetChanString(value - 1);
        } else if (namesAnEvent(key)) {
            if (key == alarm_keys::ON_SHELF)
                name = strings_.get(alarm_ids::ON_SHELF);
            else if (key == alarm_keys::NOT_ON_SHELF)
                name = strings_.get(alarm_ids::NOT_ON_SHELF);
            if (name != alarmName)
                text += "\n" + name;
        } else {
            // Put together directly rather than through the formatter: an alarm may fire on
            // every hit, and this runs for each of them on the user-interface thread.
            text += "\n" + name + ": " + std::to_string(static_cast<std::int32_t>(value));
        }
    }
    return text;
}

void CAlarmNotifications::OnAlarmMarker(const std::uint32_t* words)
{
    if (words == nullptr || alarms_.Find(words[0]) == nullptr)
        return;
    const std::uint32_t pairCount = std::min((std::max(words[1], 2u) - 2) / 2, kMaxPairs);
    const std::size_t marker = markers_.MarkerTextCount();
    markers_.AddTimeMarker(kernel_.H_InsertTimeMarker(static_cast<std::uint32_t>(marker)));
    const std::string text = MarkerText(words[0], words + 2, pairCount);
    kernel_.H_InsertMarkerText(text, static_cast<std::uint32_t>(marker));
    markers_.SetMarkerText(marker, text);
}

void CAlarmNotifications::OnPicture(const std::uint32_t* words)
{
    const TAG_ALARM* alarm = words ? alarms_.Find(words[0]) : nullptr;
    if (alarm == nullptr || alarm->group >= location_.GroupCount() || alarm->area == -1)
        return;
    location_.MarkPictureArea(alarm->group, alarm->area, alarm->areaAction != 0 ? -1 : 1);
}
