/*
 * Matches the common header at the start of a file against the rule of the expected format, and
 * builds that header for writers. One table holds for each kind both what is written and what is
 * accepted, so the two sides of a format are changed in one row. The public checks pick a row and
 * run the same ordered comparison; the first mismatch shows its message and gives 0. No file is
 * read or written here: the caller passes the header in and stores the one it gets.
 */
#include "main/datafiles/CFileHeaderChecker.h"

#include "common/CMsgMan.h"
#include "kernel/strings/LumbraStrings.h"
#include "main/datafiles/SorvikStrings.h"

#include <limits>

namespace {

// As the upper end of a range that starts at 0 it lets every 32-bit value pass, so the comparison
// needs no special case.
constexpr std::uint32_t kAny = std::numeric_limits<std::uint32_t>::max();
// A rule's type message that stands for "checked together with the signature".
constexpr std::uint32_t kWithSignature = 0;

} // namespace

// One format: what is written, what is accepted, and what each refusal says.
struct CFileHeaderChecker::Rule {
    HeadedFileKind kind;
    std::uint32_t fileType;
    // The written version and sub-version must lie inside the accepted ranges of the same row, or
    // the program would refuse its own new files.
    std::uint32_t versionWritten;
    std::uint32_t subVersionWritten;
    std::uint32_t typeMessage;      // kWithSignature: a wrong type reads as a wrong signature
    // Both ends are included: Criterion writes version 2 and accepts 1 and 2, Location writes
    // sub-version 8 and accepts 0 to 8, so 9 is refused.
    std::uint32_t versionMin, versionMax;
    std::uint32_t subVersionMin, subVersionMax;
    std::uint32_t versionMessage;
};

CFileHeaderChecker::CFileHeaderChecker(const CMsgMan& msgMan, std::int32_t* oscFileVersion)
    : msgMan_(msgMan)
    , oscFileVersion_(oscFileVersion)
{
}

const CFileHeaderChecker::Rule& CFileHeaderChecker::RuleOf(HeadedFileKind kind)
{
    using K = HeadedFileKind;
    namespace s = sorvik_ids;

    // The formats in the order of HeadedFileKind. Versions and sub-versions a reader does not
    // compare have the range 0 … kAny.
    static constexpr Rule kRules[] = {
        {K::Data, FILE_TYPE_DATA, 42, 0, s::INVALID_FILE_TYPE, 42, 42, 0, kAny,
         s::INVALID_FILE_VERSION},
        {K::Osc, FILE_TYPE_OSC, 21, 0, s::INVALID_FILE_TYPE, 21, 21, 0, 0, s::INVALID_FILE_VERSION},
        {K::Location, FILE_TYPE_LOCATION, 33, 8, s::LOCATION_FILE_ERROR, 33, 33, 0, 8,
         s::INVALID_DATA_FILE_VERSION},
        {K::Velocity, FILE_TYPE_VELOCITY, 34, 0, s::VELOCITY_FILE_ERROR, 34, 34, 0, kAny,
         s::INVALID_DATA_FILE_VERSION},
        {K::Filters, FILE_TYPE_FILTERS, 2, 1, s::INVALID_FILTERS_FILE, 0, kAny, 1, 1,
         s::INVALID_DATA_FILE_VERSION},
        {K::Project, FILE_TYPE_PROJECT, 1, 0, kWithSignature, 0, kAny, 0, kAny,
         s::INVALID_DATA_FILE_VERSION},
        {K::Criterion, FILE_TYPE_CRITERION, 2, 0, kWithSignature, 1, 2, 0, 0,
         s::INVALID_DATA_FILE_VERSION},
        {K::Calibration, FILE_TYPE_CALIBRATION, 2, 1, s::INVALID_CALIBRATION_FILE, 2, 2, 0, kAny,
         s::INVALID_DATA_FILE_VERSION},
        {K::Alarms, FILE_TYPE_ALARMS, 1, 0, kWithSignature, 1, 1, 0, 0,
         s::INVALID_DATA_FILE_VERSION},
    };
    for (const Rule& rule : kRules)
        if (rule.kind == kind)
            return rule;
    return kRules[0]; // every kind has a rule; the table test keeps it so
}

// The fixed 0 lets a check report and fail in one return statement.
int CFileHeaderChecker::Refuse(std::uint32_t stringId) const
{
    msgMan_.ErrMsg(stringId);
    return 0;
}

int CFileHeaderChecker::RefuseImage(CfgImageLayout::Fault fault) const
{
    // The fault's message comes from the kernel's string table, not the one msgMan_ uses, so a
    // temporary manager pairs that table with the same prompt.
    const CMsgMan kernelMessages(lumbraStrings(), msgMan_.Prompt());
    kernelMessages.ErrMsg(CfgImageLayout::MessageOf(fault));
    return 0;
}

int CFileHeaderChecker::Check(const TAG_FILE_HDR& header, const Rule& rule) const
{
    const bool typeMatches = header.fileType == rule.fileType;
    // A wrong type under a right signature reads as a wrong signature for Alarms, but as
    // INVALID_FILE_TYPE for Data.
    if (header.signature != FILE_SIGNATURE
        || (rule.typeMessage == kWithSignature && !typeMatches))
        return Refuse(sorvik_ids::INVALID_FILE_SIGNATURE);
    if (!typeMatches)
        return Refuse(rule.typeMessage);
    if (header.version < rule.versionMin || header.version > rule.versionMax
        || header.subVersion < rule.subVersionMin || header.subVersion > rule.subVersionMax)
        return Refuse(rule.versionMessage);
    return 1;
}

int CFileHeaderChecker::CheckDataFileHeader(const TAG_FILE_HDR& header, int isDataFile,
                                            std::int32_t* flagsOut) const
{
    // Must stay ahead of the check, since a refused waveform header sets the version too.
    if (isDataFile == 0 && oscFileVersion_ != nullptr)
        *oscFileVersion_ = static_cast<std::int32_t>(OSC_FILE_VERSION);
    const int result = Check(header, RuleOf(isDataFile != 0 ? HeadedFileKind::Data : HeadedFileKind::Osc));
    // A refusal or a waveform file leaves flagsOut untouched, so the caller has to initialise it.
    if (result != 0 && isDataFile != 0 && flagsOut != nullptr)
        *flagsOut = static_cast<std::int32_t>(header.flags & 1u);
    return result;
}

int CFileHeaderChecker::CheckFileHeader(const TAG_FILE_HDR& header, HeadedFileKind kind) const
{
    // These two kinds take the detour so that a waveform check still sets the kernel's version.
    if (kind == HeadedFileKind::Data || kind == HeadedFileKind::Osc)
        return CheckDataFileHeader(header, kind == HeadedFileKind::Data ? 1 : 0, nullptr);
    return Check(header, RuleOf(kind));
}

TAG_FILE_HDR CFileHeaderChecker::MakeHeader(HeadedFileKind kind, std::uint32_t controllerVersion)
{
    const Rule& rule = RuleOf(kind);
    TAG_FILE_HDR header = MakeFileHeader(rule.fileType, rule.versionWritten,
                                         rule.subVersionWritten);
    header.controllerVersion = controllerVersion;
    return header;
}
