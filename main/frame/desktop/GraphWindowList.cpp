/*
 * Makes graph windows from their type numbers, lists them in the order they came and takes them
 * out again. A type leads to a table row, the row's class name to a maker in the registry, and the
 * maker's steps to a finished window. Created and adopted windows alike have their destroyed
 * signal tied to Forget, so no entry outlives its window. RemoveWindow only unlists a window and
 * deletes its blocks; ToggleGraphWindow and DestroyAll also delete the window itself.
 */
#include "main/frame/desktop/GraphWindowList.h"

#include "kernel/data/DataManCodes.h"
#include "main/frame/desktop/IFrameKernel.h"
#include "main/graphs/CMyWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/GraphWindowTypes.h"
#include "main/graphs/IWindowHandlers.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QMdiArea>

#include <algorithm>

namespace {

constexpr int kMaxAmpType = 20;
constexpr int kAmpCountsType = 32;
// A type is a base plus a number: 101 and 151 are the oscilloscope and the spectrum of channel 1,
// 200 the first parametric input.
constexpr int kParametricBase = 200;
constexpr int kOscBase = 100;
constexpr int kSpectrumBase = 150;
// Up to 49 the ranges stay apart; a spectrum for channel 50 would get 200, which is already a
// parametric type.
constexpr int kLastChannel = 49;

constexpr int kFixedOrder[] = {4, 6, 8, 7, 14, 26, 10, 11, 5, 9, 17, 29, 18, 28, 20, 32, 39, 41, 42, 43, 44, 45, 46};

} // namespace

GraphWindowList::GraphWindowList(IFrameKernel& kernel, const GraphWindowRegistry& registry, GraphEnvironment& env,
                                 const plat::StringTable& strings, QMdiArea& area)
    : m_kernel(kernel), m_registry(registry), m_env(env), m_strings(strings), m_area(area)
{
}

GraphWindowList::~GraphWindowList()
{
    DestroyAll();
}

// For two inputs the order is 200, 201, the fixed types from 4 to 46 as listed, then 101, 151,
// 102, 152 and so on to 149, 199.
std::vector<int> GraphWindowList::CreationOrder(bool twoParametricInputs)
{
    std::vector<int> order;
    const int inputs = twoParametricInputs ? 2 : 4;
    for (int n = 0; n < inputs; ++n)
        order.push_back(kParametricBase + n);
    order.insert(order.end(), std::begin(kFixedOrder), std::end(kFixedOrder));
    for (int n = 1; n <= kLastChannel; ++n) {
        order.push_back(kOscBase + n);
        order.push_back(kSpectrumBase + n);
    }
    return order;
}

std::string GraphWindowList::Title(int type) const
{
    const std::optional<GraphWindowType> row = FindGraphWindowType(type);
    if (!row)
        return {};
    // Rows of the first three kinds must carry an initArg, since it is dereferenced without a
    // test.
    switch (row->kind) {
    case GraphWindowType::Kind::Oscilloscope:
        return plat::format("%d. %s", *row->initArg, m_strings.get(row->yTitleId));
    case GraphWindowType::Kind::Spectrum:
        return plat::format("%d. %s / %s", *row->initArg, m_strings.get(row->yTitleId), m_strings.get(row->xTitleId));
    case GraphWindowType::Kind::Parametric:
        return plat::format("%s / %s", m_kernel.ParName(static_cast<std::uint32_t>(*row->initArg)),
                            m_strings.get(row->xTitleId));
    case GraphWindowType::Kind::Fixed: break;
    }
    return plat::format("%s%s%s", m_strings.get(row->yTitleId), " / ", m_strings.get(row->xTitleId));
}

CMyWnd* GraphWindowList::CreateGraphWindow(int type)
{
    const std::optional<GraphWindowType> row = FindGraphWindowType(type);
    if (!row)
        return nullptr;
    const GraphWindowRegistry::Maker* maker = m_registry.Find(row->className);
    if (maker == nullptr || !maker->make || !maker->create)
        return nullptr;
    CMyWnd* window = maker->make(m_env, nullptr, row->ctorArg);
    if (window == nullptr)
        return nullptr;
    // A window that fails here is in neither the area nor the list yet, so it has to be deleted by
    // hand.
    if (!maker->create(*window, Title(type), type)) {
        delete window;
        return nullptr;
    }
    // From here on the area owns the window.
    m_area.addSubWindow(window);
    if (maker->init)
        maker->init(*window, row->initArg);
    if (type == kMaxAmpType || type == kAmpCountsType)
        SetKernelFlag(type, true);
    // The window sizes its buffers for the channel count once the message loop runs.
    if (m_env.handlers != nullptr && window->MessageTarget() != 0) {
        const bool osc = row->kind == GraphWindowType::Kind::Oscilloscope ||
                         row->kind == GraphWindowType::Kind::Spectrum;
        m_env.handlers->WindowMessenger().post(window->MessageTarget(), osc ? WM_QUERYOSC : WM_QUERYDATA,
                                               QUERYSTART, 0);
    }
    // Forget only compares the address, because by the time destroyed is emitted the CMyWnd part
    // of the object is already gone.
    QObject::connect(window, &QObject::destroyed, &m_context, [this, window] { Forget(window); });
    m_windows.push_back(window);
    return window;
}

void GraphWindowList::AdoptWindow(CMyWnd* window)
{
    // Adopting a window twice changes nothing; a second entry would make each broadcast reach it
    // twice.
    if (window == nullptr || std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end())
        return;
    if (window->mdiArea() != &m_area)
        m_area.addSubWindow(window);
    QObject::connect(window, &QObject::destroyed, &m_context, [this, window] { Forget(window); });
    m_windows.push_back(window);
}

CMyWnd* GraphWindowList::FindWindowByType(int type) const
{
    const auto it = std::find_if(m_windows.begin(), m_windows.end(),
                                 [type](const CMyWnd* w) { return w->WindowType() == type; });
    return it == m_windows.end() ? nullptr : *it;
}

void GraphWindowList::RemoveWindow(CMyWnd* window, int pageCount)
{
    if (window == nullptr)
        return;
    if (m_area.activeSubWindow() == window)
        m_area.activateNextSubWindow();
    const auto it = std::find(m_windows.begin(), m_windows.end(), window);
    // A window that is not in the list keeps its blocks.
    if (it == m_windows.end())
        return;
    m_windows.erase(it);
    const int type = window->WindowType();
    if (type == 0)
        return;
    // The page sits in the upper 16 bits of the block number: type 101 on page 2 is 101 + 131072 =
    // 131173.
    for (int page = 0; page < pageCount; ++page)
        m_kernel.RemoveBlock(static_cast<std::uint32_t>(type) + (static_cast<std::uint32_t>(page) << 16));
}

int GraphWindowList::ToggleGraphWindow(int type, int mode, int pageCount,
                                       const std::function<void(CMyWnd&)>& initWindow)
{
    if (CMyWnd* window = FindWindowByType(type)) {
        if (mode != 0)
            return 1;
        // Must come before the delete, as it reads the window's type. The delete then triggers
        // Forget, which finds nothing left to erase.
        RemoveWindow(window, pageCount);
        delete window;
        if (type == kMaxAmpType || type == kAmpCountsType)
            SetKernelFlag(type, false);
        return 1;
    }
    if (mode == 1) {
        if (CMyWnd* window = CreateGraphWindow(type); window && initWindow)
            initWindow(*window);
    }
    // Also returned when a window has just been made or could not be made: the result tells only
    // what was there before.
    return 0;
}

void GraphWindowList::DestroyAll()
{
    // Each delete calls Forget, which changes m_windows, so the loop runs over a copy.
    const std::vector<CMyWnd*> windows = m_windows;
    m_windows.clear();
    for (CMyWnd* window : windows)
        delete window;
}

void GraphWindowList::SetKernelFlag(int type, bool on)
{
    // Every type other than kMaxAmpType counts as the amplitude counts window, so callers test the
    // type first.
    if (type == kMaxAmpType)
        m_kernel.SetMaxAmpWnd(on);
    else
        m_kernel.SetAmpCountsWnd(on);
}

void GraphWindowList::Forget(CMyWnd* window)
{
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
}
