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
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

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
    ComposeMarkerText(k, pairs, pairCount);
    return text_;
}

// An alarm may fire on every hit, and this runs for each of them on the user-interface thread
// while the data thread waits: the text is put together in one buffer that keeps its
// capacity, from names that are not copied on the way (the string table's own, the alarm's
// name kept from the last marker of that alarm), rather than through the formatter.
void CAlarmNotifications::ComposeMarkerText(std::uint32_t k, const std::uint32_t* pairs, std::uint32_t pairCount)
{
    text_.clear();
    const TAG_ALARM* alarm = alarms_.Find(k);
    if (alarm == nullptr)
        return;
    const std::string& alarmName = AlarmName(k, *alarm);
    text_ = alarmName;
    for (std::uint32_t p = 0; p < pairCount; ++p) {
        const auto key = static_cast<std::int32_t>(pairs[2 * p]);
        const std::uint32_t value = pairs[2 * p + 1];
        std::string_view name = AlarmParamNameView(kernel_, strings_, key, parName_);
        if (key == alarm_keys::CHANNEL) {
            text_.append("\n").append(name).append(": ").append(kernel_.H_GetChanString(value - 1));
        } else if (namesAnEvent(key)) {
            if (key == alarm_keys::ON_SHELF)
                name = strings_.get(alarm_ids::ON_SHELF);
            else if (key == alarm_keys::NOT_ON_SHELF)
                name = strings_.get(alarm_ids::NOT_ON_SHELF);
            if (name != alarmName)
                text_.append("\n").append(name);
        } else {
            char number[16];
            const auto end = std::to_chars(number, number + sizeof number, static_cast<std::int32_t>(value)).ptr;
            text_.append("\n").append(name).append(": ").append(number, end);
        }
    }
}

// The name is read from its field only when the field differs from the one it was read from
// last, so a renamed alarm is never named by its old name.
const std::string& CAlarmNotifications::AlarmName(std::uint32_t k, const TAG_ALARM& alarm)
{
    if (names_.size() <= k)
        names_.resize(k + 1);
    NameOfAlarm& cached = names_[k];
    if (!cached.read || std::memcmp(cached.field, alarm.name, sizeof alarm.name) != 0) {
        std::memcpy(cached.field, alarm.name, sizeof alarm.name);
        cached.text = trimmed(plat::toUtf8(ReadCfgText(alarm.name, sizeof alarm.name)));
        cached.read = true;
    }
    return cached.text;
}

void CAlarmNotifications::OnAlarmMarker(const std::uint32_t* words)
{
    if (words == nullptr || alarms_.Find(words[0]) == nullptr)
        return;
    const std::uint32_t pairCount = std::min((std::max(words[1], 2u) - 2) / 2, kMaxPairs);
    const std::size_t marker = markers_.MarkerTextCount();
    markers_.AddTimeMarker(kernel_.H_InsertTimeMarker(static_cast<std::uint32_t>(marker)));
    ComposeMarkerText(words[0], words + 2, pairCount);
    kernel_.H_InsertMarkerText(text_, static_cast<std::uint32_t>(marker));
    // The list copies the text; the buffer stays for the next marker.
    markers_.SetMarkerText(marker, text_);
}

void CAlarmNotifications::OnPicture(const std::uint32_t* words)
{
    const TAG_ALARM* alarm = words ? alarms_.Find(words[0]) : nullptr;
    if (alarm == nullptr || alarm->group >= location_.GroupCount() || alarm->area == -1)
        return;
    location_.MarkPictureArea(alarm->group, alarm->area, alarm->areaAction != 0 ? -1 : 1);
}
