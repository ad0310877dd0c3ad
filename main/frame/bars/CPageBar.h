#pragma once

#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

class QMainWindow;
class QTabBar;

// The page bar at the top of the frame: one tab per window page. Shown when there are two
// pages or more.
class CPageBar : public QToolBar {
    Q_OBJECT
public:
    explicit CPageBar(QMainWindow& frame);

    // The operator chose a page's tab.
    std::function<void(int page)> onPageSelected;
    // FillPageTabs decided whether the bar shows.
    std::function<void(bool visible)> onVisibilityDecided;

    // Rebuilds the tabs and selects the current page; shows the bar for two pages or more.
    // Returns whether the bar is to be shown.
    bool FillPageTabs(const std::vector<std::string>& pages, int current);
    QTabBar& Tabs() { return *m_tabs; }

private:
    QTabBar* m_tabs;
};
