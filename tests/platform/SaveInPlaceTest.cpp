// Saves that copy the new contents over the old file in place (a file with a second name, a
// folder that takes no new file): where they wait, where the old contents are kept while the
// copy runs, and what a program killed at each step leaves and has its next start tell.
#include "platform/ReplacingFile.h"

#include "platform/UnfinishedSaves.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd', '\n'};

std::vector<std::uint8_t> Image(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The notes of unfinished saves go into the test's own folder.
class ConfigHome {
public:
    explicit ConfigHome(const std::filesystem::path& folder)
    {
        if (const char* was = std::getenv("XDG_CONFIG_HOME"))
            was_ = was;
        std::filesystem::create_directories(folder);
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ConfigHome()
    {
        if (was_.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", was_.c_str(), 1);
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

private:
    std::string was_;
};

ReplacingFile::Step g_killAt = ReplacingFile::Step::written;

void KillAtStep(ReplacingFile::Step step)
{
    if (step == g_killAt)
        ::raise(SIGKILL);
}

// A program killed at each step of a save in place over a file with a second name: before
// the copy the file is untouched; during it the file is cut, and its old contents are kept
// whole beside it, which the next start tells once; once the file is whole, already while the
// disk takes it, nothing is told and nothing is left beside it.
TEST(SaveInPlace, AProgramKilledDuringTheCopyLeavesTheOldContentsWhereTheNextStartTells)
{
    struct Case {
        ReplacingFile::Step step;
        const char* what;
        bool cut;
        bool whole;
    };
    const Case cases[] = {
        {ReplacingFile::Step::oldContentsKept, "before the copy", false, false},
        {ReplacingFile::Step::copyingInPlace, "during the copy", true, false},
        {ReplacingFile::Step::syncingInPlace, "while the disk takes the whole file", false, true},
        {ReplacingFile::Step::copiedInPlace, "once the file is whole", false, true},
    };
    const std::vector<std::uint8_t> image = Image(3 << 20);
    for (const Case& c : cases) {
        TempDir dir;
        const ConfigHome home(dir / "config");
        std::filesystem::create_directory(dir / "data");
        const std::filesystem::path target = dir / "data" / "export.txt";
        TempDir::WriteAll(target, kOld);
        std::filesystem::create_hard_link(target, dir / "data" / "second.txt");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_killAt = c.step;
            ReplacingFile::SetStepHook(KillAtStep);
            try {
                ReplacingFile::Save(target, image.data(), image.size());
            } catch (const FileError&) {
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.what;

        const std::vector<std::uint8_t> after = TempDir::ReadAll(target);
        EXPECT_EQ(TempDir::ReadAll(dir / "data" / "second.txt"), after) << c.what << ": one file, two names";
        const std::vector<UnfinishedSaves::Cut> told = UnfinishedSaves::Collect();
        if (c.cut) {
            EXPECT_NE(after, kOld) << c.what;
            EXPECT_NE(after, image) << c.what;
            ASSERT_EQ(told.size(), 1u) << c.what;
            EXPECT_EQ(told[0].file, target) << c.what;
            EXPECT_EQ(told[0].oldContents.parent_path(), target.parent_path()) << c.what << ": kept beside";
            EXPECT_EQ(TempDir::ReadAll(told[0].oldContents), kOld) << c.what;
            EXPECT_TRUE(UnfinishedSaves::Collect().empty()) << c.what << ": told once";
            EXPECT_EQ(Names(dir / "data").size(), 3u) << c.what << ": the old contents stay for the operator";
        } else {
            EXPECT_EQ(after, c.whole ? image : kOld) << c.what;
            EXPECT_TRUE(told.empty()) << c.what;
            EXPECT_EQ(Names(dir / "data"), (std::vector<std::string>{"export.txt", "second.txt"})) << c.what;
        }
        EXPECT_TRUE(std::filesystem::is_empty(UnfinishedSaves::Folder())) << c.what;
    }
}

// A save of a running program is not told as cut by another program's start.
TEST(SaveInPlace, ASaveUnderWayIsNotToldByAnotherStart)
{
    TempDir dir;
    const ConfigHome home(dir / "config");
    const std::filesystem::path target = dir / "a.cfg";
    TempDir::WriteAll(target, kOld);
    std::filesystem::create_hard_link(target, dir / "b.cfg");
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static int readyFd = ready[1];
        static int goFd = go[0];
        ReplacingFile::SetStepHook([](ReplacingFile::Step step) {
            if (step != ReplacingFile::Step::copyingInPlace)
                return;
            char byte = 1;
            if (::write(readyFd, &byte, 1) != 1 || ::read(goFd, &byte, 1) != 1)
                ::_exit(3);
        });
        const std::vector<std::uint8_t> image = Image(1 << 20);
        try {
            ReplacingFile::Save(target, image.data(), image.size());
        } catch (const FileError&) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_TRUE(UnfinishedSaves::Collect().empty());
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(TempDir::ReadAll(target), Image(1 << 20));
    EXPECT_TRUE(UnfinishedSaves::Collect().empty());
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.cfg", "b.cfg", "config"}));
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
}

// What a child saving in its own mount namespace found: 0 as asked, else a code per fault.
enum Outcome : int { kAsAsked = 0, kSkipped = 77, kWrongError = 10, kSaveFailed = 11, kNoError = 12, kWrongContents = 13, kLeftover = 14 };

// A small temporary folder that is full, under a test's folder, in a mount namespace of the
// calling process's own (the test forks first); false where the system allows none.
bool MountSmallDisk(const std::filesystem::path& folder, const char* options)
{
    std::filesystem::create_directories(folder);
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
}

int SaveInPlaceWithATempFolderFull(const std::filesystem::path& dir, const char* kind)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return kSkipped;
    const std::filesystem::path tmp = dir / "tmp";
    if (!MountSmallDisk(tmp, "size=16k,mode=1777"))
        return kSkipped;
    ::setenv("TMPDIR", tmp.c_str(), 1);
    const std::vector<std::uint8_t> image = Image(1 << 20);
    const std::string what = kind;
    std::filesystem::path target;
    if (what == "hard-link") {
        // On the test's own disk, the file with a second name, as root.
        target = dir / "harness.cfg";
        TempDir::WriteAll(target, kOld);
        std::filesystem::create_hard_link(target, dir / "second.cfg");
    } else {
        // On a disk of its own, in a folder an ordinary user may not add files to; the disk
        // takes files above it, or none at all.
        const std::filesystem::path disk = dir / "disk";
        if (!MountSmallDisk(disk, what == "disk-takes-files" ? "size=8m,mode=1777" : "size=8m,mode=0755"))
            return kSkipped;
        std::filesystem::create_directory(disk / "ro");
        target = disk / "ro" / "harness.cfg";
        TempDir::WriteAll(target, kOld);
        ::chmod(target.c_str(), 0666);
        ::chmod((disk / "ro").c_str(), 0555);
        ::setenv("HOME", "/nonexistent", 1);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return kSkipped;
    }
    try {
        ReplacingFile::Save(target, image.data(), image.size());
    } catch (const FileError& error) {
        if (what != "disk-takes-none")
            return kSaveFailed;
        return error.cause() == FileError::diskFull && error.path() == target && error.place() == tmp ? kAsAsked
                                                                                                       : kWrongError;
    }
    if (what == "disk-takes-none")
        return kNoError;
    if (TempDir::ReadAll(target) != image)
        return kWrongContents;
    if (what == "disk-takes-files" && Names(dir / "disk") != std::vector<std::string>{"ro"})
        return kLeftover;
    return kAsAsked;
}

// The temporary folder is full: a save in place waits on the file's own disk, where a folder
// there takes a file; where none does, the error names the full temporary folder as the
// place, with the file it saved.
TEST(SaveInPlace, TheNewContentsWaitOnTheFilesOwnDiskAndAFullTemporaryFolderIsNamed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a mount namespace and to become another user";
    const char* kinds[] = {"hard-link", "disk-takes-files", "disk-takes-none"};
    for (const char* kind : kinds) {
        TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        const ConfigHome home(dir / "config");
        ::chmod((dir / "config").c_str(), 0777);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(SaveInPlaceWithATempFolderFull(dir.path(), kind));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << kind;
        if (WEXITSTATUS(status) == kSkipped)
            GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(WEXITSTATUS(status), kAsAsked) << kind;
    }
}

} // namespace
