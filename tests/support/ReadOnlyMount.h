#pragma once

#include <filesystem>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// A read-only file system over a folder of the test's own while the object lives: the folder
// bound onto itself and remounted read-only, as a write-protected card or a read-only network
// share meets the program. The mount lives in the test program's own mount namespace
// (EnterOwnMountNamespace, first thing in main), so a test that dies leaves nothing mounted on
// the machine. Where the program may not mount (not root, no namespace of its own), mounted()
// is false and says why.
class ReadOnlyMount {
public:
    // Call first in main, while the program has a single thread (a namespace is entered per
    // process only then). Only as root: a user namespace would change who the whole test
    // program is, and with it what every other test finds it may write.
    static void EnterOwnMountNamespace()
    {
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0)
            return;
        // Nothing mounted here is seen outside, and nothing outside changes under the tests.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
            ownNamespace() = true;
    }

    explicit ReadOnlyMount(const std::filesystem::path& folder) : folder_(folder)
    {
        if (!ownNamespace()) {
            why_ = "the test program has no mount namespace of its own (not root)";
            return;
        }
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            why_ = "bind mount refused";
            return;
        }
        if (::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            why_ = "read-only remount refused";
            ::umount2(folder.c_str(), MNT_DETACH);
            return;
        }
        mounted_ = true;
    }
    ~ReadOnlyMount()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    static bool& ownNamespace()
    {
        static bool entered = false;
        return entered;
    }

    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string why_;
};
