#include "tests/support/ReadOnlyMount.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Before the first thread: a read-only file system of a test is mounted where only this
    // program sees it.
    ReadOnlyMount::EnterOwnMountNamespace();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
