// The module emulator's command line as a user types it: a refused option names itself and
// the values it takes, and --help gives every option's limits.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/CommandOutput.h"

namespace {

// Runs the program with the arguments; its standard output and error together in *output.
int RunEmulator(const std::string& arguments, std::string* output)
{
    // The arguments are joined in unquoted, so a shell splits "--noise 3" into two. An emulator
    // that accepts its options and keeps running is ended after 60 seconds; timeout then exits
    // with 124, which matches neither status expected here.
    return test_support::RunCommand("timeout 60 " + std::string(MODULE_EMULATOR_PROGRAM) + " " + arguments + " 2>&1",
                                    output);
}

// The second member is a part of the expected output, not all of it, so text around it doesn't
// matter.
struct Refusal {
    const char* arguments;
    const char* says;
};

class RefusedOption : public testing::TestWithParam<Refusal> {};

// A bad value ends with status 2 and its own message alone, unlike an unknown option, which also
// brings the usage.
TEST_P(RefusedOption, NamesItselfAndItsRange)
{
    std::string printed;
    EXPECT_EQ(RunEmulator(GetParam().arguments, &printed), 2) << printed;
    EXPECT_NE(printed.find(GetParam().says), std::string::npos) << printed;
    EXPECT_EQ(printed.find("usage:"), std::string::npos) << "the refusal, not the whole usage\n" << printed;
}

// The sample counts 16385 and 0 lie one step outside the range 1 to 16384. An option with its
// value left out has no "got" part to show.
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedOption,
    testing::Values(Refusal{"--waveform-samples 16385", "--waveform-samples takes a whole number from 1 to 16384; got '16385'"},
                    Refusal{"--waveform-samples 0", "--waveform-samples takes a whole number from 1 to 16384; got '0'"},
                    Refusal{"--waveform-samples", "--waveform-samples takes a whole number from 1 to 16384"},
                    Refusal{"--channels many", "--channels takes a whole number from 1 to 2560; got 'many'"},
                    Refusal{"--noise 3", "--noise takes channel:level"},
                    Refusal{"--velocity 0", "--velocity takes a number from 1 to 100000"}));

// Asking for help is a success, so the status is 0 rather than the 2 of a refusal. The limits are
// repeated here as text and must change along with the program's.
TEST(ModuleEmulatorCommandLineTest, HelpGivesTheLimitsAndEndsWell)
{
    std::string printed;
    EXPECT_EQ(RunEmulator("--help", &printed), 0) << printed;
    for (const char* line : {"usage: module-emulator", "--waveform-samples S samples per oscillogram, 1 to 16384",
                             "--channels N       synthetic hits on N channels, 1 to 2560", "--help"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << " in\n" << printed;
}

// The misspelt name is a prefix of --waveform-samples, so this also shows that shortened names are
// not accepted.
TEST(ModuleEmulatorCommandLineTest, AnUnknownOptionIsNamedBeforeTheUsage)
{
    std::string printed;
    EXPECT_EQ(RunEmulator("--waveform-sample 100", &printed), 2);
    EXPECT_NE(printed.find("unknown option '--waveform-sample'"), std::string::npos) << printed;
    EXPECT_NE(printed.find("usage: module-emulator"), std::string::npos) << printed;
}

} // namespace
