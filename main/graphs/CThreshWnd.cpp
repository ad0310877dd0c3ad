/*
 * Builds a parameter window from the table entry found for "CThreshWnd", and sets its small size
 * only after base creation succeeds.
 */
#include "main/graphs/CThreshWnd.h"

CThreshWnd::CThreshWnd(GraphEnvironment& env, IOnlineKernel& kernel, QWidget* parent)
    : COnlineParamWnd(env, kernel, *FindParamWindowKind("CThreshWnd", 0), nullptr, parent)
{
}

bool CThreshWnd::Create(const std::string& title, int windowType)
{
    if (!COnlineParamWnd::Create(title, windowType))
        return false;
    setGeometry(0, 0, 300, 200);
    return true;
}
