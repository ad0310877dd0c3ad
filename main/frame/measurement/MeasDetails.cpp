/*
 * Carries a measurement's settings from the header into editable fields and back. FillFrom comes
 * first, ApplyOpeningDefaults then replaces what is still empty or zero, and TakeInto writes the
 * result to the header with the file names joined to their folders. Proposed file names come from
 * the counters, which are only read here, so asking for a name does not use up its number.
 */
#include "main/frame/measurement/MeasDetails.h"

#include "common/CfgText.h"
#include "common/RoundToInt.h"
#include "main/frame/measurement/FileNaming.h"
#include "main/frame/services/FileCounters.h"
#include "platform/Utf.h"

#include <cctype>
#include <cstring>

std::string MeasDetails::ProposedDataName(const FileCounters& counters)
{
    return FileNaming::NumberedName(counters.BaseDataName, counters.NumDataFile, "qrd");
}

std::string MeasDetails::ProposedOscName(const FileCounters& counters)
{
    return FileNaming::NumberedName(counters.BaseSDOName, counters.NumSDOFile, "osc");
}

void MeasDetails::FillFrom(const TAG_MEAS_HEADER& h, bool fastAbility, int scrollMode, const FileCounters& counters)
{
    objectName = ReadCfgUtf8(h.objectName, sizeof h.objectName);
    operatorName = ReadCfgUtf8(h.operatorName, sizeof h.operatorName);
    reference = ReadCfgUtf8(h.reference, sizeof h.reference);
    // A stored length of 0 means no comment, and the buffer is then not read at all.
    comment = h.commentLength != 0 ? ReadCfgUtf8(h.comments, sizeof h.comments) : std::string();
    noData = h.noDataFile != 0;
    noParam = h.noParamData != 0;
    noNoise = h.noNoiseData != 0;
    noOsc = h.noOscData != 0;
    usePreFilter = h.usePreFilter != 0;
    // Copies as many bytes as the array holds, so the header's field must be at least that large;
    // TakeInto relies on the same in the other direction.
    std::memcpy(preFilter.data(), h.preFilter, preFilter.size());
    autoRestart = h.autoRestart;
    // The order must be that of the Limit enum, because the defaults and TakeInto pick the
    // switches by its names.
    stopAt = {h.stopAtTime, h.stopAtPulses, h.stopAtCounts, h.stopAtFileSize, h.stopAtOscWaves};
    maxHours = h.maxTimeHours;
    maxMinutes = h.maxTimeMinutes;
    maxPulses = h.maxPulses;
    maxCounts = h.maxCounts;
    maxFileSizeKb = h.maxFileSizeKb;
    maxWaves = h.maxOscWaves;
    scaleHours = h.timeScaleHours;
    scaleMinutes = h.timeScaleMinutes;
    // Microseconds become seconds, 250000 giving 0.25; without the fast ability the field keeps
    // the value it had before.
    if (fastAbility)
        averageSeconds = static_cast<float>(h.averagingUs * 0.000001);
    // The unsigned 0xFFFFFFFF turns into -1, unlimited, and TakeInto's cast turns it back.
    waves = static_cast<std::int32_t>(h.oscWavesToRecord);
    scroll = scrollMode;
    // Only with both kinds of file off do the header's names stay; if just one is recorded, both
    // names are still proposed afresh.
    if (noData && noOsc) {
        dataName = ReadCfgUtf8(h.dataFileName, sizeof h.dataFileName);
        oscName = ReadCfgUtf8(h.oscFileName, sizeof h.oscFileName);
    } else {
        dataName = ProposedDataName(counters);
        oscName = ProposedOscName(counters);
    }
    cfgName = ReadCfgUtf8(h.cfgFileName, sizeof h.cfgFileName);
}

void MeasDetails::ApplyOpeningDefaults(const DefaultTexts& texts, const FileCounters& counters)
{
    if (objectName.empty())
        objectName = texts.unnamedObject;
    if (operatorName.empty())
        operatorName = texts.unknownOperator;
    if (reference.empty())
        reference = texts.unspecified;
    // Hours and minutes count as one value: 0 h 30 min is kept, and only 0 h 0 min becomes one
    // hour.
    if (maxHours == 0 && maxMinutes == 0)
        maxHours = 1;
    if (scaleHours == 0 && scaleMinutes == 0)
        scaleMinutes = 3;
    if (averageSeconds == 0.0f)
        averageSeconds = 1.0f;
    // With the waveform limit switched on, the number to record defaults to unlimited, so that the
    // limit ends the recording; otherwise it is 100.
    if (waves == 0)
        waves = stopAt[WAVES] ? -1 : 100;
    // Still empty only when FillFrom took the header's names and found none, as a proposed name
    // has at least its "#" and number.
    if (dataName.empty())
        dataName = ProposedDataName(counters);
    if (oscName.empty())
        oscName = ProposedOscName(counters);
    if (cfgName.empty())
        cfgName = texts.defaultCfgName;
}

void MeasDetails::TakeInto(TAG_MEAS_HEADER& h, const std::filesystem::path& dataFolder,
                           const std::filesystem::path& cfgFolder, const std::filesystem::path& oscFolder) const
{
    WriteCfgUtf8(objectName, h.objectName, sizeof h.objectName);
    WriteCfgUtf8(operatorName, h.operatorName, sizeof h.operatorName);
    WriteCfgUtf8(reference, h.reference, sizeof h.reference);
    const std::u16string wideComment = plat::toUtf16(comment);
    // Counted in UTF-16 units, not in the UTF-8 bytes of the field: one two-byte letter such as
    // "ä" counts as 1.
    h.commentLength = static_cast<std::uint32_t>(wideComment.size());
    // The terminator is set by hand so that an earlier comment does not remain in the header.
    if (comment.empty())
        h.comments[0] = 0;
    else
        WriteCfgText(wideComment.c_str(), h.comments, sizeof h.comments);
    h.noDataFile = noData;
    h.noParamData = noParam;
    h.noNoiseData = noNoise;
    h.noOscData = noOsc;
    h.usePreFilter = usePreFilter;
    std::memcpy(h.preFilter, preFilter.data(), preFilter.size());
    h.stopAtTime = static_cast<std::int16_t>(stopAt[TIME]);
    h.stopAtPulses = static_cast<std::int16_t>(stopAt[PULSES]);
    h.stopAtCounts = static_cast<std::int16_t>(stopAt[COUNTS]);
    h.stopAtFileSize = static_cast<std::int16_t>(stopAt[FILE_SIZE]);
    h.stopAtOscWaves = static_cast<std::int16_t>(stopAt[WAVES]);
    h.autoRestart = static_cast<std::int16_t>(autoRestart);
    h.maxTimeHours = maxHours;
    h.maxTimeMinutes = maxMinutes;
    h.maxPulses = maxPulses;
    h.maxCounts = maxCounts;
    h.maxFileSizeKb = maxFileSizeKb;
    h.maxOscWaves = maxWaves;
    h.timeScaleHours = scaleHours;
    h.timeScaleMinutes = scaleMinutes;
    // Rounded because a float seldom holds a decimal fraction exactly: 0.1f times 1000000 lies
    // slightly above 100000 and is stored as 100000.
    h.averagingUs = static_cast<std::uint32_t>(RoundToInt(averageSeconds * 1000000.0));
    h.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
    h.oscWavesToRecord = static_cast<std::uint32_t>(waves);
    // The path's "/" lets a name that is itself absolute replace the folder, so a full path taken
    // from the header is not prefixed a second time.
    WriteCfgUtf8((dataFolder / dataName).string(), h.dataFileName, sizeof h.dataFileName);
    WriteCfgUtf8((cfgFolder / cfgName).string(), h.cfgFileName, sizeof h.cfgFileName);
    WriteCfgUtf8((oscFolder / oscName).string(), h.oscFileName, sizeof h.oscFileName);
}

bool MeasDetails::HasLimitKind() const
{
    for (int on : stopAt)
        if (on)
            return true;
    return false;
}

// Reads digits after leading spaces up to the first other character, so "50 x" gives 50, while
// "-5", "0" and an empty text give nothing.
std::optional<std::int32_t> MeasDetails::ParseWaves(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    long long value = 0;
    bool digits = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        digits = true;
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is;
        // 2147483647 passes and 2147483648 does not.
        if (value > 0x7FFFFFFF)
            return std::nullopt;
    }
    if (!digits || value <= 0)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}
