/*
 * Holds an editable copy of the page names and of the window titles on each page. Edits touch only
 * this copy; Confirm then carries it to the windows, matching pages to their old numbers by name
 * through oldNames_, which stays as first given.
 */
#include "main/frame/pages/CPageManModel.h"

#include "main/frame/pages/IPageWindow.h"

#include <algorithm>

CPageManModel::CPageManModel(std::vector<IPageWindow*> windows, std::vector<std::string> pageNames)
    : windows_(std::move(windows)), oldNames_(std::move(pageNames))
{
    for (std::size_t p = 0; p < oldNames_.size(); ++p) {
        Page page{oldNames_[p], {}};
        for (IPageWindow* window : windows_)
            if (window->IsOnPage(static_cast<int>(p)) != 0)
                AddTitle(page, window->Title());
        pages_.push_back(std::move(page));
    }
}

// Inserting at upper_bound keeps the titles sorted, which the binary search in Confirm depends on.
// Equal titles are kept side by side.
void CPageManModel::AddTitle(Page& page, const std::string& title)
{
    page.titles.insert(std::upper_bound(page.titles.begin(), page.titles.end(), title), title);
}

int CPageManModel::AddNew()
{
    // The placeholder name is also what Confirm sees if the page is never renamed.
    pages_.push_back({"-------", {}});
    return static_cast<int>(pages_.size()) - 1;
}

void CPageManModel::Remove(int page)
{
    if (page >= 0 && page < static_cast<int>(pages_.size()))
        pages_.erase(pages_.begin() + page);
}

void CPageManModel::Rename(int page, const std::string& name)
{
    if (page >= 0 && page < static_cast<int>(pages_.size()))
        pages_[static_cast<std::size_t>(page)].name = name;
}

void CPageManModel::Clear(int page)
{
    if (page >= 0 && page < static_cast<int>(pages_.size()))
        pages_[static_cast<std::size_t>(page)].titles.clear();
}

void CPageManModel::Refill(int page)
{
    // Clearing first keeps titles already on the page from being listed twice.
    Clear(page);
    if (page < 0 || page >= static_cast<int>(pages_.size()))
        return;
    for (IPageWindow* window : windows_)
        AddTitle(pages_[static_cast<std::size_t>(page)], window->Title());
}

void CPageManModel::AddToPage(int page, const std::vector<int>& entries)
{
    if (page < 0 || page >= static_cast<int>(pages_.size()))
        return;
    Page& target = pages_[static_cast<std::size_t>(page)];
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (*it < 0 || *it >= static_cast<int>(windows_.size()))
            continue;
        // Windows are told apart by title here, so a title already on the page is not added again.
        const std::string title = windows_[static_cast<std::size_t>(*it)]->Title();
        if (std::find(target.titles.begin(), target.titles.end(), title) == target.titles.end())
            AddTitle(target, title);
    }
}

void CPageManModel::RemoveFromPage(int page, const std::string& title)
{
    if (page < 0 || page >= static_cast<int>(pages_.size()))
        return;
    auto& titles = pages_[static_cast<std::size_t>(page)].titles;
    if (const auto it = std::find(titles.begin(), titles.end(), title); it != titles.end())
        titles.erase(it);
}

bool CPageManModel::Confirm()
{
    if (pages_.empty())
        return false;
    std::vector<std::pair<int, int>> pairs;
    // Each pair is old index, new index. Old pages A, B, C edited to C, A give (2, 0) and (0, 1);
    // B has no pair, nor has a page whose name is not among the old ones.
    for (std::size_t j = 0; j < pages_.size(); ++j) {
        const auto old = std::find(oldNames_.begin(), oldNames_.end(), pages_[j].name);
        if (old != oldNames_.end())
            pairs.emplace_back(static_cast<int>(old - oldNames_.begin()), static_cast<int>(j));
    }
    const int count = static_cast<int>(pages_.size());
    for (IPageWindow* window : windows_)
        window->RemapPages(count, pairs);
    // Page numbers are the new ones from here on, so the remapping comes first. Each window is
    // shown or hidden on each page by its title, so windows sharing a title go together.
    for (int j = 0; j < count; ++j) {
        const auto& titles = pages_[static_cast<std::size_t>(j)].titles;
        for (IPageWindow* window : windows_) {
            if (std::binary_search(titles.begin(), titles.end(), window->Title()))
                window->ShowOnPage(j, 1);
            else
                window->HideOnPage(j);
        }
    }
    return true;
}
