#pragma once

#include "main/graphs/COnlineParamWnd.h"

// The gains of a loaded data file per channel over time. The data-file loader opens it when
// the file carries gains and closes it when a later file has none; it is not saved by type.
class CGainWnd : public COnlineParamWnd {
    Q_OBJECT
public:
    CGainWnd(GraphEnvironment& env, IOnlineKernel& kernel, QWidget* parent = nullptr);

    // Created small, one frame and caption in from the corner, so that the threshold window
    // opened with it stays visible.
    bool Create(const std::string& title, int windowType);
};
