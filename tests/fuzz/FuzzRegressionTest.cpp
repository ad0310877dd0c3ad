// Every input kept under tests/fuzz/regressions/<target>/ (an input that once crashed a
// target, or one that reaches a rare path) runs through its target in the ordinary test
// build, so that a mended fault stays mended without a fuzzing build.
#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzRegression : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzRegression, KeptInputsRunCleanly)
{
    const fuzz::Target& target = GetParam();
    const std::filesystem::path folder = std::filesystem::path(AE_SOURCE_DIR) / "tests/fuzz/regressions" / target.name;
    std::size_t inputs = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        const std::vector<std::uint8_t> bytes = ReadAll(entry.path());
        EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
        ++inputs;
    }
    // Empty and one-byte inputs are the smallest every target must take.
    const std::uint8_t one = 0xFF;
    EXPECT_EQ(target.run(nullptr, 0), 0);
    EXPECT_EQ(target.run(&one, 1), 0);
    RecordProperty("inputs", static_cast<int>(inputs));
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(fuzz::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
