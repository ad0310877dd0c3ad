#include "KeepGlDriverLoaded.h"
#include "WidgetTestMain.h"

int main(int argc, char** argv)
{
    // The location's 3-D model windows draw with the software GL driver.
    KeepGlDriverLoaded();
    return runWidgetTests(argc, argv);
}
