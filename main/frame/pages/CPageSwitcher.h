#pragma once

#include <vector>

class IPageWindow;

// Switches the desktop to a page: every window stores its state for the page that is left
// and takes its state for the page entered. A window maximised on the new page is switched
// last, so that it ends on top, maximised, whatever was active before.
class CPageSwitcher {
public:
    // windows in the frame's list order; active the active window or null. noStore: the
    // windows' page states were just rebuilt and must not be overwritten.
    static void ShowPage(const std::vector<IPageWindow*>& windows, IPageWindow* active, int page, int noStore);
};
