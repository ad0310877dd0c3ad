/*
 * Forwards the length unit query to the optional dialog host.
 */
#include "main/graphs/GraphEnvironment.h"

#include "main/graphs/IGraphDialogHost.h"

int GraphEnvironment::LengthUnitKind() const
{
    return dialogHost ? dialogHost->LengthUnitKind() : 0;
}
