#pragma once

#include <cstdint>
#include <string>

struct TAG_MEAS_HEADER;

// The texts the header dialogs show for a measurement header's fields.
class MeasHeaderTexts {
public:
    // 1 to 6 their reasons; 0 and any other value "Manually stopped".
    static std::string StopReason(std::uint32_t reason);
    // A measurement's file that was started and never stopped (its program was killed), and
    // that no measurement records into now: told as such, never as stopped by the operator.
    static bool NotClosed(const TAG_MEAS_HEADER& header, const std::string& pathUtf8);
    static std::string NotClosedText() { return "Not closed: the program ended before Stop"; }
    // The stop-reason field: a measurement's file started and never stopped is being
    // recorded (by this program, `recordingNow`, or another one now) or not closed; never
    // stopped by the operator.
    static std::string StopText(const TAG_MEAS_HEADER& header, const std::string& pathUtf8, bool recordingNow);
    static std::string RecordingText() { return "Being recorded: not stopped yet"; }
    // 0 to 4 their sources, others "Unknown data source [%d]".
    static std::string DataSource(std::uint32_t source);
    // The location text, then " [%s]" with the scheme's name when the type has one.
    static std::string Location(const TAG_MEAS_HEADER& header);
    // "%02d.%02d.%02d  -  %02d:%02d:%02d" in local time; a time the local-time conversion
    // refuses (before 1970) shows "Bad date or time". zeroBlank: 0 shows a single blank.
    static std::string Time(std::int32_t seconds, bool zeroBlank);
    // "0" for none counted (-1), a blank for 0, else the number.
    static std::string PulsesSum(std::int32_t sum);
    static std::string SchemeName(std::uint32_t type);
    // A text field of the header as UTF-8.
    static std::string Field(const char* field, int size);
};
