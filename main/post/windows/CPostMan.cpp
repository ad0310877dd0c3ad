/*
 * Makes, keeps, saves and closes the dependence and histogram windows. Each kind has two parallel
 * lists, descriptors and windows, and index i must mean the same window in both, since saving
 * writes the pages of window i under descriptor i. A window is created from its descriptor,
 * adopted by the host, given its pages and only then entered in the lists. It leaves them either
 * through Close, when the manager deletes it, or through Forget, when something else does. Most
 * host callbacks are tested before use, and a missing one skips its step or gives an empty answer.
 * New data, start times and marks are handed on by finding out the concrete type of each window.
 */
#include "main/post/windows/CPostMan.h"

#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CHistWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/post/windows/CPostWnd.h"
#include "main/post/windows/PostBlock.h"
#include "main/view3d/C3DHistWnd.h"
#include "main/view3d/C3DPostWnd.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::uint32_t kModuleText = 21040;

// The histogram window's own form of the descriptor; a second parameter and its bin width
// stand in the words the 3-D histogram reads.
HistogramDescription HistogramOf(const TAG_HIST_WND_DESC& desc)
{
    HistogramDescription d;
    d.parameter = desc.xKey;
    d.binWidth = desc.xStep;
    d.subKind = desc.distribution;
    d.oneLine = desc.summed;
    if (!desc.Is2D()) {
        d.reserved1 = desc.yKey;
        // The bits of yStep are carried over unchanged, because the target word is an integer and
        // a numeric conversion would alter a fractional width.
        d.reserved2 = std::bit_cast<std::int32_t>(desc.yStep);
    }
    return d;
}

// Calls `each` with the window as the first of the kinds it is, if any.
template <typename... Kinds, typename Each>
void ForKind(CMyWnd* window, Each each)
{
    (void)((... || [&] {
        // The fold stops at the first cast that succeeds, so the order of the kinds matters if one
        // derives from another. A null window matches no kind and nothing is called.
        if (auto* w = dynamic_cast<Kinds*>(window)) {
            each(*w);
            return true;
        }
        return false;
    }()));
}

// The rebuild both kinds share: a new descriptor equal to an old one keeps that window, the
// others are made (a window that cannot be made loses its descriptor, as at a restore), and
// the old windows no descriptor kept are closed. True when a window was made.
template <typename Desc, typename Window, typename Make, typename Close>
bool RebuildKind(std::vector<Desc>& descriptors, std::vector<Window*>& windows, const std::vector<Desc>& wanted,
                 Make make, Close close)
{
    // Both lists are emptied first and refilled in the order of the wanted list. With old windows
    // A, B and wanted B, C, window B is kept, C is made and A is closed.
    std::vector<Desc> oldDescriptors = std::move(descriptors);
    std::vector<Window*> oldWindows = std::move(windows);
    descriptors.clear();
    windows.clear();
    bool created = false;
    // Taken by copy, because make receives a modifiable reference while the wanted list is const;
    // the copy as make leaves it is what gets stored.
    for (Desc desc : wanted) {
        const auto same = std::find_if(oldDescriptors.begin(), oldDescriptors.end(),
                                       [&](const Desc& o) { return o.SameWindow(desc); });
        const std::size_t at = static_cast<std::size_t>(same - oldDescriptors.begin());
        if (same != oldDescriptors.end() && at < oldWindows.size() && oldWindows[at] != nullptr) {
            // The old descriptor stays with its window, as SameWindow decides what counts as equal
            // and the new one need not match it in every field.
            descriptors.push_back(*same);
            windows.push_back(oldWindows[at]);
            // Marks the window as taken: the closing loop passes over it, and a second equal
            // descriptor gets a window of its own instead of the same pointer twice.
            oldWindows[at] = nullptr;
            continue;
        }
        if (Window* window = make(desc)) {
            descriptors.push_back(desc);
            windows.push_back(window);
            created = true;
        }
    }
    // Kept windows are null by now, which Close ignores.
    for (Window* window : oldWindows)
        close(window);
    return created;
}

} // namespace

// The environment and the kernel are held by reference and must outlive the manager.
CPostMan::CPostMan(GraphEnvironment& env, IPostKernel& kernel, Host host)
    : m_env(env), m_kernel(kernel), m_host(std::move(host)), m_watch(std::make_unique<QObject>())
{
}

CPostMan::~CPostMan()
{
    // Done while the lists, the host callbacks and the watcher still exist, as Close uses them.
    // Windows already deleted by the frame have left the lists through Forget, so none is deleted
    // twice.
    CloseAll();
}

std::vector<post_params::Param> CPostMan::DependenceKeys() const
{
    const auto names = m_host.parametricNames ? m_host.parametricNames() : std::vector<std::string>{};
    return post_params::DependenceList(m_env.strings, names);
}

std::vector<post_params::Param> CPostMan::Modules() const
{
    return m_host.modules ? m_host.modules() : std::vector<post_params::Param>{};
}

std::string CPostMan::Title(TAG_POST_WND_DESC& desc) const
{
    return post_params::MakeTitle(desc, DependenceKeys(), m_env.strings.get(kModuleText),
                                  post_params::ModuleName(Modules(), desc.module));
}

std::string CPostMan::Title(TAG_HIST_WND_DESC& desc) const
{
    return post_params::MakeHistTitle(desc, post_params::HistogramList(m_env.strings), m_env.strings);
}

CMyWnd* CPostMan::CreatePostWindow(TAG_POST_WND_DESC& desc)
{
    // A block read from the configuration may name a parameter this program does not offer:
    // such a window is not made, rather than one that shows nothing.
    const auto keys = DependenceKeys();
    const auto known = [&keys](int key) {
        return std::any_of(keys.begin(), keys.end(), [key](const post_params::Param& p) { return p.key == key; });
    };
    // The third key counts only for a 3-D window; whatever stands there in a 2-D descriptor does
    // not prevent the window.
    if (!known(desc.xKey) || !known(desc.yKey) || (!desc.Is2D() && !known(desc.zKey)))
        return nullptr;
    const std::string title = Title(desc);
    if (!desc.Is2D()) {
        CMyWnd* window = Create3DPostWindow(desc);
        if (window != nullptr)
            Adopt(*window, title);
        return window;
    }
    auto* window = new CPostWnd(m_env, m_kernel);
    if (!window->Create()) {
        // Not adopted yet, so the window is deleted directly and the host hears nothing of it.
        delete window;
        return nullptr;
    }
    window->Init(desc);
    Adopt(*window, title);
    // A located coordinate's name carries the length unit: the operator's, not millimetres.
    window->UpdateLengthUnit();
    return window;
}

CMyWnd* CPostMan::Create3DPostWindow(const TAG_POST_WND_DESC& desc)
{
    // Both pointers are dereferenced below, so a host lacking either gets no 3-D window, and the
    // caller drops the descriptor.
    if (m_host.histogramKernel == nullptr || m_host.post3DData == nullptr)
        return nullptr;
    auto* window = new C3DPostWnd(m_env, *m_host.histogramKernel, *m_host.post3DData);
    if (!window->Create(" ")) {
        delete window;
        return nullptr;
    }
    // A module of -1 names no channel: parametric inputs then find no record.
    const std::uint32_t module = desc.module < 0 ? UINT32_MAX : static_cast<std::uint32_t>(desc.module);
    window->Init(desc.xKey, desc.yKey, desc.zKey, module);
    return window;
}

CMyWnd* CPostMan::CreateHistWindow(TAG_HIST_WND_DESC& desc)
{
    const std::string title = Title(desc);
    if (m_host.histogramKernel == nullptr)
        return nullptr;
    if (!desc.Is2D()) {
        CMyWnd* window = Create3DHistWindow(desc);
        if (window != nullptr)
            Adopt(*window, title);
        return window;
    }
    // All 2-D histogram windows are given the same maxima object, a member of the manager that is
    // destroyed only after the destructor has closed them.
    auto* window = new CHistWnd(m_env, *m_host.histogramKernel, m_histMaxima);
    if (!window->Create(" ")) {
        delete window;
        return nullptr;
    }
    window->SetParameter(HistogramOf(desc));
    Adopt(*window, title);
    return window;
}

// The caller must have checked histogramKernel already; only the 3-D data source is tested here.
CMyWnd* CPostMan::Create3DHistWindow(const TAG_HIST_WND_DESC& desc)
{
    if (m_host.post3DData == nullptr)
        return nullptr;
    auto* window = new C3DHistWnd(m_env, *m_host.histogramKernel, *m_host.post3DData);
    if (!window->Create(" ")) {
        delete window;
        return nullptr;
    }
    window->Init(C3DHistWnd::FromDescriptor(HistogramOf(desc)));
    return window;
}

void CPostMan::Adopt(CMyWnd& window, const std::string& title)
{
    // The signal comes from the QObject destructor, when the derived parts of the window are gone,
    // so the pointer may only be compared, as Forget does. With the watcher as context, the
    // connection ends when the watcher is destroyed.
    QObject::connect(&window, &QObject::destroyed, m_watch.get(), [this, w = &window] { Forget(w); });
    if (m_host.adopt)
        m_host.adopt(window);
    window.hide();
    window.setWindowTitle(QString::fromStdString(title));
    InitWindowPages(window);
}

// Gives a new window its default placement: hidden on all pages, then shown on the current one.
// The page count is set first because the later steps refer to pages. A restored window has this
// overwritten by ReadPages.
void CPostMan::InitWindowPages(CMyWnd& window)
{
    window.SetPageCount(m_pageCount);
    window.SwitchPage(m_curPage, true);
    window.HideOnAllPages();
    window.ShowOnPage(m_curPage, true);
}

void CPostMan::ReadPages(CMyWnd& window, const std::vector<std::vector<std::uint8_t>>& pages)
{
    // Stops at the smaller of the two counts. With 4 pages and 2 stored records, pages 0 and 1 are
    // set and pages 2 and 3 keep the default placement; records beyond the page count are ignored.
    for (int page = 0; page < m_pageCount && page < static_cast<int>(pages.size()); ++page)
        window.SetPageConfig(pages[static_cast<std::size_t>(page)].data(), pages[static_cast<std::size_t>(page)].size(),
                             page, true);
    // The loop only hands over the records; the current page is then restored from its own.
    window.RestorePage(m_curPage);
}

std::vector<std::vector<std::uint8_t>> CPostMan::WritePages(CMyWnd& window) const
{
    std::vector<std::vector<std::uint8_t>> pages;
    // One size serves for all pages, so the records of a window are equally long.
    const std::size_t size = window.GetPageConfigSize();
    for (int page = 0; page < m_pageCount; ++page) {
        std::vector<std::uint8_t> record(size);
        window.GetPageConfig(record.data(), size, page);
        pages.push_back(std::move(record));
    }
    return pages;
}

void CPostMan::Close(CMyWnd* window)
{
    if (window == nullptr)
        return;
    // Disconnected before the delete, otherwise Forget would run and erase from the very list
    // CloseAll is walking through.
    QObject::disconnect(window, nullptr, m_watch.get(), nullptr);
    // The host gets the window while it is still whole and can take it off its own list.
    if (m_host.release)
        m_host.release(*window);
    delete window;
}

// Removes the same index from both lists of a kind, so the pairing holds: when the second of three
// windows goes, the third moves to index 1 in both. A window found in neither list, such as one
// not entered yet, changes nothing.
void CPostMan::Forget(const CMyWnd* window)
{
    const auto forget = [window](auto& windows, auto& descriptors) {
        const auto it = std::find(windows.begin(), windows.end(), window);
        if (it == windows.end())
            return;
        const auto at = it - windows.begin();
        windows.erase(it);
        if (at < static_cast<std::ptrdiff_t>(descriptors.size()))
            descriptors.erase(descriptors.begin() + at);
    };
    forget(m_windows, m_descriptors);
    forget(m_histWindows, m_histDescriptors);
}

void CPostMan::CloseAll()
{
    for (CMyWnd* window : m_windows)
        Close(window);
    m_windows.clear();
    m_descriptors.clear();
    for (CMyWnd* window : m_histWindows)
        Close(window);
    m_histWindows.clear();
    m_histDescriptors.clear();
}

// An absent block is no failure and gives true. Windows are appended to the lists, so blocks read
// one after another add up; one window that fails does not stop the rest.
bool CPostMan::CreatePostWnds(std::uint32_t id)
{
    const auto block = m_host.getBlock ? m_host.getBlock(id) : std::nullopt;
    if (!block)
        return true;
    const int version = m_host.configVersion ? m_host.configVersion() : 0;
    bool made = true;
    // A window that cannot be made takes its descriptor with it: window i stays paired with
    // descriptor i, and the save writes each window's pages under its own entry.
    if (id == CFG_BLOCK_POST_WINDOWS || id == CFG_BLOCK_OLD_POST_WINDOWS) {
        const int parametric = m_host.parametricNames ? static_cast<int>(m_host.parametricNames().size()) : 0;
        for (auto& entry : post_block::Read(id, *block, m_pageCount, version, parametric)) {
            CMyWnd* window = CreatePostWindow(entry.desc);
            if (window == nullptr) {
                made = false;
                continue;
            }
            // Must follow the creation, which has already applied the default placement that the
            // stored pages replace.
            ReadPages(*window, entry.pages);
            // Stored after the creation, so the list holds the descriptor as the title and set-up
            // steps left it.
            m_descriptors.push_back(entry.desc);
            m_windows.push_back(window);
        }
    } else {
        for (auto& entry : post_block::ReadHist(id, *block, m_pageCount, version)) {
            CMyWnd* window = CreateHistWindow(entry.desc);
            if (window == nullptr) {
                made = false;
                continue;
            }
            ReadPages(*window, entry.pages);
            m_histDescriptors.push_back(entry.desc);
            m_histWindows.push_back(window);
        }
    }
    return made;
}

bool CPostMan::RestoreWindows()
{
    bool result = true;
    bool any = false;
    // The older block of each kind comes before the current one, so its windows stand first in the
    // lists.
    for (const std::uint32_t id : {CFG_BLOCK_OLD_POST_WINDOWS, CFG_BLOCK_POST_WINDOWS, CFG_BLOCK_OLD_HIST_WINDOWS,
                                   CFG_BLOCK_HIST_WINDOWS}) {
        if (!m_host.getBlock || !m_host.getBlock(id))
            continue;
        any = true;
        // The call stands on the left of the && so that it runs even after an earlier block has
        // failed.
        result = CreatePostWnds(id) && result;
        // The windows now live in the lists and SaveAll writes them only under the current
        // identifiers; were the old block left, the next restore would make them a second time.
        if ((id == CFG_BLOCK_OLD_POST_WINDOWS || id == CFG_BLOCK_OLD_HIST_WINDOWS) && m_host.removeBlock)
            m_host.removeBlock(id);
    }
    // Asked for once after the last block, so that the data file is not read again for each of
    // them.
    if (any && m_host.reload)
        m_host.reload();
    return result;
}

// Writes both kinds under the current block identifiers. A kind without windows passes no bytes,
// and StoreBlock then removes its block, so closed windows do not return at the next restore.
void CPostMan::SaveAll()
{
    std::optional<std::vector<std::uint8_t>> post;
    if (!m_windows.empty()) {
        std::vector<post_block::Entry> entries;
        for (std::size_t i = 0; i < m_windows.size(); ++i)
            entries.push_back({m_descriptors[i], WritePages(*m_windows[i])});
        post = post_block::Write(entries);
    }
    std::optional<std::vector<std::uint8_t>> hist;
    if (!m_histWindows.empty()) {
        std::vector<post_block::HistEntry> entries;
        for (std::size_t i = 0; i < m_histWindows.size(); ++i)
            entries.push_back({m_histDescriptors[i], WritePages(*m_histWindows[i])});
        hist = post_block::Write(entries);
    }
    StoreBlock(CFG_BLOCK_POST_WINDOWS, post);
    StoreBlock(CFG_BLOCK_HIST_WINDOWS, hist);
}

// A block saved again unchanged stays as it is, so that the configuration is not taken for
// changed (leaving the program right after a save asks nothing); any other is replaced whole.
void CPostMan::StoreBlock(std::uint32_t id, const std::optional<std::vector<std::uint8_t>>& bytes)
{
    const std::optional<std::vector<std::uint8_t>> stored =
        m_host.getBlock ? m_host.getBlock(id) : std::optional<std::vector<std::uint8_t>>();
    if (bytes && stored && *stored == *bytes)
        return;
    // Without getBlock there is no telling whether a block exists, so the removal is asked for
    // anyway.
    if (m_host.removeBlock && (stored || !m_host.getBlock))
        m_host.removeBlock(id);
    if (bytes && m_host.putBlock)
        m_host.putBlock(id, *bytes);
}

void CPostMan::Rebuild(const std::vector<TAG_POST_WND_DESC>& descriptors,
                       const std::vector<TAG_HIST_WND_DESC>& histograms)
{
    const auto close = [this](CMyWnd* window) { Close(window); };
    bool created = RebuildKind(m_descriptors, m_windows, descriptors,
                               [this](TAG_POST_WND_DESC& d) { return CreatePostWindow(d); }, close);
    // The call stands before the || on purpose: with created tested first, a new dependence window
    // would cause the histograms not to be rebuilt at all.
    created = RebuildKind(m_histDescriptors, m_histWindows, histograms,
                          [this](TAG_HIST_WND_DESC& d) { return CreateHistWindow(d); }, close) ||
              created;
    // Kept windows still have their points, so closing alone needs no new reading.
    if (created && m_host.reload)
        m_host.reload();
}

// Only the dependence windows take the start time; the histograms are recalculated without one.
void CPostMan::RecalcWindows(std::uint32_t startTime)
{
    for (CMyWnd* window : m_windows)
        ForKind<CPostWnd, C3DPostWnd>(window, [startTime](auto& w) { w.Recalc(startTime, false); });
    for (CMyWnd* window : m_histWindows)
        ForKind<CHistWnd, C3DHistWnd>(window, [](auto& w) { w.Recalc(false); });
}

void CPostMan::SetStartTime(std::uint32_t startTime)
{
    for (CMyWnd* window : m_windows)
        ForKind<CPostWnd, C3DPostWnd>(window, [startTime](auto& w) { w.SetStartTime(startTime); });
}

void CPostMan::OnNewData(unsigned locationFlags, bool located)
{
    // The 3-D windows read the located amplitude by the same bit of the flags.
    for (CMyWnd* window : m_windows) {
        // The calls are separate because the signatures differ: of all four kinds only the 2-D
        // dependence window is told whether the hits are located.
        ForKind<CPostWnd>(window, [&](CPostWnd& w) { w.OnNewData(locationFlags, located); });
        ForKind<C3DPostWnd>(window, [&](C3DPostWnd& w) { w.OnNewData(locationFlags); });
    }
    for (CMyWnd* window : m_histWindows) {
        ForKind<CHistWnd>(window, [&](CHistWnd& w) { w.OnNewData(static_cast<int>(locationFlags)); });
        ForKind<C3DHistWnd>(window, [&](C3DHistWnd& w) { w.OnNewData(locationFlags); });
    }
}

void CPostMan::OnViewNotify(int code)
{
    // The 3-D windows keep every point they are given.
    for (CMyWnd* window : m_windows)
        ForKind<CPostWnd>(window, [code](CPostWnd& w) { w.Graph()->Model().ClearOrRestoreData(code == 4); });
    for (CMyWnd* window : m_histWindows)
        ForKind<CHistWnd>(window, [code](CHistWnd& w) { w.Graph()->Model().ClearOrRestoreData(code == 4); });
}

// Both tests are needed: the cast rejects null and other kinds of window, the search rejects a
// dependence window this manager does not hold.
bool CPostMan::IsPostWindow(const CMyWnd* window) const
{
    // Regions are drawn on the plane of a 2-D window only.
    return dynamic_cast<const CPostWnd*>(window) != nullptr &&
           std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

// The array must hold two words per impulse, so a count of 3 means 6 words. An empty selection
// returns early and leaves earlier marks standing; ShowPulses is what removes them.
void CPostMan::PassPositionData(std::uint32_t count, const std::uint32_t* pairs)
{
    if (count == 0 || pairs == nullptr)
        return;
    // The 3-D windows show no impulse marks.
    for (CMyWnd* window : m_windows)
        ForKind<CPostWnd>(window, [&](CPostWnd& w) {
            if (w.Graph() != nullptr)
                w.Graph()->ShowImpulses(count, pairs);
        });
}

void CPostMan::ShowPulses()
{
    for (CMyWnd* window : m_windows)
        ForKind<CPostWnd>(window, [](CPostWnd& w) {
            if (w.Graph() != nullptr)
                w.Graph()->HideImpulses();
        });
}
