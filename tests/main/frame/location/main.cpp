#include "KeepGlDriverLoaded.h"
#include "ReadOnlyMount.h"
#include "WidgetTestMain.h"

int main(int argc, char** argv)
{
    // Before the first thread: the read-only file systems of the tests are mounted where only
    // this program sees them.
    ReadOnlyMount::EnterOwnMountNamespace();
    // The location's 3-D model windows draw with the software GL driver.
    KeepGlDriverLoaded();
    return runWidgetTests(argc, argv);
}
