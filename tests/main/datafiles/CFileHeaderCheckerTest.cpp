/*
 * Checks how file headers are accepted or refused, and which single message the user sees on
 * refusal. Headers are built in memory and passed either to the data and waveform check, which
 * also reports a flag and sets a waveform version, or to the check by file kind. Two tables hold
 * the rules per format, and a scripted prompt records the boxes. A last group confirms that the
 * headers the program writes pass its own checks.
 */
#include "main/datafiles/CFileHeaderChecker.h"

#include "common/CMsgMan.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kSignature = "Invalid file signature. \nFailed to load data.";
const std::string kType = "Invalid file type. \nFailed to load data.";
// Data and waveform files report a wrong version with this text, while the other formats use the
// data version text below, so the two are not interchangeable in the tables.
const std::string kVersion = "Invalid file version!\nFailed loading data.";
const std::string kDataVersion = "Invalid data file version.\nFailed to load data.";
const std::string kLocation = "Error in location .lfg file";
const std::string kVelocity = "Error in velocity .vfg file";
const std::string kCalibration = "Invalid calibration file!";
const std::string kFilters = "Invalid filters file!";

// Starts from a well-formed header and then overwrites the signature and flags, so that a case can
// spoil one field and leave the rest valid.
TAG_FILE_HDR Header(std::uint32_t type, std::uint32_t version, std::uint32_t subVersion,
                    std::uint32_t signature = FILE_SIGNATURE, std::uint32_t flags = 0)
{
    TAG_FILE_HDR header = MakeFileHeader(type, version, subVersion);
    header.signature = signature;
    header.flags = flags;
    return header;
}

class CheckerTest : public ::testing::Test {
protected:
    // The message shown, or an empty text when none was.
    std::string Shown() const
    {
        // A second box would mean that checking went on after the first failure, so more than one
        // fails the test even if the last text is the expected one.
        const auto questions = prompt.questions();
        EXPECT_LE(questions.size(), 1u) << "a refusal shows one message";
        return questions.empty() ? std::string() : questions.back().text;
    }

    // The order of these members matters: the message manager takes the prompt's address and the
    // checker takes the manager and the version's address, so each must be declared after what it
    // uses.
    plat::ScriptedPrompt prompt;
    CMsgMan msgMan{sorvikStrings(), &prompt};
    std::int32_t oscFileVersion = 0;
    CFileHeaderChecker checker{msgMan, &oscFileVersion};
};

// One row of the data and waveform table. isDataFile is 1 to check as a data file and 0 as a
// waveform file; result is 1 when accepted, and message is then empty.
struct DataCase {
    const char* name;
    TAG_FILE_HDR header;
    int isDataFile;
    int result;
    std::string message;
};

class DataFileCheckTest : public CheckerTest, public ::testing::WithParamInterface<DataCase> {};

// The signature is checked first, then the type, then the version, and the first failure decides
// the message. In SignatureBeforeType all three are wrong and only the signature is reported; in
// TypeBeforeVersion an alarms header with version 41 is reported as a wrong type.
TEST_P(DataFileCheckTest, AcceptsOrRefusesWithTheFirstFailedCheck)
{
    const DataCase& c = GetParam();
    EXPECT_EQ(checker.CheckDataFileHeader(c.header, c.isDataFile, nullptr), c.result);
    EXPECT_EQ(Shown(), c.message);
}

// Data files must have version 42 exactly, with any subversion; waveform files need version 21 and
// subversion 0. The rows on both sides of each version (41 and 43, 20 and 22) show that neither
// older nor newer files are let in.
INSTANTIATE_TEST_SUITE_P(
    Table, DataFileCheckTest,
    ::testing::Values(
        DataCase{"DataCurrent", Header(FILE_TYPE_DATA, 42, 0), 1, 1, ""},
        DataCase{"DataSubVersionIgnored", Header(FILE_TYPE_DATA, 42, 5), 1, 1, ""},
        DataCase{"DataVersion41", Header(FILE_TYPE_DATA, 41, 0), 1, 0, kVersion},
        DataCase{"DataVersion43", Header(FILE_TYPE_DATA, 43, 0), 1, 0, kVersion},
        DataCase{"DataBadSignature", Header(FILE_TYPE_DATA, 42, 0, 0xAA551314u), 1, 0,
                 kSignature},
        DataCase{"SignatureBeforeType", Header(0x1234, 1, 0, 0), 1, 0, kSignature},
        DataCase{"TypeBeforeVersion", Header(FILE_TYPE_ALARMS, 41, 0), 1, 0, kType},
        DataCase{"OscAsData", Header(FILE_TYPE_OSC, 21, 0), 1, 0, kType},
        DataCase{"OscCurrent", Header(FILE_TYPE_OSC, 21, 0), 0, 1, ""},
        DataCase{"OscSubVersion1", Header(FILE_TYPE_OSC, 21, 1), 0, 0, kVersion},
        DataCase{"OscVersion20", Header(FILE_TYPE_OSC, 20, 0), 0, 0, kVersion},
        DataCase{"OscVersion22", Header(FILE_TYPE_OSC, 22, 0), 0, 0, kVersion},
        DataCase{"DataAsOsc", Header(FILE_TYPE_DATA, 42, 0), 0, 0, kType},
        DataCase{"OscBadSignature", Header(FILE_TYPE_OSC, 21, 0, 0x13135555u), 0, 0,
                 kSignature}),
    [](const auto& info) { return std::string(info.param.name); });

// The version is set although the header is refused for its type, so a caller cannot take a
// changed value as a sign that the check passed.
TEST_F(CheckerTest, WaveformCheckSetsTheKernelsWaveformVersionEvenWhenItFails)
{
    oscFileVersion = 7;
    EXPECT_EQ(checker.CheckDataFileHeader(Header(FILE_TYPE_DATA, 42, 0), 0, nullptr), 0);
    EXPECT_EQ(oscFileVersion, 21);
}

TEST_F(CheckerTest, DataCheckLeavesTheWaveformVersionAlone)
{
    oscFileVersion = 7;
    EXPECT_EQ(checker.CheckDataFileHeader(Header(FILE_TYPE_DATA, 42, 0), 1, nullptr), 1);
    EXPECT_EQ(oscFileVersion, 7);
}

// The output is the flags word masked to its lowest bit: 0xFFFFFFFE gives 0 and 0xFFFFFFFF gives
// 1. It starts at 55, which is neither result, so a missing write would show.
TEST_F(CheckerTest, FlagsOutReceivesOnlyBitZeroOfAnAcceptedDataFile)
{
    struct Case {
        std::uint32_t flags;
        std::int32_t expected;
    };
    for (const Case c : {Case{0xFFFFFFFEu, 0}, Case{1u, 1}, Case{0xFFFFFFFFu, 1}, Case{0u, 0}}) {
        std::int32_t flags = 55;
        EXPECT_EQ(checker.CheckDataFileHeader(Header(FILE_TYPE_DATA, 42, 0, FILE_SIGNATURE,
                                                     c.flags),
                                              1, &flags),
                  1);
        EXPECT_EQ(flags, c.expected) << std::hex << c.flags;
    }
}

// A caller's value is overwritten only when a data file is accepted. Both headers here have bit 0
// set, so a stray write would turn 55 into 1.
TEST_F(CheckerTest, FlagsOutUntouchedWhenRefusedOrWaveform)
{
    std::int32_t flags = 55;
    EXPECT_EQ(checker.CheckDataFileHeader(Header(FILE_TYPE_DATA, 41, 0, FILE_SIGNATURE, 1), 1,
                                          &flags),
              0);
    EXPECT_EQ(flags, 55);
    EXPECT_EQ(checker.CheckDataFileHeader(Header(FILE_TYPE_OSC, 21, 0, FILE_SIGNATURE, 1), 0,
                                          &flags),
              1);
    EXPECT_EQ(flags, 55);
}

struct KindCase {
    const char* name;
    HeadedFileKind kind;
    TAG_FILE_HDR header;
    int result;
    std::string message;
};

class KindCheckTest : public CheckerTest, public ::testing::WithParamInterface<KindCase> {};

// Runs the check that picks its rules by file kind; the data and waveform kinds lead to the same
// versions and texts as the check above.
TEST_P(KindCheckTest, EachFormatChecksInItsOwnOrder)
{
    const KindCase& c = GetParam();
    EXPECT_EQ(checker.CheckFileHeader(c.header, c.kind), c.result);
    EXPECT_EQ(Shown(), c.message);
}

using K = HeadedFileKind;
// The rules differ by format. Location needs version 33 and a subversion up to 8, so 0 passes and
// 9 does not; velocity and calibration fix the version but not the subversion; filters look at the
// subversion instead, and project files at neither. Criterion takes versions 1 and 2 with
// subversion 0. A wrong type has its own text for location, velocity, filters and calibration, but
// reads as a bad signature for project, criterion and alarms.
INSTANTIATE_TEST_SUITE_P(
    Table, KindCheckTest,
    ::testing::Values(
        KindCase{"LocationOk", K::Location, Header(FILE_TYPE_LOCATION, 33, 8), 1, ""},
        KindCase{"LocationOlderSub", K::Location, Header(FILE_TYPE_LOCATION, 33, 0), 1, ""},
        KindCase{"LocationSub9", K::Location, Header(FILE_TYPE_LOCATION, 33, 9), 0,
                 kDataVersion},
        KindCase{"LocationVersion32", K::Location, Header(FILE_TYPE_LOCATION, 32, 0), 0,
                 kDataVersion},
        KindCase{"LocationWrongType", K::Location, Header(FILE_TYPE_VELOCITY, 33, 8), 0,
                 kLocation},
        KindCase{"LocationSignature", K::Location, Header(FILE_TYPE_LOCATION, 33, 8, 1), 0,
                 kSignature},
        KindCase{"VelocityAnySub", K::Velocity, Header(FILE_TYPE_VELOCITY, 34, 77), 1, ""},
        KindCase{"VelocityVersion35", K::Velocity, Header(FILE_TYPE_VELOCITY, 35, 0), 0,
                 kDataVersion},
        KindCase{"VelocityWrongType", K::Velocity, Header(FILE_TYPE_LOCATION, 34, 0), 0,
                 kVelocity},
        KindCase{"FiltersAnyVersion", K::Filters, Header(FILE_TYPE_FILTERS, 9, 1), 1, ""},
        KindCase{"FiltersSub0", K::Filters, Header(FILE_TYPE_FILTERS, 2, 0), 0, kDataVersion},
        KindCase{"FiltersWrongType", K::Filters, Header(FILE_TYPE_PROJECT, 2, 1), 0, kFilters},
        KindCase{"ProjectAnyVersion", K::Project, Header(FILE_TYPE_PROJECT, 5, 3), 1, ""},
        KindCase{"ProjectWrongTypeReadsAsSignature", K::Project, Header(FILE_TYPE_DATA, 1, 0),
                 0, kSignature},
        KindCase{"CriterionVersion1", K::Criterion, Header(FILE_TYPE_CRITERION, 1, 0), 1, ""},
        KindCase{"CriterionVersion2", K::Criterion, Header(FILE_TYPE_CRITERION, 2, 0), 1, ""},
        KindCase{"CriterionVersion3", K::Criterion, Header(FILE_TYPE_CRITERION, 3, 0), 0,
                 kDataVersion},
        KindCase{"CriterionSub1", K::Criterion, Header(FILE_TYPE_CRITERION, 2, 1), 0,
                 kDataVersion},
        KindCase{"CriterionWrongType", K::Criterion, Header(FILE_TYPE_ALARMS, 2, 0), 0,
                 kSignature},
        KindCase{"CalibrationAnySub", K::Calibration, Header(FILE_TYPE_CALIBRATION, 2, 9), 1, ""},
        KindCase{"CalibrationVersion1", K::Calibration, Header(FILE_TYPE_CALIBRATION, 1, 1), 0,
                 kDataVersion},
        KindCase{"CalibrationWrongType", K::Calibration, Header(FILE_TYPE_FILTERS, 2, 1), 0,
                 kCalibration},
        KindCase{"AlarmsOk", K::Alarms, Header(FILE_TYPE_ALARMS, 1, 0), 1, ""},
        KindCase{"AlarmsVersion2", K::Alarms, Header(FILE_TYPE_ALARMS, 2, 0), 0, kDataVersion},
        KindCase{"AlarmsSub1", K::Alarms, Header(FILE_TYPE_ALARMS, 1, 1), 0, kDataVersion},
        KindCase{"AlarmsWrongType", K::Alarms, Header(FILE_TYPE_CRITERION, 1, 0), 0, kSignature},
        KindCase{"DataKind", K::Data, Header(FILE_TYPE_DATA, 43, 0), 0, kVersion},
        KindCase{"OscKind", K::Osc, Header(FILE_TYPE_OSC, 21, 0), 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct WrittenCase {
    HeadedFileKind kind;
    std::uint32_t type, version, subVersion;
};

TEST_F(CheckerTest, EveryFormatIsWrittenWithItsVersionAndAcceptedByItsOwnCheck)
{
    // The types are written as plain numbers, not through the constants, because the writer and
    // the checker could share a changed constant and still agree with each other while files
    // already on disk stopped loading.
    const WrittenCase cases[] = {
        {K::Data, 0xAA01, 42, 0},       {K::Osc, 0xAA02, 21, 0},
        {K::Location, 0xAA03, 33, 8},   {K::Velocity, 0xAA04, 34, 0},
        {K::Filters, 0xAA05, 2, 1},     {K::Project, 0xAA06, 1, 0},
        {K::Criterion, 0xAA07, 2, 0},   {K::Calibration, 0xAA08, 2, 1},
        {K::Alarms, 0xAA09, 1, 0},
    };
    for (const WrittenCase& c : cases) {
        const TAG_FILE_HDR header = CFileHeaderChecker::MakeHeader(c.kind, 0x01006202);
        EXPECT_EQ(header.signature, 0xAA551313u);
        EXPECT_EQ(header.fileType, c.type);
        EXPECT_EQ(header.version, c.version);
        EXPECT_EQ(header.subVersion, c.subVersion);
        EXPECT_EQ(header.controllerVersion, 0x01006202u);
        EXPECT_EQ(header.flags, 0u);
        EXPECT_EQ(checker.CheckFileHeader(header, c.kind), 1) << std::hex << c.type;
    }
    // Counted once after the loop: none of the nine kinds may have raised a box.
    EXPECT_EQ(prompt.count(), 0u);
}

// Checks the look of the box rather than its text: a lone OK button and the error icon, since a
// refusal leaves the user nothing to choose.
TEST_F(CheckerTest, RefusalIsAnErrorBox)
{
    checker.CheckDataFileHeader(Header(FILE_TYPE_DATA, 41, 0), 1, nullptr);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].type, plat::MB_OK | plat::MB_ICONERROR);
}

} // namespace
