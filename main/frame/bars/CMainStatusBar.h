#pragma once

#include <QStatusBar>

#include <cstdint>
#include <string>

class QLabel;
class QMainWindow;

namespace plat {
class StringTable;
}

// The frame's status bar: pane 0 holds the command prompts and the channel panel's hover text;
// panes 1 to 3 the cursor read-outs of the graph windows.
class CMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // Becomes the frame's status bar.
    CMainStatusBar(QMainWindow& frame, const plat::StringTable& strings);

    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;
    // Pane 1 to 3's label, or null.
    QLabel* Pane(int pane) const;
    // Hits of the measurement that never reached the file: a pane that shows itself, in red,
    // only once one is lost.
    void ShowHitsLost(std::uint64_t lost);
    const QLabel& HitsLostPane() const { return *m_lost; }

private:
    QLabel* m_panes[3];
    QLabel* m_lost;
    std::string m_lostFormat;
};
