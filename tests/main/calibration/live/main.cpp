/*
 * Hands the command line to runWidgetTests and returns its result.
 */
#include "WidgetTestMain.h"

int main(int argc, char** argv)
{
    return runWidgetTests(argc, argv);
}
