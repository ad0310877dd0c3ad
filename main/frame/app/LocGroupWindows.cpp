#include "main/frame/app/LocGroupWindows.h"

#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QMdiArea>

namespace {

constexpr int kMapWidth = 450;
constexpr int kMapHeight = 300;
// The amplitude map is placed down and right of the map, as a cascade would.
constexpr int kCascadeStep = 30;
constexpr int kTableSize = 300;
// "%d. %s - [Zonary]"
constexpr std::uint32_t kTableTitle = 20253;

// The bracketed scheme name of a map's title; null for the types without a map.
const char* SchemeTag(std::int32_t type)
{
    switch (type) {
    case LOC_LINEAR: return "Linear";
    case LOC_PLANE: return "2DPlane";
    case LOC_RVS_WALL: return "RVS wall";
    case LOC_CYLINDER: return "Cylinder";
    case LOC_SPHERE: return "Spheric";
    case LOC_BOTTOM: return "Bottom";
    case LOC_CONE: return "Cone";
    default: return nullptr;
    }
}

std::string AmplitudeTitle(int number, const TAG_LOC_GROUP& group)
{
    if (group.SchemeType == LOC_LINEAR)
        return plat::format("%d. %s - Loc.amplitude,dB/Size,[mm] [Linear]", number, group.Name.c_str());
    const char* tag = SchemeTag(group.SchemeType);
    return tag == nullptr ? std::string()
                          : plat::format("%d. %s - Loc.amplitude/Size,[mm] [%s]", number, group.Name.c_str(), tag);
}

CLocMapWnd::Geometry GeometryOf(const LocMapLayout& layout)
{
    CLocMapWnd::Geometry g;
    for (const TAG_LOC_SENSOR& s : layout.sensors)
        g.sensors.push_back(SensorRecord{s.channel, s.kind, s.x, s.y, s.colour});
    if (g.sensors.size() > layout.sensorCount)
        g.sensors.resize(layout.sensorCount);
    g.schemeType = layout.schemeType;
    g.width = layout.extent1;
    g.height = layout.extent2;
    g.originX = layout.originShiftX;
    g.originY = layout.originShiftY;
    g.dimension1 = layout.ring;
    g.dimension2 = layout.ring2;
    g.sensorImageSize = layout.sensorImageSize;
    if (layout.schemeType == LOC_LINEAR)
        g.barCount = std::uint32_t(std::max(layout.typeScale, 1));
    // A picture keeps its areas' colour where the other maps keep their grid margin.
    if (layout.schemeType == LOC_PICTURE)
        g.marginOrColour = layout.typeScale;
    return g;
}

} // namespace

std::string LocGroupWindows::MapTitle(int number, const TAG_LOC_GROUP& group)
{
    if (group.SchemeType == LOC_PICTURE)
        return plat::format("%d. %s", number, group.Name.c_str());
    const char* tag = SchemeTag(group.SchemeType);
    return tag == nullptr ? std::string()
                          : plat::format("%d. %s - Location/Size,[mm] [%s]", number, group.Name.c_str(), tag);
}

LocGroupWindows::LocGroupWindows(GraphEnvironment& env, QMdiArea& area, int index, const TAG_LOC_GROUP& group)
    : env_(env), area_(area), group_(group), number_(index + 1)
{
    const std::string title = MapTitle(index + 1, group);
    if (title.empty())
        return;
    map_ = MakeMap(title, 0);
    // A failed map ends the group's windows.
    if (map_ != nullptr && group.AmpWindowOn && group.SchemeType != LOC_PICTURE)
        amplitude_ = MakeMap(AmplitudeTitle(index + 1, group), kCascadeStep);
}

LocGroupWindows::~LocGroupWindows()
{
    for (CMyWnd* w : {static_cast<CMyWnd*>(table_.data()), static_cast<CMyWnd*>(amplitude_.data()),
                      static_cast<CMyWnd*>(map_.data())}) {
        if (w == nullptr)
            continue;
        // The window is its own sub-window of the area.
        area_.removeSubWindow(w);
        delete w;
    }
}

CLocMapWnd* LocGroupWindows::MakeMap(const std::string& title, int offset)
{
    auto* window = new CLocMapWnd(env_);
    window->SetScaleDivisors(1, 0);
    if (!window->Create(title)) {
        delete window;
        return nullptr;
    }
    // The location's own windows: their band is a selected area, and they clear and restore.
    window->SetAreaFlag(true);
    area_.addSubWindow(window);
    window->setGeometry(offset, offset, kMapWidth, kMapHeight);
    window->show();
    return window;
}

CLocMapWnd* LocGroupWindows::WindowOf(Window window) const
{
    return window == kMapWindow ? map_.data() : amplitude_.data();
}

CTableWnd* LocGroupWindows::MakeTable(CTableWnd::ChannelName channelName)
{
    if (table_ != nullptr)
        return table_;
    auto* window = new CTableWnd(env_.services, env_.strings, std::move(channelName));
    if (!window->Create(plat::format(env_.strings.get(kTableTitle), number_, group_.Name.c_str()))) {
        delete window;
        return nullptr;
    }
    area_.addSubWindow(window);
    window->setGeometry(0, 0, kTableSize, kTableSize);
    window->show();
    table_ = window;
    return window;
}

void LocGroupWindows::RefreshTable()
{
    if (table_ != nullptr)
        table_->Refresh(false);
}

bool LocGroupWindows::OwnsWindow(const QWidget* widget) const
{
    for (const CMyWnd* w : {static_cast<const CMyWnd*>(map_.data()), static_cast<const CMyWnd*>(amplitude_.data()),
                            static_cast<const CMyWnd*>(table_.data())}) {
        if (w == nullptr || widget == nullptr)
            continue;
        if (widget == w || w->isAncestorOf(widget) || widget->isAncestorOf(w))
            return true;
    }
    return false;
}

bool LocGroupWindows::SetupMap(Window window, const LocMapLayout& layout, int reset, int value)
{
    CLocMapWnd* map = WindowOf(window);
    if (map == nullptr)
        return true;
    map->Scheme() = GeometryOf(layout);
    map->Scheme().orientation = group_.Orientation;
    const std::int32_t index = layout.schemeType == LOC_CYLINDER || layout.schemeType == LOC_CONE
                                   ? group_.CellKind & 0xFFFF
                                   : 0;
    return map->SetupLayout(reset != 0, window == kAmplitudeWindow ? 1 : 0, value, layout.mapOption != 0, index);
}

void LocGroupWindows::AddLocatedPoint(Window window, std::int32_t x, std::int32_t y, int amplitude,
                                      const LocPointDetail*)
{
    if (CLocMapWnd* map = WindowOf(window))
        map->AddLocatedPoint(x, y, std::uint32_t(std::max(amplitude, 0)), 0, nullptr, nullptr, nullptr);
}

void LocGroupWindows::RedrawMaps()
{
    for (CLocMapWnd* w : {map_.data(), amplitude_.data()})
        if (w != nullptr) {
            w->Graph()->Model().Location().MarkMaxBar();
            w->Graph()->Invalidate();
        }
}

void LocGroupWindows::ApplySetting(int kind)
{
    for (CLocMapWnd* w : {map_.data(), amplitude_.data()})
        if (w != nullptr)
            w->ApplySetting(kind);
}

void LocGroupWindows::Redraw()
{
    for (CLocMapWnd* w : {map_.data(), amplitude_.data()})
        if (w != nullptr)
            w->Graph()->Invalidate();
}
