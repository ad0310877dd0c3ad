/*
 * Shows a location group's scheme as a 3-D model and feeds it located events. ModelKindOf picks
 * the model when the window is created, and LayoutOf translates the engine's layout into the
 * general L, W, H, g and h. SetupLayout then completes those values in place, sets the axes and
 * hands everything to the graph; only after that is there a model for AddPoint to put events on.
 * The scheme type kept in m_layout steers both SetupLayout and AddPoint, so it has to agree with
 * the kind the window was created with. The remaining methods pass requests on to the graph, or do
 * nothing without one.
 */
#include "main/view3d/C3DLocModelWnd.h"

#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/location/ILocGroupSink.h"
#include "main/view3d/C3DAxis.h"
#include "main/view3d/C3DGraphWnd.h"
#include "common/RoundToInt.h"
#include "main/graphs/model/IGraphKernel.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr int kPictureWindowType = 34;
// The axis set-up dialog shows no range fields for a model's axes.
constexpr int kNoRangeValueKind = 6;

} // namespace

C3DLocModelWnd::C3DLocModelWnd(GraphEnvironment& env, QWidget* parent) : C3DFrameWnd(env, parent)
{
    setObjectName("C3DLocModelWnd");
}

// The first number is the model kind, the second its argument: the orientation for cone, sphere
// and vessel, a fixed value for the others. An unlisted scheme type gives no value, which makes
// Create fail before any window is made.
std::optional<std::pair<int, int>> C3DLocModelWnd::ModelKindOf(std::int32_t schemeType, std::int32_t orientation)
{
    switch (schemeType) {
    case LOC_3DIM: return std::pair{kDataBox, 0};
    case LOC_BOTTOM: return std::pair{kBottom, 1};
    case LOC_CONE: return std::pair{kCone, int(orientation)};
    case LOC_SPHERE: return std::pair{kSphere, int(orientation)};
    case LOC_CYLINDER: return std::pair{kVessel, int(orientation)};
    case LOC_PICTURE: return std::pair{kPicture, kPictureWindowType};
    default: return std::nullopt;
    }
}

// Each scheme names its dimensions its own way; the model reads them as L, W, H and the two
// end parameters.
C3DLocModelWnd::Layout C3DLocModelWnd::LayoutOf(const LocModelLayout& in)
{
    Layout out;
    out.schemeType = in.schemeType;
    out.sensorCount = in.sensorCount;
    out.sensors = in.sensors;
    out.sensors3D = in.sensors3D;
    out.sensorImageSize = in.sensorImageSize;
    out.originShift[0] = in.originShiftX;
    out.originShift[1] = in.originShiftY;
    // Cells laid out in belts give every event its own point.
    out.pointMode = in.cellKind == 2 && in.schemeType != LOC_3DIM ? 2 : 1;
    switch (in.schemeType) {
    case LOC_3DIM:
    case LOC_PICTURE:
        out.L = in.length, out.W = in.width, out.H = in.height;
        break;
    case LOC_CYLINDER:
        out.L = in.length, out.H = in.radius, out.g = in.cover1, out.h = in.cover2;
        break;
    case LOC_SPHERE:
        // The sector count goes into both W and g because SetupLayout halves W only: 12 sectors
        // end as W 6 and g 12.
        out.H = in.radius, out.W = in.sectors, out.g = in.sectors;
        break;
    case LOC_BOTTOM:
        // The flat model's rim wall below the disc stands in for the length.
        out.L = in.height, out.H = in.radius;
        break;
    case LOC_CONE:
        out.L = in.length, out.H = in.radius, out.g = in.width, out.h = in.height;
        break;
    default: break;
    }
    // A count larger than the records handed over would read past them.
    const std::size_t records = in.schemeType == LOC_3DIM || in.schemeType == LOC_PICTURE ? in.sensors3D.size()
                                                                                          : in.sensors.size();
    // The list counted is the one this scheme type fills: a count of 12 with 8 records becomes 8.
    out.sensorCount = std::uint32_t(std::min<std::size_t>(out.sensorCount, records));
    return out;
}

bool C3DLocModelWnd::Create(const std::string& title, std::int32_t schemeType, std::int32_t orientation)
{
    const auto kind = ModelKindOf(schemeType, orientation);
    if (!kind || !C3DFrameWnd::Create(title, kind->first, kind->second))
        return false;
    SetClearAllowed(true);
    m_layout.schemeType = schemeType;
    return true;
}

// The layout is adjusted in place, so it must be written afresh before another call: a second run
// on the same cylinder would add its heads again, and on a sphere would halve W again.
bool C3DLocModelWnd::SetupLayout()
{
    C3DGraphWnd* graph = Graph();
    if (graph == nullptr)
        return false;
    Layout& p = m_layout;
    // Common start for the three axes. It has to precede the switch, where the bottom turns
    // automatic range on again for its third axis.
    for (int i = 0; i < 3; ++i) {
        C3DAxis* axis = Axis(i);
        axis->SetAutoRange(false);
        axis->SetWord10(true);
        axis->SetValueKind(kNoRangeValueKind);
    }
    const auto bounds = [this](int i, std::int32_t lo, std::int32_t hi, bool length) {
        Axis(i)->SetMinimum(lo);
        Axis(i)->SetMaximum(hi);
        Axis(i)->SetLengthAxis(length);
    };
    switch (p.schemeType) {
    // The development is longer than the vessel by twice both heads: length 2000 with heads of 300
    // and 100 gives 2000 + 2 * 400 = 2800.
    case LOC_CYLINDER: p.L += 2 * (p.g + p.h); break;
    case LOC_BOTTOM:
        p.schemeYMin = -p.H;
        bounds(0, -p.H, p.H, true);
        bounds(1, -p.H, p.H, true);
        bounds(2, 0, 10, false);
        Axis(2)->SetAutoRange(true);
        break;
    case LOC_SPHERE:
        // The surface is laid out flat, as long as the circumference and starting a quarter of it
        // below zero: a radius of 1000 gives L 6283 and schemeYMin -1571.
        p.L = RoundToInt(p.H * 2 * std::numbers::pi);
        p.schemeYMin = RoundToInt(p.H * -std::numbers::pi / 2);
        p.W = RoundToInt(p.W * 0.5);
        break;
    case LOC_3DIM:
        bounds(0, 0, p.L, true);
        bounds(1, 0, p.W, true);
        bounds(2, 0, p.H, true);
        break;
    case LOC_CONE: p.schemeYMin = -p.H; break;
    default: break;
    }
    p.schemeXMin = 0;
    // The sensors show their channels' colours, as the group's details and maps show them,
    // whatever colour the scheme's records keep.
    const auto channelColour = [this](std::int32_t channel) {
        // A negative channel is read as channel 0, since the conversion to unsigned would turn -1
        // into 4294967295. The mask keeps the low 24 bits, the three colour components.
        return COLORREF(m_env.kernel.H_GetChannelColor(std::uint32_t(std::max(channel, 0))) & 0xFFFFFF);
    };
    for (TAG_LOC_SENSOR& s : p.sensors)
        s.colour = channelColour(s.channel);
    for (TAG_LOC_SENSOR3D& s : p.sensors3D)
        s.colour = channelColour(s.channel);
    graph->ResetLocatedPoints(p.pointMode);
    // Limits the count once more, by the longer of the two sensor lists, because Params lets the
    // scheme write count and lists separately.
    const std::uint32_t count =
        std::uint32_t(std::min<std::size_t>(p.sensorCount, std::max(p.sensors.size(), p.sensors3D.size())));
    // An empty list is passed as a null pointer, since data() of an empty vector need not be null.
    if (!graph->PreparePixel(std::uint32_t(p.L), std::uint32_t(p.W), std::uint32_t(p.H), count,
                             p.sensors.empty() ? nullptr : p.sensors.data(),
                             p.sensors3D.empty() ? nullptr : p.sensors3D.data(), p.sensorImageSize, p.originShift,
                             p.schemeYMin, p.schemeXMin, std::uint32_t(p.g), std::uint32_t(p.h), p.pictureBackground))
        return false;
    graph->RepaintView();
    return true;
}

void C3DLocModelWnd::AddPoint(double a, double b, double c, int d)
{
    C3DGraphWnd* graph = Graph();
    if (graph == nullptr)
        return;
    // The box takes all three coordinates and ignores d; the surface schemes take the first two
    // and ignore c. Coordinates are rounded to whole units before they reach the graph.
    if (m_layout.schemeType == LOC_3DIM)
        graph->AddVolumePoint(RoundToInt(a), RoundToInt(b), RoundToInt(c));
    else
        graph->AddSchemePoint(RoundToInt(a), RoundToInt(b), d != 0);
}

void C3DLocModelWnd::AddMark(const ModelMark* mark)
{
    if (Graph() != nullptr)
        Graph()->AddMark(mark);
}

void C3DLocModelWnd::RemoveMark(const ModelMark* mark)
{
    if (Graph() != nullptr)
        Graph()->RemoveMark(mark);
}

void C3DLocModelWnd::RedrawIfChanged()
{
    if (Graph() != nullptr)
        Graph()->RedrawIfChanged();
}

void C3DLocModelWnd::ApplySetting(int action)
{
    C3DGraphWnd* graph = Graph();
    if (graph == nullptr)
        return;
    switch (action) {
    // The action carries no colour; the current one is fetched from the view kernel at this
    // moment.
    case 1: graph->SetBackgroundColour(m_env.viewKernel.GraphBackColor()); break;
    case 3: graph->UpdateSensorColours(); break;
    case 4: graph->ClearPoints(); break;
    case 5: graph->RestorePoints(); break;
    default: break;
    }
}

bool C3DLocModelWnd::GetModelFile(std::filesystem::path* out) const
{
    // On false the caller's path is left as it was.
    if (Graph() == nullptr || !Graph()->MeshLoaded() || out == nullptr)
        return false;
    *out = Graph()->MeshFile();
    return true;
}
