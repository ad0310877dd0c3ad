/*
 * Creates the base parameter window first and sets the 300 by 200 geometry afterwards, so it
 * replaces any placement made there; a failed base creation skips it.
 */
#include "main/graphs/CGainWnd.h"

#include <QStyle>

CGainWnd::CGainWnd(GraphEnvironment& env, IOnlineKernel& kernel, QWidget* parent)
    : COnlineParamWnd(env, kernel, *FindParamWindowKind("CGainWnd", 0), nullptr, parent)
{
}

bool CGainWnd::Create(const std::string& title, int windowType)
{
    if (!COnlineParamWnd::Create(title, windowType))
        return false;
    const int offset = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) +
                       style()->pixelMetric(QStyle::PM_TitleBarHeight);
    setGeometry(offset, offset, 300, 200);
    return true;
}
