#pragma once

#include "common/TagAlarm.h"

#include <filesystem>
#include <vector>

class IFrameFileHost;

// Alarm settings files (*.alr): the common file header, a 32-bit count and the records.
namespace alarm_file {

// Replaces `alarms` with the file's records; false after the error was shown, with `alarms`
// as it was.
bool Load(const std::filesystem::path& path, IFrameFileHost& host, std::vector<TAG_ALARM>& alarms);
// Writes the records; false after the error was shown.
bool Save(const std::filesystem::path& path, IFrameFileHost& host, const std::vector<TAG_ALARM>& alarms);

} // namespace alarm_file
