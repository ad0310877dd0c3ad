#pragma once

#include <QToolBar>

class CMainMenu;
class QMainWindow;

namespace plat {
class StringTable;
}

// The calibration panel: the stage to run (noise-level test, preliminary calibration,
// calibration), then start, stop, pause and continue of the calibration run. A bar in a row of
// its own at the frame's top that the operator may float or dock anywhere, made hidden; creating or opening a
// calibration scheme shows it, closing the scheme hides it. The buttons are the menu's
// actions, which carry the enabling and the check marks; each names itself beside its picture.
class CCalibrPanel : public QToolBar {
    Q_OBJECT
public:
    CCalibrPanel(QMainWindow& frame, CMainMenu& menu, const plat::StringTable& strings);
};
