/*
 * Lays a location scheme out flat and files located points on it. The caller fills Scheme(), then
 * SetupLayout picks a Lay method by schemeType; where a shape is unrolled, that method overwrites
 * width and height with the size of the sheet. The result goes to the location model through
 * PreparePixel. Since the geometry is changed in place, it must be set afresh before another
 * layout. AddLocatedPoint comes after the layout, because bar schemes rely on the bar count and
 * factor found there.
 */
#include "main/graphs/CLocMapWnd.h"

#include "common/RoundToInt.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/DisplayCodes.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/graphs/TimeAxisStart.h"
#include "kernel/data/DataManCodes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The size acts as a radius, so the result is half the way round, rounded up to a whole unit: 100
// gives 314.16 and so 315. The callers run the sheet from -u to u, here 630 in all.
std::int32_t HalfCircumference(std::int32_t size)
{
    return static_cast<std::int32_t>(std::ceil(kPi * size));
}

} // namespace

CLocMapWnd::CLocMapWnd(GraphEnvironment& env, QWidget* parent) : CGraphFrameWnd(env, parent)
{
}

bool CLocMapWnd::Create(const std::string& title)
{
    return CGraphFrameWnd::Create(title, 0);
}

// "Y name/X name, unit": the text after the X name's last comma.
std::string CLocMapWnd::TitleUnit(const std::string& title)
{
    const std::size_t slash = title.find('/');
    const std::size_t comma = title.rfind(',');
    // The last comma counts only after the slash: "Hits/Distance, mm" gives "mm", while "Level,
    // dB/Time" names no unit for X and gives an empty string.
    if (slash == std::string::npos || comma == std::string::npos || comma < slash)
        return {};
    const std::size_t from = title.find_first_not_of(' ', comma + 1);
    return from == std::string::npos ? std::string() : title.substr(from);
}

bool CLocMapWnd::IsBarScheme() const
{
    return m_geometry.schemeType == kLinear || m_geometry.schemeType == kMeasurementHistogram;
}

void CLocMapWnd::Divide(bool alongX, int divisions)
{
    CAxisWnd* axis = alongX ? XAxis() : YAxis();
    if (axis->State().divisionsFixed == 0)
        axis->SetDivisions(divisions);
}

bool CLocMapWnd::SetupLayout(bool resetAxes, std::int32_t mapMode, std::int32_t valueRule, bool equalScales,
                             std::int32_t index)
{
    GraphModel& model = Graph()->Model();
    // The reset has to come first: the automatic ranges are read from the axis states just below,
    // and Divide later leaves an axis alone if its divisionsFixed is set.
    if (resetAxes) {
        for (CAxisWnd* axis : {XAxis(), YAxis()}) {
            AxisState s = axis->State();
            s.autoRange = 1;
            s.divisionsFixed = 0;
            axis->LoadState(s);
        }
    }
    model.SetAutoScale(YAxis()->State().autoRange, true);
    model.SetAutoScaleX(XAxis()->State().autoRange != 0, false);
    model.Location().RestoreUnsmoothed();

    Geometry& g = m_geometry;
    switch (g.schemeType) {
    case kMeasurementHistogram:
        // The values are the title's (a velocity, a distance, an attenuation), not the map's lengths.
        XAxis()->SetUnitText(TitleUnit(TitleText()));
        // The width is turned into thousandths and the axis factor turns the labels back. The
        // decimal is decided on the width before that: 5 units in 20 bars need fractions, so one
        // decimal is shown, and the width then becomes 5000, which also raises the limit LayBars
        // puts on the bar count.
        if (g.thousandths) {
            XAxis()->SetValueFactor(0.001);
            if (g.width < static_cast<std::int32_t>(g.barCount))
                XAxis()->SetDecimals(1);
            g.width *= 1000;
        }
        if (!LayBars())
            return false;
        Divide(false, 5);
        break;
    case kLinear:
        if (!LayBars())
            return false;
        Divide(true, 5);
        Divide(false, 6);
        break;
    case kPlane:
    case kPlaneWithWalls:
        model.SetGraphType(graph_kind::PLANE, 0);
        m_bottom = m_left = 0;
        if (resetAxes)
            Graph()->SetBackColor(RGB(224, 224, 224), false);
        break;
    case kCylinder: LayCylinder(index); break;
    case kCone: LayCone(index); break;
    case kSphere: LaySphere(); break;
    case kBottom: LayBottom(); break;
    case kPicture: LayPicture(); break;
    default: return false;
    }

    Graph()->SetEqualScales(equalScales);
    // The field is a margin for the plane schemes but a background colour for a picture, which
    // LayPicture has used by now. The other shapes get no margin, and the colour is kept out of
    // the margin passed below.
    if (g.schemeType != kPlane && g.schemeType != kPlaneWithWalls && g.schemeType != kPicture)
        g.marginOrColour = 0;
    LocationLayout::Input input;
    input.width = g.width;
    input.height = g.height;
    input.sensors = g.sensors;
    input.sensorImageSize = g.sensorImageSize;
    input.originX = g.originX;
    input.originY = g.originY;
    input.bottom = m_bottom;
    input.left = m_left;
    input.diameter = g.dimension1;
    input.secondDimension = g.dimension2;
    input.margin = g.schemeType == kPicture ? 0 : g.marginOrColour;
    input.mapMode = mapMode;
    input.valueRule = valueRule;
    if (!model.Location().PreparePixel(input)) {
        ShowOutOfMemory(Graph()->Env());
        return false;
    }
    Graph()->Invalidate();
    return true;
}

bool CLocMapWnd::LayBars()
{
    Geometry& g = m_geometry;
    GraphModel& model = Graph()->Model();
    model.SetGraphType(graph_kind::LINEAR, 0);
    // A bar is never narrower than one unit of the scheme.
    g.barCount = std::min<std::uint32_t>(g.barCount, static_cast<std::uint32_t>(std::max(g.width, 0)));
    // Guards both sensors[0] and the division by the width below: a width of zero or less has
    // already cut the bar count to 0.
    if (g.sensors.empty() || g.barCount == 0)
        return false;
    if (!model.Location().CreateLocalBars(g.barCount, g.width, g.sensors[0].y, g.originX)) {
        ShowOutOfMemory(Graph()->Env());
        return false;
    }
    m_bottom = m_left = 0;
    m_barFactor = double(g.barCount) / g.width;
    return true;
}

void CLocMapWnd::LayCylinder(std::int32_t index)
{
    Geometry& g = m_geometry;
    Graph()->Model().SetGraphType(graph_kind::CYLINDER, (index << 16) + g.orientation);
    // A low word of 2 in index adds dimension1 and dimension2 to the length once, other values
    // twice. With orientation 0, width 500, height 100, both dimensions 50 and index 0, the width
    // becomes 700 and the height 630, starting at -315.
    const bool oneSide = (index & 0xFFFF) == 2;
    const std::int32_t covers = oneSide ? g.dimension1 + g.dimension2 : 2 * (g.dimension1 + g.dimension2);
    if (g.orientation == 0) {
        const std::int32_t u = HalfCircumference(g.height);
        g.width += covers;
        m_left = index == 2 ? -g.dimension1 : 0;
        m_bottom = -u;
        g.height = 2 * u;
    } else {
        const std::int32_t u = HalfCircumference(g.width);
        g.height += covers;
        m_bottom = -g.height;
        m_left = -u;
        g.width = 2 * u;
    }
    Divide(false, 6);
}

void CLocMapWnd::LayCone(std::int32_t index)
{
    Geometry& g = m_geometry;
    Graph()->Model().SetGraphType(graph_kind::CONE, (index << 16) + g.orientation);
    const bool oneSide = (index & 0xFFFF) == 2;
    if (g.orientation == 0) {
        const std::int32_t u = HalfCircumference(g.height);
        m_left = 0;
        // Unlike the cylinder, the cone gains length only in the one-sided view; the left edge
        // then moves back by dimension1.
        if (oneSide) {
            g.width += g.dimension1 + g.dimension2;
            m_left = -g.dimension1;
        }
        m_bottom = -u;
        g.height = 2 * u;
    } else {
        const std::int32_t u = HalfCircumference(g.width);
        if (index == 2) {
            g.height += g.dimension1 + g.dimension2;
            m_bottom = -g.dimension1;
        } else {
            m_bottom = -g.height;
        }
        m_left = -u;
        g.width = 2 * u;
    }
    Divide(false, 6);
}

void CLocMapWnd::LaySphere()
{
    Geometry& g = m_geometry;
    Graph()->Model().SetGraphType(graph_kind::SPHERE, g.orientation);
    // The height serves as the radius and is read twice before it is replaced: 100 gives a width
    // of 628 for the full circle and a bottom of -157. Doubling the rounded bottom keeps the sheet
    // even about zero, 314 high.
    g.width = RoundToInt(2 * kPi * g.height);
    m_left = 0;
    m_bottom = RoundToInt(-kPi / 2 * g.height);
    g.height = 2 * std::abs(m_bottom);
    Divide(false, 4);
    Divide(true, g.orientation == 1 ? 8 : g.dimension1);
}

void CLocMapWnd::LayBottom()
{
    Geometry& g = m_geometry;
    Graph()->Model().SetGraphType(graph_kind::BOTTOM, 0);
    // Half the side of a square sheet centred on zero: width 300 and height 20 give a side of 640
    // that starts at -320.
    const std::int32_t r = g.width + g.height;
    m_left = m_bottom = -r;
    g.width = g.height = 2 * r;
    Divide(true, 8);
    Divide(false, 8);
}

void CLocMapWnd::LayPicture()
{
    Geometry& g = m_geometry;
    Graph()->Model().SetGraphType(graph_kind::PICTURE, 0);
    m_bottom = m_left = 0;
    Graph()->SetBackColor(static_cast<COLORREF>(g.marginOrColour), false);
    Graph()->SetGrid(false, false, false);
    for (CAxisWnd* axis : {XAxis(), YAxis()}) {
        AxisState s = axis->State();
        s.shown = 0;
        axis->LoadState(s);
    }
    Layout();
}

void CLocMapWnd::AddLocatedPoint(std::int32_t x, std::int32_t y, std::uint32_t value, std::uint32_t n,
                                 const std::uint32_t* waves, const std::uint16_t* channels,
                                 const std::uint16_t* modules)
{
    LocationModel& location = Graph()->Model().Location();
    if (!IsBarScheme()) {
        location.AddMapPoint(x, y, value, n, waves, channels, modules);
        return;
    }
    // With 50 bars on a width of 200 the factor is 0.25, so x = 37 with originX 0 gives 9.25 and
    // bar 9. The range is tested while the number is still a double, before the cast to unsigned.
    const double bar = std::trunc((double(x) + m_geometry.originX) * m_barFactor);
    // A point outside the scheme has no bar.
    if (bar < 0 || bar >= m_geometry.barCount)
        return;
    location.AddLocalPoint(static_cast<std::uint32_t>(bar), static_cast<std::int32_t>(value), n, waves, channels,
                           modules);
}

void CLocMapWnd::ApplySetting(int kind)
{
    LocationModel& location = Graph()->Model().Location();
    switch (kind) {
    case 1: ApplyDisplayCode(*this, BACKCOLORTOALL); break;
    case 2: ApplyDisplayCode(*this, COLORTOALL); break;
    case 3: location.UpdateSensorColours(); break;
    case 4: location.ClearLocationView(); break;
    case 5: location.RestoreClearedView(); break;
    default: return;
    }
    Graph()->Invalidate();
}
