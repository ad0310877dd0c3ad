#pragma once

#include "main/frame/pages/IPageManHost.h"

#include <string>
#include <vector>

class PageTable;

// The page manager command: the dialog rearranges the windows' pages, then the frame's page
// table takes the new names (the current page kept when it still exists, else the last one)
// and the current page is shown without storing the windows' rebuilt states.
class CPageMan {
public:
    explicit CPageMan(IPageManHost& host);

    void OnPageMan();
    // A table of the names; the current page clamped to the new count.
    static PageTable WithNames(const PageTable& old, const std::vector<std::string>& names);

private:
    IPageManHost& host_;
};
