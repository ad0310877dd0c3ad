#pragma once

#include <string>
#include <utility>
#include <vector>

// What pages need of a graph window: its per-page state. A window keeps, for each page, its
// show command (0 not on the page, 1 normal, 2 minimised, 3 maximised), its placement and its
// axis and graph settings.
class IPageWindow {
public:
    virtual ~IPageWindow() = default;

    virtual std::string Title() const = 0;
    // Takes its state for the page (placement, show command, settings).
    virtual void SetCurrentPage(int page) = 0;
    virtual int IsOnPage(int page) const = 0;
    // Stores its present state into its current page.
    virtual void StoreCurrentPage() = 0;
    virtual void ShowOnPage(int page, int apply) = 0;
    virtual void HideOnPage(int page) = 0;
    // Afterwards the window has count pages: new page j carries the state of old page k for
    // every pair (k, j); the others start from its present state; it is on no page.
    virtual void RemapPages(int count, const std::vector<std::pair<int, int>>& pairs) = 0;
};
