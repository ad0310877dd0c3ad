#include "ReadOnlyMount.h"
#include "WidgetTestMain.h"

int main(int argc, char** argv)
{
    // Before the first thread: the read-only file systems of the tests are mounted where only
    // this program sees them.
    ReadOnlyMount::EnterOwnMountNamespace();
    return runWidgetTests(argc, argv);
}
