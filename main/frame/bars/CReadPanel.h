#pragma once

#include <QToolBar>

class CMainMenu;
class QMainWindow;

namespace plat {
class StringTable;
}

// The file reading panel: faster, slower, cancel, pause and continue of a data file's replay.
// Made hidden; the replay shows it.
class CReadPanel : public QToolBar {
    Q_OBJECT
public:
    CReadPanel(QMainWindow& frame, CMainMenu& menu, const plat::StringTable& strings);
};
