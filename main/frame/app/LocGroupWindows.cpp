#include "main/frame/app/LocGroupWindows.h"

#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/location/CLocLinear.h"
#include "main/location/CLocZonal.h"
#include "main/view3d/C3DGraphWnd.h"
#include "main/view3d/C3DLocModelWnd.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QMdiArea>

#include <algorithm>
#include <limits>

namespace {

constexpr int kMapWidth = 450;
constexpr int kMapHeight = 300;
// The amplitude map is placed down and right of the map, as a cascade would.
constexpr int kCascadeStep = 30;
constexpr int kTableSize = 300;
// "%d. %s - [Zonary]"
constexpr std::uint32_t kTableTitle = 20253;
// "Calibrated AE pack run-on / Time, s"
constexpr std::uint32_t kCalibrRunOnTitle = 20075;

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

// The model window's title text by scheme type; 0 for a type without a model.
std::uint32_t ModelTitleId(std::int32_t type)
{
    switch (type) {
    case LOC_3DIM: return 20233;
    case LOC_BOTTOM: return 20239;
    case LOC_CONE: return 20243;
    case LOC_SPHERE: return 20247;
    case LOC_CYLINDER: return 20252;
    default: return 0;
    }
}

// The window takes the state its group saved of the group's page, when there is one, and shows
// on that page only.
void PlaceOnGroupPage(CMyWnd& window, const std::vector<std::uint8_t>& state, int groupPage)
{
    const std::size_t record = window.GetPageConfigSize();
    const bool taken = record != 0 && state.size() >= record;
    for (int page = 0; page < window.PageCount(); ++page) {
        if (taken)
            window.SetPageConfig(state.data(), record, page, false);
        else
            // No saved state: the pages keep what the window shows now (its scheme's scales),
            // not the blank state it was made with.
            window.StorePage(page);
    }
    if (groupPage < window.PageCount()) {
        // Shown on its group's page alone, as it was shown there: a map the operator had
        // maximised comes back maximised after its scheme is edited.
        for (int page = 0; page < window.PageCount(); ++page)
            if (page != groupPage)
                window.HideOnPage(page);
        window.ShowOnPage(groupPage, false);
    }
    window.RestorePage(window.CurrentPage());
}

} // namespace

std::string LocGroupWindows::RunOnTitle(int number, const TAG_LOC_GROUP& group)
{
    switch (group.SchemeType) {
    case LOC_PICTURE: return {};
    case LOC_ZONARY: return CLocZonal::RunOnTitle(number, group.Name);
    default: return CLocLinear::RunOnTitle(number, group.Name);
    }
}

std::string LocGroupWindows::ModelTitle(const plat::StringTable& strings, int number, const TAG_LOC_GROUP& group)
{
    if (group.SchemeType == LOC_PICTURE)
        return plat::format("%d. %s", number, group.Name.c_str());
    const std::uint32_t id = ModelTitleId(group.SchemeType);
    return id == 0 ? std::string() : plat::format(strings.get(id), number, group.Name.c_str());
}

std::string LocGroupWindows::MapTitle(int number, const TAG_LOC_GROUP& group)
{
    if (group.SchemeType == LOC_PICTURE)
        return plat::format("%d. %s", number, group.Name.c_str());
    const char* tag = SchemeTag(group.SchemeType);
    return tag == nullptr ? std::string()
                          : plat::format("%d. %s - Location/Size,[mm] [%s]", number, group.Name.c_str(), tag);
}

LocGroupWindows::LocGroupWindows(GraphEnvironment& env, IDiagramKernel& diagram, QMdiArea& area, int index,
                                 const TAG_LOC_GROUP& group, std::function<void(CMyWnd&)> adopt)
    : env_(env), diagram_(diagram), area_(area), index_(index), group_(group), adopt_(std::move(adopt)),
      number_(index + 1)
{
    // The volume's main window is its model, which comes when the scheme lays it out; the
    // calibration shows its packs' run-on alone.
    if (group.SchemeType == LOC_3DIM || group.SchemeType == LOC_CALIBR) {
        if (group.RunOnWindowOn)
            runOn_ = MakeRunOn(kCascadeStep);
        return;
    }
    const std::string title = MapTitle(index + 1, group);
    // A picture of cell kind 0 is a 3-D model: its window comes when the scheme lays it out.
    if (title.empty() || (group.SchemeType == LOC_PICTURE && group.CellKind == 0))
        return;
    map_ = MakeMap(title, 0);
    // A failed window ends the group's windows.
    if (map_ == nullptr || group.SchemeType == LOC_PICTURE)
        return;
    int offset = kCascadeStep;
    if (group.RunOnWindowOn) {
        runOn_ = MakeRunOn(offset);
        if (runOn_ == nullptr)
            return;
        offset += kCascadeStep;
    }
    if (group.AmpWindowOn)
        amplitude_ = MakeMap(AmplitudeTitle(index + 1, group), offset);
}

void LocGroupWindows::Adopt(CMyWnd& window, const std::vector<std::uint8_t>& state)
{
    if (adopt_)
        adopt_(window);
    PlaceOnGroupPage(window, state, group_.Page);
}

void LocGroupWindows::RestoreMap(CLocMapWnd& map, const std::vector<std::uint8_t>& page,
                                 const std::vector<std::uint8_t>& graph)
{
    if (graph.size() >= map.GetGraphConfigSize())
        map.SetGraphConfig(graph.data(), graph.size());
    PlaceOnGroupPage(map, page, group_.Page);
}

std::vector<std::uint8_t> LocGroupWindows::PageState(CMyWnd* window) const
{
    if (window == nullptr || window->PageCount() == 0)
        return {};
    return window->PageBlock(std::min<int>(group_.Page, window->PageCount() - 1));
}

void LocGroupWindows::SaveWindows(TAG_LOC_GROUP& record)
{
    const auto graphState = [](CLocMapWnd* map) {
        std::vector<std::uint8_t> state;
        if (map != nullptr) {
            state.resize(map->GetGraphConfigSize());
            if (!map->GetGraphConfig(state.data(), state.size()))
                state.clear();
        }
        return state;
    };
    record.MapCfg = PageState(map_);
    record.MapGraphCfg = graphState(map_);
    record.ModelCfg = PageState(model_);
    record.TableCfg = PageState(table_);
    record.RunOnCfg = PageState(runOn_);
    record.AmpCfg = record.AmpWindowOn ? PageState(amplitude_) : std::vector<std::uint8_t>{};
    record.AmpGraphCfg = record.AmpWindowOn ? graphState(amplitude_) : std::vector<std::uint8_t>{};
}

LocGroupWindows::~LocGroupWindows()
{
    for (CMyWnd* w : {static_cast<CMyWnd*>(model_.data()), static_cast<CMyWnd*>(table_.data()),
                      static_cast<CMyWnd*>(amplitude_.data()), static_cast<CMyWnd*>(runOn_.data()),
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
    Adopt(*window, {});
    return window;
}

// The model window is made when the scheme first lays it out: a picture shows one only when it
// is a model. The volume's model is its main location window, placed where a map would be.
C3DLocModelWnd* LocGroupWindows::MakeModel()
{
    const std::string title = ModelTitle(env_.strings, index_ + 1, group_);
    if (title.empty())
        return nullptr;
    auto* window = new C3DLocModelWnd(env_);
    if (!window->Create(title, group_.SchemeType, group_.Orientation)) {
        delete window;
        return nullptr;
    }
    area_.addSubWindow(window);
    const int offset = group_.SchemeType == LOC_3DIM || group_.SchemeType == LOC_PICTURE ? 0 : 2 * kCascadeStep;
    window->setGeometry(offset, offset, kMapWidth, kMapHeight);
    window->show();
    Adopt(*window, group_.ModelCfg);
    // Areas lit before the model was laid out.
    for (const auto& mark : marks_)
        window->AddMark(&mark->Refresh());
    return window;
}

CLocPlotWnd* LocGroupWindows::MakeRunOn(int offset)
{
    auto* window = new CLocPlotWnd(env_, diagram_);
    const std::string title =
        group_.SchemeType == LOC_CALIBR ? env_.strings.get(kCalibrRunOnTitle) : RunOnTitle(number_, group_);
    if (!window->Create(title)) {
        delete window;
        return nullptr;
    }
    area_.addSubWindow(window);
    window->setGeometry(offset, offset, kMapWidth, kMapHeight);
    window->show();
    Adopt(*window, group_.RunOnCfg);
    return window;
}

bool LocGroupWindows::RestartRunOn()
{
    return runOn_ == nullptr || runOn_->Restart() != 0;
}

void LocGroupWindows::RunOnValues(const std::vector<std::uint32_t>& counts)
{
    if (runOn_ == nullptr)
        return;
    // One value a line: the window's lines are the kernel's channels, the group's counts too,
    // unless the channels changed since the group started.
    std::vector<std::int32_t> values(runOn_->LineCount(), 0);
    for (std::size_t c = 0; c < std::min(values.size(), counts.size()); ++c)
        values[c] = std::int32_t(std::min<std::uint32_t>(counts[c], std::numeric_limits<std::int32_t>::max()));
    runOn_->AddValues(values.data());
}

bool LocGroupWindows::SetupModel(const LocModelLayout& layout)
{
    if (model_ == nullptr) {
        model_ = MakeModel();
        if (model_ == nullptr)
            return true;
    }
    model_->Params() = C3DLocModelWnd::LayoutOf(layout);
    if (model_->Params().schemeType == LOC_PICTURE)
        model_->Params().pictureBackground = env_.viewKernel.GraphBackColor();
    if (!model_->SetupLayout())
        return false;
    std::filesystem::path loaded;
    if (group_.HasModelFile != 0 && !group_.ModelFile.empty() && !model_->GetModelFile(&loaded))
        model_->LoadModel(group_.ModelFile);
    return true;
}

void LocGroupWindows::AddModelPoint(double x, double y, double z, int flag)
{
    if (model_ != nullptr)
        model_->AddPoint(x, y, z, flag);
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
    Adopt(*window, group_.TableCfg);
    table_ = window;
    // A zonal group's run-on plot counts its selected packs; it comes only with the table.
    if (group_.RunOnWindowOn && runOn_ == nullptr)
        runOn_ = MakeRunOn(kCascadeStep);
    return window;
}

void LocGroupWindows::RefreshTable()
{
    if (table_ != nullptr)
        table_->Refresh(false);
}

bool LocGroupWindows::OwnsWindow(const QWidget* widget) const
{
    for (const QWidget* w : {static_cast<QWidget*>(map_.data()), static_cast<QWidget*>(amplitude_.data()),
                             static_cast<QWidget*>(model_.data()), static_cast<QWidget*>(table_.data()),
                             static_cast<QWidget*>(runOn_.data())}) {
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
    if (!map->SetupLayout(reset != 0, window == kAmplitudeWindow ? 1 : 0, value, layout.mapOption != 0, index))
        return false;
    // The first layout of a scheme whose geometry stayed brings back what the group saved; a
    // changed one starts from its whole range.
    bool& restored = window == kMapWindow ? mapRestored_ : ampRestored_;
    if (!restored && reset == 0) {
        if (window == kMapWindow)
            RestoreMap(*map, group_.MapCfg, group_.MapGraphCfg);
        else
            RestoreMap(*map, group_.AmpCfg, group_.AmpGraphCfg);
    }
    restored = true;
    return true;
}

void LocGroupWindows::AddLocatedPoint(Window window, std::int32_t x, std::int32_t y, int amplitude,
                                      const LocPointDetail*)
{
    if (CLocMapWnd* map = WindowOf(window))
        map->AddLocatedPoint(x, y, std::uint32_t(std::max(amplitude, 0)), 0, nullptr, nullptr, nullptr);
}

void LocGroupWindows::HideImpulses()
{
    for (CLocMapWnd* w : {map_.data(), amplitude_.data()})
        if (w != nullptr && w->Graph() != nullptr)
            w->Graph()->HideImpulses();
}

void LocGroupWindows::RedrawMaps()
{
    for (CLocMapWnd* w : {map_.data(), amplitude_.data()})
        if (w != nullptr) {
            w->Graph()->Model().Location().MarkMaxBar();
            w->Graph()->Invalidate();
        }
    if (model_ == nullptr)
        return;
    // The model draws copies of the areas lit on it: they take the counts of this block.
    for (const auto& mark : marks_)
        mark->Refresh();
    if (!marks_.empty() && model_->Graph() != nullptr)
        model_->Graph()->RepaintView();
    else
        model_->RedrawIfChanged();
}

void LocGroupWindows::RedrawAll()
{
    RedrawMaps();
    // With areas lit on it, the model was repainted whole already.
    if (model_ != nullptr && model_->Graph() != nullptr && marks_.empty())
        model_->Graph()->RepaintView();
}

void LocGroupWindows::LightPictureArea(std::int32_t, std::uint32_t area)
{
    // The manager finds the picture by the area's record, which is this group's.
    if (lightArea)
        lightArea(area);
}

void LocGroupWindows::AddAreaMark(TAG_LOC_AREA* area)
{
    if (area == nullptr)
        return;
    for (const auto& mark : marks_)
        if (mark->Area() == area)
            return;
    marks_.push_back(std::make_unique<LocAreaMark>(*area));
    LocAreaMark& mark = *marks_.back();
    if (map_ != nullptr && map_->Graph() != nullptr)
        map_->AddMark(&mark);
    if (model_ != nullptr)
        model_->AddMark(mark.Mark());
    RedrawMaps();
}

void LocGroupWindows::RemoveAreaMark(const TAG_LOC_AREA* area)
{
    for (auto it = marks_.begin(); it != marks_.end();) {
        if (area != nullptr && (*it)->Area() != area) {
            ++it;
            continue;
        }
        if (map_ != nullptr && map_->Graph() != nullptr)
            map_->RemoveMark(it->get());
        if (model_ != nullptr)
            model_->RemoveMark((*it)->Mark());
        it = marks_.erase(it);
    }
    RedrawMaps();
}

void LocGroupWindows::ApplySetting(int kind)
{
    for (CLocMapWnd* w : {map_.data(), amplitude_.data()})
        if (w != nullptr)
            w->ApplySetting(kind);
    if (model_ != nullptr)
        model_->ApplySetting(kind);
}

void LocGroupWindows::ShowImpulses(std::uint32_t count, const std::uint32_t* words)
{
    const std::vector<std::uint32_t> pairs(words, words + 2 * std::size_t{count});
    for (CLocMapWnd* map : {map_.data(), amplitude_.data()}) {
        if (map == nullptr || map->Graph() == nullptr)
            continue;
        // The marks are inverted onto the graph: the map the hits were selected on shows them
        // already, and marking it again would take them off.
        const ImpulseSelection& shown = map->Graph()->Model().Selection();
        if (shown.marksShown != 0 && shown.words == pairs)
            continue;
        map->Graph()->ShowImpulses(count, words);
    }
}
