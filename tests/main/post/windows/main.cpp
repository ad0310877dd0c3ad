#include "KeepGlDriverLoaded.h"
#include "WidgetTestMain.h"

int main(int argc, char** argv)
{
    // The 3-D windows the manager makes open OpenGL views.
    KeepGlDriverLoaded();
    return runWidgetTests(argc, argv);
}
