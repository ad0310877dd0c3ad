#pragma once

#include "main/post/windows/PostHistMaxima.h"
#include "main/post/windows/PostParams.h"
#include "main/post/windows/PostWndDesc.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMyWnd;
class QObject;
struct GraphEnvironment;
class IOnlineKernel;
class IPost3DData;
class IPostKernel;

// The user-defined dependence and histogram windows: their descriptors and the windows made
// from them, window i of a kind always made from descriptor i of that kind. It keeps both in
// the configuration, makes the windows again when the desktop is restored, hands them the new
// hits and rebuilds them when the operator edits the lists in the windows manager.
class CPostMan {
public:
    // What the manager asks of the main window.
    struct Host {
        // A new window joins the frame (its multiple-document area and its list of windows);
        // a closing one leaves the list before it is deleted.
        std::function<void(CMyWnd&)> adopt;
        std::function<void(CMyWnd&)> release;
        // The configuration image: a block's bytes (none when absent), its replacement, removal.
        std::function<std::optional<std::vector<std::uint8_t>>(std::uint32_t id)> getBlock;
        std::function<void(std::uint32_t id, const std::vector<std::uint8_t>& bytes)> putBlock;
        std::function<void(std::uint32_t id)> removeBlock;
        // The configuration's major version; older ones keep list positions in the block.
        std::function<int()> configVersion;
        // The names of the parametric inputs offered (2 or 4).
        std::function<std::vector<std::string>()> parametricNames;
        // The current data file is read again so that new windows fill; may be empty.
        std::function<void()> reload;
        // The kernel the histogram and 3-D windows count from; without it none of them is made.
        IOnlineKernel* histogramKernel = nullptr;
        // The records and conversions the 3-D windows read besides; without it none is made.
        IPost3DData* post3DData = nullptr;
        // The channels with parametric inputs (key: channel index) as the module list offers
        // them; may be empty.
        std::function<std::vector<post_params::Param>()> modules;
    };

    CPostMan(GraphEnvironment& env, IPostKernel& kernel, Host host);
    ~CPostMan();
    CPostMan(const CPostMan&) = delete;
    CPostMan& operator=(const CPostMan&) = delete;

    // The windows of the configuration's blocks (the older block is read once and removed);
    // false when a block held a window that could not be made.
    bool RestoreWindows();
    void SaveAll();
    void CloseAll();
    // The operator's new lists: windows whose descriptor stays are kept, the others closed,
    // the new ones made.
    void Rebuild(const std::vector<TAG_POST_WND_DESC>& descriptors,
                 const std::vector<TAG_HIST_WND_DESC>& histograms);

    // The pages the windows it makes are placed on.
    void SetPageCount(int count) { m_pageCount = count < 1 ? 1 : count; }
    int PageCount() const { return m_pageCount; }
    void SetCurPage(int page) { m_curPage = page; }
    void RecalcWindows(std::uint32_t startTime);
    void SetStartTime(std::uint32_t startTime);
    // A batch of hits (located: of located hits) for every window, dependence windows first.
    void OnNewData(unsigned locationFlags, bool located = false);
    // The impulses the operator selected on a location map (count pairs of file position and
    // selection word): every 2-D dependence window marks them.
    void PassPositionData(std::uint32_t count, const std::uint32_t* pairs);
    // Every dependence window drops the marks of the impulses the operator selected.
    void ShowPulses();
    // The location windows' command: 4 shows only points from now on, anything else all again.
    void OnViewNotify(int code);

    bool HasWindows() const { return !m_windows.empty() || !m_histWindows.empty(); }
    // A 2-D dependence window of the manager (the one a region can be drawn on).
    bool IsPostWindow(const CMyWnd* window) const;
    const std::vector<TAG_POST_WND_DESC>& Descriptors() const { return m_descriptors; }
    // The dependence windows, 2-D or 3-D by their descriptors.
    const std::vector<CMyWnd*>& Windows() const { return m_windows; }
    const std::vector<TAG_HIST_WND_DESC>& HistDescriptors() const { return m_histDescriptors; }
    const std::vector<CMyWnd*>& HistWindows() const { return m_histWindows; }
    // The lists of parameters and the title rule the windows manager uses too.
    std::vector<post_params::Param> DependenceKeys() const;
    std::vector<post_params::Param> Modules() const;
    std::string Title(TAG_POST_WND_DESC& desc) const;
    std::string Title(TAG_HIST_WND_DESC& desc) const;

private:
    void StoreBlock(std::uint32_t id, const std::optional<std::vector<std::uint8_t>>& bytes);
    bool CreatePostWnds(std::uint32_t id);
    // A dependence window of the descriptor's kind; none when a key is not one the manager
    // offers or the window cannot be made.
    CMyWnd* CreatePostWindow(TAG_POST_WND_DESC& desc);
    CMyWnd* Create3DPostWindow(const TAG_POST_WND_DESC& desc);
    CMyWnd* CreateHistWindow(TAG_HIST_WND_DESC& desc);
    CMyWnd* Create3DHistWindow(const TAG_HIST_WND_DESC& desc);
    // The steps every new window takes after its own set-up: joining the frame, the title, the pages.
    void Adopt(CMyWnd& window, const std::string& title);
    void InitWindowPages(CMyWnd& window);
    void ReadPages(CMyWnd& window, const std::vector<std::vector<std::uint8_t>>& pages);
    std::vector<std::vector<std::uint8_t>> WritePages(CMyWnd& window) const;
    void Close(CMyWnd* window);
    // The frame deletes its windows itself when it closes: one it took leaves both lists.
    void Forget(const CMyWnd* window);

    GraphEnvironment& m_env;
    IPostKernel& m_kernel;
    Host m_host;
    int m_curPage = 0;
    int m_pageCount = 1;
    std::vector<TAG_POST_WND_DESC> m_descriptors;
    std::vector<CMyWnd*> m_windows;
    std::vector<TAG_HIST_WND_DESC> m_histDescriptors;
    std::vector<CMyWnd*> m_histWindows;
    PostHistMaxima m_histMaxima;
    // Receiver of the windows' destruction notices; gone before a window can outlive it.
    std::unique_ptr<QObject> m_watch;
};
