#include "main/post/windows/CPostMan.h"

#include "main/graphs/CGraphWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/post/windows/CPostWnd.h"
#include "main/post/windows/PostBlock.h"
#include "main/post/windows/PostParams.h"
#include "platform/StringTable.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kModuleText = 21040;

} // namespace

CPostMan::CPostMan(GraphEnvironment& env, IPostKernel& kernel, Host host)
    : m_env(env), m_kernel(kernel), m_host(std::move(host)), m_watch(std::make_unique<QObject>())
{
}

CPostMan::~CPostMan()
{
    CloseAll();
}

std::string CPostMan::Title(TAG_POST_WND_DESC& desc) const
{
    const auto names = m_host.parametricNames ? m_host.parametricNames() : std::vector<std::string>{};
    return post_params::MakeTitle(desc, post_params::DependenceList(m_env.strings, names), m_env.strings.get(kModuleText),
                                  std::to_string(desc.module + 1));
}

CPostWnd* CPostMan::CreatePostWindow(TAG_POST_WND_DESC& desc)
{
    const std::string title = Title(desc);
    // The 3-D kind is made elsewhere; here it cannot be made.
    if (!desc.Is2D())
        return nullptr;
    auto* window = new CPostWnd(m_env, m_kernel);
    if (!window->Create()) {
        delete window;
        return nullptr;
    }
    window->Init(desc);
    QObject::connect(window, &QObject::destroyed, m_watch.get(), [this, window] { Forget(window); });
    if (m_host.adopt)
        m_host.adopt(*window);
    window->hide();
    window->setWindowTitle(QString::fromStdString(title));
    InitWindowPages(*window);
    return window;
}

void CPostMan::InitWindowPages(CPostWnd& window)
{
    window.SetPageCount(m_pageCount);
    window.SwitchPage(m_curPage, true);
    window.HideOnAllPages();
    window.ShowOnPage(m_curPage, true);
}

void CPostMan::Close(CPostWnd* window)
{
    if (window == nullptr)
        return;
    QObject::disconnect(window, nullptr, m_watch.get(), nullptr);
    if (m_host.release)
        m_host.release(*window);
    delete window;
}

void CPostMan::Forget(const CPostWnd* window)
{
    const auto it = std::find(m_windows.begin(), m_windows.end(), window);
    if (it == m_windows.end())
        return;
    const auto at = it - m_windows.begin();
    m_windows.erase(it);
    if (at < static_cast<std::ptrdiff_t>(m_descriptors.size()))
        m_descriptors.erase(m_descriptors.begin() + at);
}

void CPostMan::CloseAll()
{
    for (CPostWnd* window : m_windows)
        Close(window);
    m_windows.clear();
    m_descriptors.clear();
}

bool CPostMan::CreatePostWnds(std::uint32_t id)
{
    const auto block = m_host.getBlock ? m_host.getBlock(id) : std::nullopt;
    if (!block)
        return true;
    const int version = m_host.configVersion ? m_host.configVersion() : 0;
    const int parametric = m_host.parametricNames ? static_cast<int>(m_host.parametricNames().size()) : 0;
    bool made = true;
    for (auto& entry : post_block::Read(id, *block, m_pageCount, version, parametric)) {
        CPostWnd* window = CreatePostWindow(entry.desc);
        // A window that cannot be made takes its descriptor with it: window i stays paired
        // with descriptor i, and the save writes each window's pages under its own entry.
        if (window == nullptr) {
            made = false;
            continue;
        }
        for (int page = 0; page < m_pageCount; ++page)
            window->SetPageConfig(entry.pages[static_cast<std::size_t>(page)].data(),
                                  entry.pages[static_cast<std::size_t>(page)].size(), page, true);
        window->RestorePage(m_curPage);
        m_descriptors.push_back(entry.desc);
        m_windows.push_back(window);
    }
    return made;
}

bool CPostMan::RestoreWindows()
{
    bool result = true;
    bool any = false;
    for (const std::uint32_t id : {CFG_BLOCK_OLD_POST_WINDOWS, CFG_BLOCK_POST_WINDOWS}) {
        if (!m_host.getBlock || !m_host.getBlock(id))
            continue;
        any = true;
        result = CreatePostWnds(id) && result;
        if (id == CFG_BLOCK_OLD_POST_WINDOWS && m_host.removeBlock)
            m_host.removeBlock(id);
    }
    if (any && m_host.reload)
        m_host.reload();
    return result;
}

void CPostMan::SaveAll()
{
    if (m_host.removeBlock)
        m_host.removeBlock(CFG_BLOCK_POST_WINDOWS);
    if (m_windows.empty() || !m_host.putBlock)
        return;
    std::vector<post_block::Entry> entries;
    for (std::size_t i = 0; i < m_windows.size(); ++i) {
        post_block::Entry entry{m_descriptors[i], {}};
        const std::size_t size = m_windows[i]->GetPageConfigSize();
        for (int page = 0; page < m_pageCount; ++page) {
            std::vector<std::uint8_t> record(size);
            m_windows[i]->GetPageConfig(record.data(), size, page);
            entry.pages.push_back(std::move(record));
        }
        entries.push_back(std::move(entry));
    }
    m_host.putBlock(CFG_BLOCK_POST_WINDOWS, post_block::Write(entries));
}

void CPostMan::Rebuild(const std::vector<TAG_POST_WND_DESC>& descriptors)
{
    std::vector<TAG_POST_WND_DESC> oldDescriptors = std::move(m_descriptors);
    std::vector<CPostWnd*> oldWindows = std::move(m_windows);
    m_descriptors.clear();
    m_windows.clear();
    bool created = false;
    for (TAG_POST_WND_DESC desc : descriptors) {
        const auto same = std::find_if(oldDescriptors.begin(), oldDescriptors.end(),
                                       [&](const TAG_POST_WND_DESC& o) { return o.SameWindow(desc); });
        const std::size_t at = static_cast<std::size_t>(same - oldDescriptors.begin());
        if (same != oldDescriptors.end() && oldWindows[at] != nullptr) {
            m_descriptors.push_back(*same);
            m_windows.push_back(oldWindows[at]);
            oldWindows[at] = nullptr;
            continue;
        }
        // A window that cannot be made loses its descriptor, as at a restore.
        if (CPostWnd* window = CreatePostWindow(desc)) {
            m_descriptors.push_back(desc);
            m_windows.push_back(window);
            created = true;
        }
    }
    for (CPostWnd* window : oldWindows)
        Close(window);
    if (created && m_host.reload)
        m_host.reload();
}

void CPostMan::RecalcWindows(std::uint32_t startTime)
{
    for (CPostWnd* window : m_windows)
        window->Recalc(startTime, false);
}

void CPostMan::SetStartTime(std::uint32_t startTime)
{
    for (CPostWnd* window : m_windows)
        window->SetStartTime(startTime);
}

void CPostMan::OnNewData(unsigned locationFlags)
{
    for (CPostWnd* window : m_windows)
        window->OnNewData(locationFlags);
}

void CPostMan::OnViewNotify(int code)
{
    for (CPostWnd* window : m_windows)
        window->Graph()->Model().ClearOrRestoreData(code == 4);
}

bool CPostMan::IsPostWindow(const CMyWnd* window) const
{
    return window != nullptr && std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

void CPostMan::ShowPulses()
{
    for (CPostWnd* window : m_windows)
        if (window->Graph() != nullptr)
            window->Graph()->HideImpulses();
}
