#pragma once

#include "main/graphs/COnlineParamWnd.h"

// The thresholds of a loaded data file per channel over time, in decibels. The data-file
// loader opens it when the file carries thresholds and closes it when a later file has none.
class CThreshWnd : public COnlineParamWnd {
    Q_OBJECT
public:
    CThreshWnd(GraphEnvironment& env, IOnlineKernel& kernel, QWidget* parent = nullptr);

    // Created small in the client area's corner.
    bool Create(const std::string& title, int windowType);
};
