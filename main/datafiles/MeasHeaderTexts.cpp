/*
 * Turns the codes, times and text fields of a measurement header into UTF-8 strings for display.
 * Most methods look at a single value and have a fallback for codes they do not list. The stop
 * reason needs more: StopText checks the data source and both times first, and consults NotClosed,
 * which may look at the file itself, only for a measurement that started and has no stop time.
 */
#include "main/datafiles/MeasHeaderTexts.h"

#include "common/CfgText.h"
#include "common/TagMeasHeader.h"
#include "platform/BinaryFile.h"
#include "platform/Format.h"
#include "platform/Utf.h"

#include <ctime>
#include <filesystem>

std::string MeasHeaderTexts::StopReason(std::uint32_t reason)
{
    switch (reason) {
    case MEAS_STOP_PULSES: return "Pulse number exceeded";
    case MEAS_STOP_COUNTS: return "Counts number exceeded";
    case MEAS_STOP_FILE_SIZE: return "File size exceeded";
    case MEAS_STOP_OSC_WAVES: return "OSC number exceeded";
    case MEAS_STOP_TIME: return "Measurement time expired";
    case MEAS_STOP_CONNECTION_LOST: return "System hardware connection lost";
    default: return "Manually stopped";
    }
}

bool MeasHeaderTexts::NotClosed(const TAG_MEAS_HEADER& header, const std::string& pathUtf8)
{
    // The start writes the head with its time and no stop time; only Stop writes the stop.
    if (header.dataSource != MEAS_SOURCE_MEASUREMENT || header.startTime == 0 || header.stopTime != 0)
        return false;
    // Without a path there is no file to ask about, so the header alone decides.
    return pathUtf8.empty() || !BinaryFile::IsRecordedInto(std::filesystem::path(plat::toUtf16(pathUtf8)));
}

std::string MeasHeaderTexts::StopText(const TAG_MEAS_HEADER& header, const std::string& pathUtf8, bool recordingNow)
{
    const bool started = header.dataSource == MEAS_SOURCE_MEASUREMENT && header.startTime != 0 && header.stopTime == 0;
    // The stored reason counts only outside the started state; otherwise a reason of 0 would read
    // as a manual stop.
    if (!started)
        return StopReason(header.stopReason);
    // recordingNow is tested first, which spares the look at the file. Past it, NotClosed can be
    // false only because the file is being recorded into.
    if (recordingNow || !NotClosed(header, pathUtf8))
        return RecordingText();
    return NotClosedText();
}

std::string MeasHeaderTexts::DataSource(std::uint32_t source)
{
    switch (source) {
    case MEAS_SOURCE_MEASUREMENT: return "Source data file";
    case MEAS_SOURCE_FILTERED: return "Filtered data file";
    case MEAS_SOURCE_LOCATED: return "Location filtered data file";
    case MEAS_SOURCE_CONCATENATED: return "Concatenated data file";
    case MEAS_SOURCE_CALIBRATION: return "Calibration filtered data file";
    default: return plat::format("Unknown data source [%d]", static_cast<int>(source));
    }
}

std::string MeasHeaderTexts::SchemeName(std::uint32_t type)
{
    switch (type) {
    case 1: return "Plane";
    case 2: return "Cylinder";
    case 3: return "Sphere";
    case 4: return "Bottom";
    case 5: return "3Dim";
    case 6: return "Zonary";
    case 8: return "Cone";
    case 9: return "RVS Wall";
    case 10: return "Calibr.";
    case 100: return "Linear";
    // Unlisted types, 7 among them, give an empty text, which Location takes as no scheme: type 2
    // adds " [Cylinder]", type 7 adds nothing.
    default: return {};
    }
}

std::string MeasHeaderTexts::Field(const char* field, int size)
{
    return plat::toUtf8(ReadCfgText(field, size));
}

std::string MeasHeaderTexts::Location(const TAG_MEAS_HEADER& header)
{
    std::string text = Field(header.locationInfo, sizeof header.locationInfo);
    const std::string scheme = SchemeName(header.locSchemeType);
    if (!scheme.empty())
        text += plat::format(" [%s]", scheme);
    return text;
}

std::string MeasHeaderTexts::Time(std::int32_t seconds, bool zeroBlank)
{
    if (zeroBlank && seconds == 0)
        return " ";
    // Refused before the conversion, which may well accept times before 1970.
    if (seconds < 0)
        return "Bad date or time";
    const std::time_t t = seconds;
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr)
        return "Bad date or time";
    // tm_year counts from 1900, so 2024 arrives as 124 and shows as 24, while 1999 shows as 99.
    // Two digits are enough, as 32-bit seconds end in 2038.
    const int year = local.tm_year >= 100 ? local.tm_year - 100 : local.tm_year;
    return plat::format("%02d.%02d.%02d  -  %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1, year, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

std::string MeasHeaderTexts::PulsesSum(std::int32_t sum)
{
    // Must come before the general case, which would print -1 as it stands.
    if (sum == -1)
        return "0";
    if (sum == 0)
        return " ";
    return plat::format("%d", sum);
}
