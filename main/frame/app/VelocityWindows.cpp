#include "main/frame/app/VelocityWindows.h"

#include "main/graphs/CGraphWnd.h"

#include <QMdiArea>

#include <algorithm>

namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 300;
// The attenuation histogram is placed down and right of the values', as a cascade would.
constexpr int kCascadeStep = 30;
// The histograms' vertical extent before the first counts raise it.
constexpr std::int32_t kInitialTop = 10;

} // namespace

VelocityWindows::VelocityWindows(GraphEnvironment& env, QMdiArea& area, const VelocityScheme& scheme,
                                 std::function<COLORREF(std::int32_t)> channelColour,
                                 std::function<void(std::uint32_t)> showOscVelocity,
                                 std::function<void(CMyWnd&)> adopt)
    : area_(area)
    , env_(env)
    , channelColour_(std::move(channelColour))
    , showOscVelocity_(std::move(showOscVelocity))
    , adopt_(std::move(adopt))
{
    // A distance is shown in millimetres, a velocity as it is.
    histogram_ = Make(CVelocityMeas::HistogramTitle(scheme.mode), scheme.mode != 0 ? 1 : 0, 0);
    // Without the values' window the measurement shows nothing at all.
    if (histogram_ != nullptr && scheme.mode == 0 && scheme.attenuationWindowOn)
        attenuation_ = Make(AttenuationTitle(), 0, kCascadeStep);
}

VelocityWindows::~VelocityWindows()
{
    CloseWindows();
}

void VelocityWindows::CloseWindows()
{
    // The oscilloscopes show no velocity of a measurement that is gone.
    ShowOscVelocity(0);
    for (CLocMapWnd* w : {attenuation_.data(), histogram_.data()}) {
        if (w == nullptr)
            continue;
        // Deleted, the window leaves the frame's window list too.
        area_.removeSubWindow(w);
        delete w;
    }
}

std::size_t VelocityWindows::PageConfigSize() const
{
    return histogram_ != nullptr ? histogram_->GetPageConfigSize() : 0;
}

std::vector<std::uint8_t> VelocityWindows::PageConfig(Window window, std::int32_t page)
{
    CLocMapWnd* map = WindowOf(window);
    return map != nullptr ? map->PageBlock(page) : std::vector<std::uint8_t>{};
}

void VelocityWindows::SetPageConfig(Window window, const std::vector<std::uint8_t>& state, std::int32_t page)
{
    if (CLocMapWnd* map = WindowOf(window); map != nullptr && state.size() == map->GetPageConfigSize())
        map->SetPageConfig(state.data(), state.size(), page, false);
}

void VelocityWindows::SetPageCount(std::uint32_t count)
{
    for (CLocMapWnd* w : {histogram_.data(), attenuation_.data()})
        if (w != nullptr)
            w->SetPageCount(int(count));
}

void VelocityWindows::ShowOnlyOnPage(Window window, std::int32_t page, bool restored)
{
    if (CLocMapWnd* map = WindowOf(window))
        map->ShowOnlyOnPage(page, restored);
}

CLocMapWnd* VelocityWindows::Make(const std::string& title, std::int32_t divisorA, int offset)
{
    auto* window = new CLocMapWnd(env_);
    window->SetScaleDivisors(divisorA, 0);
    if (!window->Create(title)) {
        delete window;
        return nullptr;
    }
    // Clear and Restore Locations act on the histograms as on the maps.
    window->SetAreaFlag(true);
    area_.addSubWindow(window);
    window->setGeometry(offset, offset, kWidth, kHeight);
    window->show();
    if (adopt_)
        adopt_(*window);
    return window;
}

CLocMapWnd* VelocityWindows::WindowOf(Window window) const
{
    return window == kHistogram ? histogram_.data() : attenuation_.data();
}

bool VelocityWindows::OwnsWindow(const QWidget* widget) const
{
    for (const QWidget* w : {static_cast<QWidget*>(histogram_.data()), static_cast<QWidget*>(attenuation_.data())})
        if (w != nullptr && widget != nullptr && (widget == w || w->isAncestorOf(widget)))
            return true;
    return false;
}

bool VelocityWindows::SetupHistogram(Window window, const Layout& layout, int reset)
{
    CLocMapWnd* map = WindowOf(window);
    if (map == nullptr)
        return true;
    CLocMapWnd::Geometry g;
    g.schemeType = CLocMapWnd::kMeasurementHistogram;
    g.width = layout.extent;
    g.height = kInitialTop;
    g.originX = layout.offset;
    g.barCount = std::uint32_t(std::max(layout.bars, 0));
    // The attenuation is counted in thousandths of its unit.
    g.thousandths = layout.kind == 1;
    // The two channels mark the ends of the range (positions count from its lower end).
    const std::int32_t end = g.thousandths ? layout.extent * 1000 : layout.extent;
    auto colour = [this](std::int32_t channel) { return channelColour_ ? channelColour_(channel) : COLORREF(0); };
    g.sensors.push_back(SensorRecord{layout.channelA, 0, 0, 0, colour(layout.channelA)});
    g.sensors.push_back(SensorRecord{layout.channelB, 0, end, 0, colour(layout.channelB)});
    top_[window == kHistogram ? 0 : 1] = end - layout.offset;
    map->Scheme() = std::move(g);
    return map->SetupLayout(reset != 0, 0, 0, false, 0);
}

void VelocityWindows::AddValue(Window window, std::int32_t value, const std::uint32_t* positions)
{
    CLocMapWnd* map = WindowOf(window);
    if (map == nullptr)
        return;
    // The measurement keeps a value equal to its upper bound, which lies just past the last
    // bar's edge: it is counted in the last bar instead of being lost.
    if (value == top_[window == kHistogram ? 0 : 1])
        --value;
    // A pair read from a file carries the two hits' file positions, to be picked from the bar.
    map->AddLocatedPoint(value, 0, 0, positions != nullptr ? 2 : 0, positions, nullptr, nullptr);
}

void VelocityWindows::Repaint()
{
    for (CLocMapWnd* w : {histogram_.data(), attenuation_.data()})
        if (w != nullptr) {
            w->Graph()->Model().Location().MarkMaxBar();
            w->Graph()->Invalidate();
        }
}

void VelocityWindows::ShowOscVelocity(std::uint32_t value)
{
    if (showOscVelocity_)
        showOscVelocity_(value);
}

void VelocityWindows::ApplySetting(int kind)
{
    for (CLocMapWnd* w : {histogram_.data(), attenuation_.data()})
        if (w != nullptr)
            w->ApplySetting(kind);
}
