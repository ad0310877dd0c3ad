#pragma once

#include <string>
#include <vector>

class IPageWindow;

// The page manager's working copy: the pages in order, each with the titles of the windows
// on it (sorted), and the list of all windows. Confirming rebuilds every window's pages:
// pages are matched to the old ones by name, so a page whose name is unchanged keeps each
// window's stored state for it, and windows are put on a page by their title.
class CPageManModel {
public:
    struct Page {
        std::string name;
        std::vector<std::string> titles;  // sorted
    };

    CPageManModel(std::vector<IPageWindow*> windows, std::vector<std::string> pageNames);

    std::vector<Page>& Pages() { return pages_; }
    const std::vector<IPageWindow*>& Windows() const { return windows_; }

    // The menu's commands on the page of the selection (an index into Pages()).
    int AddNew();  // appends "-------"; its index
    void Remove(int page);
    void Rename(int page, const std::string& name);
    void Clear(int page);
    void Refill(int page);
    // Adds the titles of the chosen list entries that the page does not hold yet.
    void AddToPage(int page, const std::vector<int>& entries);
    void RemoveFromPage(int page, const std::string& title);

    // OK: false when no page is left (the dialog then stays open). Otherwise every window
    // has been remapped and put on the pages that hold its title.
    bool Confirm();

private:
    static void AddTitle(Page& page, const std::string& title);

    std::vector<IPageWindow*> windows_;
    std::vector<std::string> oldNames_;
    std::vector<Page> pages_;
};
