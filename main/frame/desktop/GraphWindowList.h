#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class CMyWnd;
class GraphWindowRegistry;
class IFrameKernel;
class QMdiArea;
struct GraphEnvironment;

namespace plat {
class StringTable;
}

// The main window's graph windows: the factory that makes one from its window type through
// the registry of window makers, and the list of windows in creation order. The list refers
// to the windows; they belong to the multiple-document area, and a window destroyed there
// leaves the list by itself.
class GraphWindowList {
public:
    GraphWindowList(IFrameKernel& kernel, const GraphWindowRegistry& registry, GraphEnvironment& env,
                    const plat::StringTable& strings, QMdiArea& area);
    ~GraphWindowList();
    GraphWindowList(const GraphWindowList&) = delete;
    GraphWindowList& operator=(const GraphWindowList&) = delete;

    // The window of the type, made, created, started and appended; null for a type that
    // makes no window, has no maker, or whose window cannot be created.
    CMyWnd* CreateGraphWindow(int type);
    // A window made elsewhere (post-processing, location) joins the list and the area, so that
    // pages, printing and broadcasts reach it; its owner keeps it and its page records.
    void AdoptWindow(CMyWnd* window);
    CMyWnd* FindWindowByType(int type) const;
    // Takes the window out of the list and deletes its blocks on every page.
    void RemoveWindow(CMyWnd* window, int pageCount);
    // Mode 0 closes the first window of the type; mode 1 makes one when there is none and
    // gives it its saved state. 1 when a window of the type was there, else 0.
    int ToggleGraphWindow(int type, int mode, int pageCount, const std::function<void(CMyWnd&)>& initWindow);
    // Destroys every window (the frame closes).
    void DestroyAll();

    const std::vector<CMyWnd*>& Windows() const { return m_windows; }
    // The title the factory gives a window of that type (empty for a type without a row).
    std::string Title(int type) const;

    // The window types re-created from their blocks, in order; board systems (types 2 to 5
    // at start, 2 and 3 when a configuration is opened) have two parametric inputs, others four.
    static std::vector<int> CreationOrder(bool twoParametricInputs);

private:
    void SetKernelFlag(int type, bool on);
    void Forget(CMyWnd* window);

    IFrameKernel& m_kernel;
    const GraphWindowRegistry& m_registry;
    GraphEnvironment& m_env;
    const plat::StringTable& m_strings;
    QMdiArea& m_area;
    std::vector<CMyWnd*> m_windows;
    // The context of the windows' destruction notices: the area drops its own connections to
    // a window taken out of it, which must not take these with them.
    QObject m_context;
};
