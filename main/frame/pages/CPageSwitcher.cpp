/*
 * Switches pages in two steps: the states for the old page are stored and maximised windows
 * restored, then each window is given the new page, those whose page state is 3 after all others.
 */
#include "main/frame/pages/CPageSwitcher.h"

#include "main/frame/pages/IPageWindow.h"

void CPageSwitcher::ShowPage(const std::vector<IPageWindow*>& windows, IPageWindow* active, int page, int noStore)
{
    if (noStore) {
        if (active && active->IsMaximised())
            active->RestoreNormal();
    } else {
        for (IPageWindow* window : windows) {
            // Stored before RestoreNormal, so a window is still maximised when its state is taken.
            window->StoreCurrentPage();
            if (window->IsMaximised())
                window->RestoreNormal();
        }
    }
    std::vector<IPageWindow*> maximised;
    bool activated = false;
    // From back to front: with no active window each one is activated in turn, which leaves the
    // front window last.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        IPageWindow* window = *it;
        if (window->IsOnPage(page) == 3) {
            maximised.push_back(window);
            continue;
        }
        window->SetCurrentPage(page);
        if (!active) {
            window->Activate();
        } else if (!activated && window != active && window->IsOnPage(page) == 1) {
            window->Activate();
            activated = true;
        }
    }
    if (!activated && !windows.empty())
        windows.front()->Activate();
    if (!maximised.empty()) {
        for (IPageWindow* window : maximised)
            window->SetCurrentPage(page);
    } else if (active && active->IsOnPage(page) != 3) {
        active->Activate();
    }
}
