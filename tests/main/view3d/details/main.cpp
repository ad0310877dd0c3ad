/*
 * Calls KeepGlDriverLoaded first, then hands over to the widget tests.
 */
#include "KeepGlDriverLoaded.h"
#include "WidgetTestMain.h"

int main(int argc, char** argv)
{
    KeepGlDriverLoaded();
    return runWidgetTests(argc, argv);
}
