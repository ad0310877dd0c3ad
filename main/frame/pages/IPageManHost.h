#pragma once

#include <vector>

class CPageManModel;
class CPageTable;
class IPageWindow;

// What the page commands need of the frame: its windows, its state save, the page manager
// dialog, the page bar and the location and post-processing managers.
class IPageManHost {
public:
    virtual ~IPageManHost() = default;

    virtual std::vector<IPageWindow*> Windows() = 0;
    virtual IPageWindow* ActiveWindow() = 0;
    virtual void SaveState() = 0;
    // Runs the page manager dialog on the model; true on OK.
    virtual bool RunPageManDialog(CPageManModel& model) = 0;
    virtual void RefillPageBar(const CPageTable& table) = 0;
    // The location manager takes the names and count, the post-processing manager the count.
    virtual void SetManagersPages(const CPageTable& table) = 0;
    virtual void SetManagersCurrentPage(int page) = 0;
};
