/*
 * Checks that creating an output file does not destroy a file it is made from, while unrelated
 * outputs are still created or emptied. The fixture puts a source with known bytes into a
 * temporary folder. ExpectRefused tries to create an output over it, then reads the source back,
 * so a refusal that came only after truncation would fail too.
 */
#include "main/datafiles/OutputFileGuard.h"

#include "TempDir.h"
#include "platform/BinaryFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class OutputFileGuardTest : public ::testing::Test {
protected:
    OutputFileGuardTest()
    {
        std::filesystem::create_directory(dir / "sub");
        TempDir::WriteAll(source, kContent);
    }

    // Creating `output` with `source` among the sources.
    void ExpectRefused(const std::filesystem::path& output)
    {
        // The source stands second, behind a file that does not exist, so a check that stops at
        // the first entry would fail here.
        const std::vector<std::filesystem::path> sources = {dir / "other.cfg", source};
        BinaryFile file;
        try {
            OutputFileGuard::Create(file, output, sources);
            ADD_FAILURE() << output << " was created over its source";
        } catch (const FileError& error) {
            EXPECT_EQ(error.cause(), FileError::sharingViolation) << output;
        }
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(TempDir::ReadAll(source), kContent) << output;
    }

    // Members are initialized in this order, before the constructor body: `source` is built from
    // `dir` and must stay below it.
    const std::vector<std::uint8_t> kContent = {1, 2, 3, 4, 5};
    TempDir dir;
    std::filesystem::path source = dir / "sub" / "meas.qrd";
};

TEST_F(OutputFileGuardTest, SourceIsNeverReplacedWhateverItsSpelling)
{
    ExpectRefused(source);
    ExpectRefused(dir / "sub" / "." / "meas.qrd");
    ExpectRefused(dir / "sub" / ".." / "sub" / "meas.qrd");

    std::filesystem::create_symlink(source, dir / "link.qrd");
    ExpectRefused(dir / "link.qrd");

    std::filesystem::create_hard_link(source, dir / "hard.qrd");
    ExpectRefused(dir / "hard.qrd");
}

TEST_F(OutputFileGuardTest, OtherFilesAreCreatedOrTruncated)
{
    const std::vector<std::filesystem::path> sources = {source, dir / "missing.cfg"};
    BinaryFile file;
    OutputFileGuard::Create(file, dir / "new.osc", sources);
    ASSERT_TRUE(file.isOpen());
    file.write("ab", 2);
    file.close();

    TempDir::WriteAll(dir / "old.osc", {9, 9, 9});
    OutputFileGuard::Create(file, dir / "old.osc", sources);
    // The three old bytes are gone once Create returns, before anything is written.
    EXPECT_EQ(file.length(), 0u);
    file.close();
    EXPECT_EQ(TempDir::ReadAll(source), kContent);
}

TEST_F(OutputFileGuardTest, IdentityComparison)
{
    EXPECT_TRUE(OutputFileGuard::IsSameFile(source, dir / "sub" / "meas.qrd"));
    EXPECT_FALSE(OutputFileGuard::IsSameFile(source, dir / "missing"));
    // Equal paths are not enough: with no file behind them the answer is false.
    EXPECT_FALSE(OutputFileGuard::IsSameFile(dir / "missing", dir / "missing"));
    EXPECT_FALSE(OutputFileGuard::IsSameFile({}, source));
    TempDir::WriteAll(dir / "copy.qrd", kContent);
    // The same five bytes in a separate file: content does not decide identity.
    EXPECT_FALSE(OutputFileGuard::IsSameFile(source, dir / "copy.qrd"));
}

TEST_F(OutputFileGuardTest, OpenFailureIsAFileError)
{
    BinaryFile file;
    EXPECT_THROW(OutputFileGuard::Create(file, dir / "no" / "such" / "dir.qrd", {}), FileError);
    EXPECT_FALSE(file.isOpen());
}

} // namespace
