#pragma once

#include "main/frame/pages/CPageTable.h"
#include "main/frame/pages/IPageManHost.h"

#include <cstdint>
#include <string>
#include <vector>

// The frame's pages: the page table, switching pages and the page manager command.
class CPageMan {
public:
    explicit CPageMan(IPageManHost& host);

    CPageTable& Table() { return table_; }
    // The table from the stored block, or the default table when there is none (or it does
    // not hold together).
    void InitPages(const std::vector<std::uint8_t>* block, const std::string& defaultName);
    // Switches the desktop to the page (the table's current page is the caller's to set).
    void ShowPage(int page, int noStore);
    void ShowCurrentPage() { ShowPage(table_.Current(), 0); }
    // A tab of the page bar chosen.
    void OnPageTab(int page);
    // The page manager command.
    void OnPageMan();

private:
    IPageManHost& host_;
    CPageTable table_;
};
