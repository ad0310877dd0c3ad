#pragma once

#include "main/post/windows/PostWndDesc.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMyWnd;
class QObject;
class CPostWnd;
class GraphEnvironment;
class IPostKernel;

// The user-defined dependence windows: their descriptors and the windows made from them,
// window i always made from descriptor i. It keeps both in the configuration, makes the
// windows again when the desktop is restored, hands them the new hits and rebuilds them when
// the operator edits the list in the windows manager.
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
    // The operator's new list: windows whose descriptor stays are kept, the others closed,
    // the new ones made.
    void Rebuild(const std::vector<TAG_POST_WND_DESC>& descriptors);

    void SetPageCount(int count) { m_pageCount = count < 1 ? 1 : count; }
    void SetCurPage(int page) { m_curPage = page; }
    void RecalcWindows(std::uint32_t startTime);
    void SetStartTime(std::uint32_t startTime);
    void OnNewData(unsigned locationFlags);
    // Every dependence window drops the marks of the impulses the operator selected.
    void ShowPulses();
    // The location windows' command: 4 shows only points from now on, anything else all again.
    void OnViewNotify(int code);

    bool HasWindows() const { return !m_windows.empty(); }
    bool IsPostWindow(const CMyWnd* window) const;
    const std::vector<TAG_POST_WND_DESC>& Descriptors() const { return m_descriptors; }
    const std::vector<CPostWnd*>& Windows() const { return m_windows; }
    // The list of parameters and the title rule the windows manager uses too.
    std::string Title(TAG_POST_WND_DESC& desc) const;

private:
    bool CreatePostWnds(std::uint32_t id);
    CPostWnd* CreatePostWindow(TAG_POST_WND_DESC& desc);
    void InitWindowPages(CPostWnd& window);
    void Close(CPostWnd* window);
    // The frame deletes its windows itself when it closes: one it took leaves both lists.
    void Forget(const CPostWnd* window);

    GraphEnvironment& m_env;
    IPostKernel& m_kernel;
    Host m_host;
    int m_curPage = 0;
    int m_pageCount = 1;
    std::vector<TAG_POST_WND_DESC> m_descriptors;
    std::vector<CPostWnd*> m_windows;
    // Receiver of the windows' destruction notices; gone before a window can outlive it.
    std::unique_ptr<QObject> m_watch;
};
