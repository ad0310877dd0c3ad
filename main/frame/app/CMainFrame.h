#pragma once

#include <QMainWindow>

class QMdiArea;

// The main window of the operator's program: the graph windows live in its multiple-document
// area.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(const std::string& title);

    QMdiArea& MdiArea() { return *m_mdiArea; }

private:
    QMdiArea* m_mdiArea;
};
