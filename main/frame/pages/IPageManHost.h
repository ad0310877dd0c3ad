#pragma once

#include <vector>

class CPageManModel;
class IPageWindow;
class PageTable;

// What the page manager command needs of the frame: its windows, its page table and page
// switching, its state save, the dialog, the page bar and the location and post-processing
// managers.
class IPageManHost {
public:
    virtual ~IPageManHost() = default;

    virtual std::vector<IPageWindow*> Windows() = 0;
    virtual PageTable& Table() = 0;
    virtual void ReplaceTable(PageTable table) = 0;
    virtual void ShowPage(int page, bool noStore) = 0;
    virtual void SaveState() = 0;
    // Runs the page manager dialog on the model; true on OK.
    virtual bool RunPageManDialog(CPageManModel& model) = 0;
    virtual void RefillPageBar() = 0;
    // The location manager takes the names and count, the post-processing manager the count.
    virtual void SetManagersPages() = 0;
};
