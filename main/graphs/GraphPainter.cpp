#include "main/graphs/GraphPainter.h"

#include "common/RoundToInt.h"
#include "main/graphs/AreaNameFormat.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CanvasText.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphAreaLook.h"
#include "main/graphs/IGraphDrawObjects.h"
#include "main/graphs/IGraphFrameServices.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/graphs/model/GraphModel.h"
#include "platform/Format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

constexpr int kTopRightInset = 20;
constexpr std::size_t kManyBlocks = 4096;

// Whether the value rounded as RoundToInt rounds (halves away from zero, NaN as 0) lies in
// [lo, hi]; inline, as the scatter asks it for every point.
bool RoundsInto(double v, std::int32_t lo, std::int32_t hi)
{
    if (std::isnan(v))
        return lo <= 0 && 0 <= hi;
    const double r = std::trunc(v >= 0 ? v + 0.5 : v - 0.5);
    return r >= lo && r <= hi;
}

// A device box from two corners given in any order.
GdiRect DeviceBox(const GdiCanvas& dc, GdiPoint a, GdiPoint b)
{
    const GdiPoint p = dc.LPtoDP(a), q = dc.LPtoDP(b);
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// Sets bits [from, to) of rows [top, bottom) of a cover kept column by column: word w of
// row y is at w × height + y, so the rows of one small block share a cache line.
void SetBits(std::uint64_t* cover, std::size_t height, int from, int to, int top, int bottom)
{
    while (from < to) {
        const int word = from / 64, bit = from % 64;
        const int n = std::min(to - from, 64 - bit);
        const std::uint64_t ones = n == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << n) - 1);
        std::uint64_t* column = cover + std::size_t(word) * height;
        for (int y = top; y < bottom; ++y)
            column[y] |= ones << bit;
        from += n;
    }
}

// The first bit from `from` on (below `count`) that is set (or clear); `count` when none.
int NextBit(const std::uint64_t* row, int count, int from, bool set)
{
    while (from < count) {
        const int word = from / 64, bit = from % 64;
        const std::uint64_t v = (set ? row[word] : ~row[word]) >> bit;
        if (v != 0)
            return std::min(from + std::countr_zero(v), count);
        from = (word + 1) * 64;
    }
    return count;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

// The scatter's one-paint memory of logical positions already drawn. The zeroed block comes
// from calloc, so pages that no point reaches cost nothing.
class PositionBits {
public:
    static constexpr std::size_t kBytes = 4194304;
    PositionBits() : bits_(static_cast<std::uint8_t*>(std::calloc(kBytes, 1))) {}
    // True when the position was not marked yet (and marks it).
    bool Take(GdiPoint p)
    {
        const std::size_t x = static_cast<std::size_t>(std::abs(p.x));
        const std::size_t y = static_cast<std::size_t>(std::abs(p.y));
        const std::size_t byte = x / 8 + y * 256;
        if (!bits_ || x >= 2048 || byte >= kBytes)
            return true;
        // Without a branch on the answer: in a dense cloud it changes from point to point.
        const auto bit = static_cast<std::uint8_t>(1u << (x % 8));
        std::uint8_t& word = bits_.get()[byte];
        const std::uint8_t old = word;
        word = static_cast<std::uint8_t>(old | bit);
        return (old & bit) == 0;
    }

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, Free> bits_;
};

// The scatter's blocks in points mode: the points inside the axis ranges, each logical
// position once (a repeat of the previous point, or with the bits any position already
// taken, is left out). Every position is written and the count only advances for a new one,
// so the loop does not wait on the answer of the bits before going on.
template <typename Map>
std::vector<GdiPoint> UniqueBlocks(const std::vector<PointXY>& points, std::size_t from, std::size_t end,
                                   const AxisState& xs, const AxisState& ys, PositionBits* bits, Map map)
{
    struct Centre {
        std::int32_t x, y;
    };
    const std::size_t count = end > from ? end - from : 0;
    const auto buffer = std::make_unique_for_overwrite<Centre[]>(count + 1);
    std::size_t n = 0;
    GdiPoint last{INT32_MIN, INT32_MIN};
    for (std::size_t i = from; i < end; ++i) {
        const PointXY& p = points[i];
        if (!RoundsInto(p.x, xs.minimum, xs.maximum) || !RoundsInto(p.y, ys.minimum, ys.maximum))
            continue;
        const GdiPoint lp = map(p);
        if (lp == last)
            continue;
        last = lp;
        buffer[n] = {lp.x, lp.y};
        n += bits ? static_cast<std::size_t>(bits->Take(lp)) : 1u;
    }
    std::vector<GdiPoint> blocks(n);
    for (std::size_t i = 0; i < n; ++i)
        blocks[i] = {buffer[i].x, buffer[i].y};
    return blocks;
}

} // namespace

GraphPainter::GraphPainter(CGraphWnd& graph, GdiCanvas& dc, bool print)
    : g_(graph), m_(graph.Model()), dc_(dc), print_(print)
{
}

std::int32_t GraphPainter::ClipY(std::int32_t v, const AxisState& y)
{
    if (v < y.minimum)
        return y.minimum;
    if (v > y.maximum)
        return y.maximum + 1;
    return v;
}

int GraphPainter::Lx(double x) const
{
    return xLog_ ? g_.LogToLogicalX(x) : g_.ToLogicalX(x);
}

int GraphPainter::Ly(double y) const
{
    return yLog_ ? g_.LogToLogicalY(y) : g_.ToLogicalY(y);
}

// A run of vertices on one logical X covers the column from its lowest to its highest point
// whatever order they come in, so the run keeps only its first, lowest, highest and last
// point: the drawn pixels stay the same and dense traces stay cheap.
static void CollapseColumns(std::vector<GdiPoint>& v)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < v.size();) {
        std::size_t j = i + 1;
        int lo = v[i].y, hi = v[i].y;
        while (j < v.size() && v[j].x == v[i].x) {
            lo = std::min(lo, v[j].y);
            hi = std::max(hi, v[j].y);
            ++j;
        }
        const GdiPoint first = v[i], last = v[j - 1];
        if (j - i <= 4) {
            for (std::size_t k = i; k < j; ++k)
                v[out++] = v[k];
        } else {
            v[out++] = first;
            v[out++] = {first.x, lo};
            v[out++] = {first.x, hi};
            v[out++] = last;
        }
        i = j;
    }
    v.resize(out);
}

void GraphPainter::FlushPolyline(std::vector<GdiPoint>& vertices)
{
    if (vertices.size() >= 2)
        dc_.Polyline(vertices);
    if (!vertices.empty())
        vertices.erase(vertices.begin(), vertices.end() - 1);
}

void GraphPainter::LimitPolyline(std::vector<GdiPoint>& vertices)
{
    if (vertices.size() < kMaxPolyline - 1)
        return;
    CollapseColumns(vertices);
    if (vertices.size() > kMaxPolyline / 2)
        FlushPolyline(vertices);
}

void GraphPainter::DrawPolyline(std::vector<GdiPoint>& vertices)
{
    CollapseColumns(vertices);
    if (vertices.size() >= 2)
        dc_.Polyline(vertices);
}

bool GraphPainter::FillBlocks(const std::vector<GdiPoint>& centres)
{
    const GdiPoint org = dc_.LPtoDP({0, 0});
    const GdiPoint ext = dc_.GetViewportExt();
    // Logical coordinates carry the extents' signs, so the view always covers the device
    // pixels from the viewport origin on.
    const int x0 = org.x, y0 = org.y;
    const int w = std::abs(ext.x), h = std::abs(ext.y);
    if (w <= 0 || h <= 0 || dc_.GetMapMode() != MM_ANISOTROPIC)
        return false;
    // Logical coordinates that land exactly on each device column and row edge.
    const auto inverse = [&](bool alongY, int base, int count) {
        std::vector<int> table(static_cast<std::size_t>(count) + 1, INT32_MIN);
        for (int d = 0; d <= count; ++d) {
            const GdiPoint guess = dc_.DPtoLP(alongY ? GdiPoint{org.x, base + d} : GdiPoint{base + d, org.y});
            const int g = alongY ? guess.y : guess.x;
            for (int k = g - 2; k <= g + 2; ++k) {
                const GdiPoint back = dc_.LPtoDP(alongY ? GdiPoint{0, k} : GdiPoint{k, 0});
                if ((alongY ? back.y : back.x) == base + d) {
                    table[d] = k;
                    break;
                }
            }
            if (table[d] == INT32_MIN)
                return std::vector<int>{};
        }
        return table;
    };
    const std::vector<int> lx = inverse(false, x0, w);
    const std::vector<int> ly = inverse(true, y0, h);
    if (lx.empty() || ly.empty())
        return false;
    // One bit per device pixel: the whole view's cover stays in the cache while blocks land
    // all over it.
    const std::size_t words = (static_cast<std::size_t>(w) + 63) / 64;
    const std::size_t height = static_cast<std::size_t>(h);
    std::vector<std::uint64_t> cover(words * height, 0);
    const CGraphWnd::PixelSizes& px = g_.Pixels();
    // The mapping is separable: device columns and rows of the logical coordinates in reach.
    const int reach = 2 * CViewWnd::kLogicalExtent + 64;
    std::vector<int> dx(2 * std::size_t(reach) + 1), dy(2 * std::size_t(reach) + 1);
    for (int l = -reach; l <= reach; ++l) {
        const GdiPoint d = dc_.LPtoDP({l, l});
        dx[std::size_t(l + reach)] = d.x;
        dy[std::size_t(l + reach)] = d.y;
    }
    const auto toDevice = [&](int lx, int ly) {
        if (std::abs(lx) <= reach && std::abs(ly) <= reach)
            return GdiPoint{dx[std::size_t(lx + reach)], dy[std::size_t(ly + reach)]};
        return dc_.LPtoDP({lx, ly});
    };
    for (const GdiPoint& c : centres) {
        const GdiPoint a = toDevice(c.x - px.innerW, c.y - px.innerH);
        const GdiPoint b = toDevice(c.x + px.innerW, c.y + px.innerH);
        const int left = std::max(std::min(a.x, b.x) - x0, 0), right = std::min(std::max(a.x, b.x) - x0, w);
        const int top = std::max(std::min(a.y, b.y) - y0, 0), bottom = std::min(std::max(a.y, b.y) - y0, h);
        SetBits(cover.data(), height, left, right, top, bottom);
    }
    // One rectangle per run of covered pixels, grown downwards while the rows below have a
    // run with the same ends (the same union of pixels with far fewer rectangles).
    const GdiBrush brush = dc_.brush();
    std::vector<GdiRect> rects;
    struct Open {
        int start, end;
        std::size_t rect;
    };
    std::vector<Open> open, next;
    std::vector<std::uint64_t> rowWords(words);
    for (int y = 0; y < h; ++y) {
        for (std::size_t k = 0; k < words; ++k)
            rowWords[k] = cover[k * height + std::size_t(y)];
        const std::uint64_t* row = rowWords.data();
        next.clear();
        std::size_t o = 0;
        for (int x = NextBit(row, w, 0, true); x < w; x = NextBit(row, w, x, true)) {
            const int start = x;
            x = NextBit(row, w, x, false);
            while (o < open.size() && open[o].start < start)
                ++o;
            if (o < open.size() && open[o].start == start && open[o].end == x) {
                rects[open[o].rect].bottom = ly[y + 1];
                next.push_back(open[o]);
            } else {
                rects.push_back({lx[start], ly[y], lx[x], ly[y + 1]});
                next.push_back({start, x, rects.size() - 1});
            }
        }
        open.swap(next);
    }
    dc_.FillRects(rects, brush);
    return true;
}

GdiRect GraphPainter::BlockRect(GdiPoint c) const
{
    const CGraphWnd::PixelSizes& px = g_.Pixels();
    return {c.x - px.innerW, c.y - px.innerH, c.x + px.innerW, c.y + px.innerH};
}

void GraphPainter::Block(GdiPoint c)
{
    dc_.FillRect(BlockRect(c), dc_.brush());
}

void GraphPainter::Paint()
{
    if (!g_.XAxis() || !g_.YAxis())
        return;
    x_ = g_.XAxis()->State();
    y_ = g_.YAxis()->State();
    xLog_ = g_.XAxis()->IsLog();
    yLog_ = g_.YAxis()->IsLog();
    SchemeOutline();
    Grid();
    CellGrid();
    g_.FillPolygon(dc_);
    TimeMarkerLines();
    if (m_.Kind() != graph_kind::LINEAR)
        Picture();
    switch (m_.Kind()) {
    case graph_kind::OSCILLOGRAM: Oscillogram(); break;
    case graph_kind::TIME: TimeDependence(); break;
    case graph_kind::BARS: Bars(false); break;
    case graph_kind::NOISE_BARS: Bars(true); break;
    case graph_kind::SCATTER: Scatter(); break;
    case graph_kind::HISTOGRAM: Histogram(); break;
    case graph_kind::SPECTRUM: Spectrum(); break;
    case graph_kind::PICTURE: Areas(); break;
    case graph_kind::LINEAR:
        LocationBars();
        ClassText();
        break;
    default:
        if (graph_kind::IsMap(m_.Kind())) {
            LocatedPoints();
            ClassText();
        }
        break;
    }
    AdditionalLine();
    g_.DrawRubberBand(dc_);
    g_.DrawPolygon(dc_);
}

// --- common layers ---------------------------------------------------------------------------

void GraphPainter::Grid()
{
    const auto& xt = g_.XAxis()->Ticks();
    const auto& yt = g_.YAxis()->Ticks();
    if (xt.empty() || yt.empty())
        return;
    const GdiPen old = dc_.SelectPen(g_.GraphPen());
    if (g_.GridY())
        for (const AxisTick& t : yt) {
            dc_.MoveTo(Lx(x_.minimum), t.position);
            dc_.LineTo(Lx(x_.maximum), t.position);
        }
    if (g_.GridX())
        for (const AxisTick& t : xt) {
            dc_.MoveTo(t.position, Ly(y_.minimum));
            dc_.LineTo(t.position, Ly(y_.maximum));
        }
    dc_.SelectPen(old);
}

void GraphPainter::TimeMarkerLines()
{
    GraphEnvironment& env = g_.Env();
    if (!env.services.ShowTimeMarkers() || g_.TimeMarkers().empty())
        return;
    const GdiPen old = dc_.SelectPen(env.objects.TotalDotPen());
    for (std::uint32_t x : g_.TimeMarkers()) {
        dc_.MoveTo(Lx(x), Ly(y_.minimum));
        dc_.LineTo(Lx(x), Ly(y_.maximum));
    }
    dc_.SelectPen(old);
}

// The picture stretched over its placement in data units; with kept proportions its height
// follows from its width, downwards from its top in data units whatever way the logical Y
// axis runs.
void GraphPainter::Picture()
{
    const MetafilePicture* picture = g_.Picture();
    if (!picture)
        return;
    const GraphSettings s = m_.GetGraphSettings();
    const double bottom = s.keepProportions
                              ? double(s.top) - (double(s.right) - s.left) * GraphPicture::AspectRatio(*picture)
                              : double(s.bottom);
    const GdiRect target{g_.ToLogicalX(s.left, true), g_.ToLogicalY(s.top, true), g_.ToLogicalX(s.right, true),
                         g_.ToLogicalY(bottom)};
    g_.DrawPicture(dc_, target);
}

// The outline of the bottom scheme: two circles round the origin, the outer and the inner
// dimension their radii, on the grey of the outlines.
void GraphPainter::SchemeOutline()
{
    const std::int32_t kind = m_.Kind();
    if (kind != graph_kind::CYLINDER && kind != graph_kind::SPHERE && kind != graph_kind::BOTTOM &&
        kind != graph_kind::CONE)
        return;
    const LocationLayout& layout = m_.Location().Layout();
    const GdiPen oldPen = dc_.SelectPen(GdiPen{PS_SOLID, 2, RGB(0, 0, 0)});
    const GdiBrush oldBrush = dc_.SelectBrush(GdiBrush{BS_SOLID, RGB(224, 224, 224)});
    switch (kind) {
    case graph_kind::CYLINDER: CylinderOutline(layout); break;
    case graph_kind::CONE: ConeOutline(layout); break;
    case graph_kind::SPHERE: SphereOutline(layout); break;
    default: BottomOutline(layout); break;
    }
    dc_.SelectBrush(oldBrush);
    dc_.SelectPen(oldPen);
}

void GraphPainter::OutlineRect(double x1, double y1, double x2, double y2, bool ellipse)
{
    const int l = g_.ToLogicalX(std::min(x1, x2)), r = g_.ToLogicalX(std::max(x1, x2));
    const int t = g_.ToLogicalY(std::max(y1, y2)), b = g_.ToLogicalY(std::min(y1, y2));
    if (ellipse)
        dc_.Ellipse(l, t, r, b);
    else
        dc_.Rectangle(l, t, r, b);
}

void GraphPainter::OutlinePolygon(const std::vector<std::pair<double, double>>& points)
{
    std::vector<GdiPoint> logical;
    logical.reserve(points.size());
    for (const auto& [x, y] : points)
        logical.push_back({g_.ToLogicalX(x), g_.ToLogicalY(y)});
    dc_.Polygon(logical);
}

// The unrolled shell between its two heads along the axis (X when horizontal, Y from the
// top down when vertical). Heads developed as discs (cell layouts) lie beside the shell as
// circles of their developed radius; developed as strips (belt layouts, head form 2) they
// are rectangles across the whole circumference.
void GraphPainter::CylinderOutline(const LocationLayout& layout)
{
    const bool vertical = (m_.SubKind() & 0xFFFF) != 0;
    const bool strips = (m_.SubKind() >> 16) == 2;
    const double d1 = std::abs(double(layout.Diameter())), d2 = std::abs(double(layout.SecondDimension()));
    const double head1 = strips ? d1 : 2 * d1, head2 = strips ? d2 : 2 * d2;
    // Along the axis from the first end: a, b bound the whole layout.
    const double a = vertical ? layout.Top() : layout.Left();
    const double b = vertical ? layout.Bottom() : layout.Right();
    const double dir = vertical ? -1.0 : 1.0;
    const double lo = vertical ? layout.Left() : layout.Bottom();
    const double hi = vertical ? layout.Right() : layout.Top();
    const double middle = (lo + hi) / 2;
    auto box = [&](double u1, double u2, double c1, double c2, bool ellipse) {
        if (vertical)
            OutlineRect(c1, u1, c2, u2, ellipse);
        else
            OutlineRect(u1, c1, u2, c2, ellipse);
    };
    box(a + dir * head1, b - dir * head2, lo, hi, false);
    if (d1 != 0)
        box(a, a + dir * head1, strips ? lo : middle - d1, strips ? hi : middle + d1, !strips);
    if (d2 != 0)
        box(b - dir * head2, b, strips ? lo : middle - d2, strips ? hi : middle + d2, !strips);
}

// The wall's development as the map shows it: along the axis the distance on the wall, across
// it the half circumference at that distance, so the first end spans ±d1 and the other ±d2.
void GraphPainter::ConeOutline(const LocationLayout& layout)
{
    const bool vertical = (m_.SubKind() & 0xFFFF) != 0;
    const bool strips = (m_.SubKind() >> 16) == 2;
    const double d1 = std::abs(double(layout.Diameter())), d2 = std::abs(double(layout.SecondDimension()));
    const double a = vertical ? layout.Top() - (strips ? d1 : 0) : layout.Left() + (strips ? d1 : 0);
    const double b = vertical ? layout.Bottom() + (strips ? d2 : 0) : layout.Right() - (strips ? d2 : 0);
    const double middle = vertical ? (layout.Left() + layout.Right()) / 2.0 : (layout.Bottom() + layout.Top()) / 2.0;
    if (vertical)
        OutlinePolygon({{middle - d1, a}, {middle + d1, a}, {middle + d2, b}, {middle - d2, b}});
    else
        OutlinePolygon({{a, middle - d1}, {a, middle + d1}, {b, middle + d2}, {b, middle - d2}});
}

// Sectorial development: each gore between the poles is bounded by two circular arcs of the
// pole radius, drawn as two chords (each arc closed by the pole-to-pole line). The cube net
// (sub-kind not 0) is shown as its bounding rectangle.
void GraphPainter::SphereOutline(const LocationLayout& layout)
{
    const int gores = layout.Diameter();
    if (m_.SubKind() != 0 || gores <= 0 || layout.GoreFactor() <= 0) {
        OutlineRect(layout.Left(), layout.Bottom(), layout.Right(), layout.Top(), false);
        return;
    }
    const double q = layout.HalfHeight(), w = layout.GoreFactor(), radius = layout.PoleRadius();
    const double offset = std::sqrt(std::max(radius * radius - q * q, 0.0));
    const double middle = (layout.Bottom() + layout.Top()) / 2.0;
    const double reach = std::asin(std::min(q / radius, 1.0));
    constexpr int kSteps = 24;
    for (int k = 0; k < gores; ++k) {
        const double centre = layout.Left() + (k + 0.5) * w;
        for (const double side : {1.0, -1.0}) {
            std::vector<std::pair<double, double>> chord;
            for (int i = 0; i <= kSteps; ++i) {
                const double angle = -reach + 2 * reach * i / kSteps;
                chord.emplace_back(centre - side * offset + side * radius * std::cos(angle),
                                   middle + radius * std::sin(angle));
            }
            OutlinePolygon(chord);
        }
    }
}

void GraphPainter::BottomOutline(const LocationLayout& layout)
{
    for (const std::int32_t dimension : {layout.Diameter(), layout.SecondDimension()}) {
        const double r = std::abs(double(dimension));
        if (r == 0)
            continue;
        dc_.Ellipse(g_.ToLogicalX(-r), g_.ToLogicalY(r), g_.ToLogicalX(r), g_.ToLogicalY(-r));
    }
}

// The cell borders of the cluster map, each only inside the axis ranges and over the part of
// the map that lies inside them.
void GraphPainter::CellGrid()
{
    const std::int32_t kind = m_.Kind();
    if (!graph_kind::IsMap(kind) || !g_.ClusterGrid())
        return;
    const LocationModel& location = m_.Location();
    const ClusterMap& map = location.Map();
    if (location.Layout().Sensors().empty() || map.Across() <= 0 || map.Down() <= 0)
        return;
    const ClusterMapSettings cells = g_.Env().host.ClusterSettings();
    const ClusterMap::Rect& r = map.Bounds();
    const double left = std::max<double>(r.left, x_.minimum), right = std::min<double>(r.right, x_.maximum);
    const double bottom = std::max<double>(r.bottom, y_.minimum), top = std::min<double>(r.top, y_.maximum);
    const GdiPen old = dc_.SelectPen(GdiPen{PS_SOLID, 0, RGB(0, 128, 128)});
    for (std::int32_t j = 0; j <= map.Down(); ++j) {
        const double y = double(r.bottom) + double(j) * cells.cellHeight;
        if (y < y_.minimum || y > y_.maximum || left > right)
            continue;
        dc_.MoveTo(g_.ToLogicalX(left), g_.ToLogicalY(y));
        dc_.LineTo(g_.ToLogicalX(right), g_.ToLogicalY(y));
    }
    for (std::int32_t i = 0; i <= map.Across(); ++i) {
        const double x = double(r.left) + double(i) * cells.cellWidth;
        if (x < x_.minimum || x > x_.maximum || bottom > top)
            continue;
        dc_.MoveTo(g_.ToLogicalX(x), g_.ToLogicalY(bottom));
        dc_.LineTo(g_.ToLogicalX(x), g_.ToLogicalY(top));
    }
    dc_.SelectPen(old);
}

// The amplitude classes of sub-kind 2: boundaries at 1 and 6 in tenths of the Y values, so
// their lines stand at Y = 10 and Y = 60, each drawn only when it lies in the Y range, and the
// four class labels centred on the part of each class that is shown.
void GraphPainter::ClassGrid()
{
    const GdiPen old = dc_.SelectPen(g_.GraphPen());
    for (const int boundary : {10, 60})
        if (boundary >= y_.minimum && boundary <= y_.maximum) {
            dc_.MoveTo(Lx(x_.minimum), Ly(boundary));
            dc_.LineTo(Lx(x_.maximum), Ly(boundary));
        }
    dc_.SelectPen(old);
    const double lo = y_.minimum * 0.1, hi = y_.maximum * 0.1;
    const double at[4] = {(lo + std::min(hi, 1.0)) / 2, 1.0, (std::max(lo, 1.0) + std::min(hi, 6.0)) / 2,
                          (std::max(lo, 6.0) + hi) / 2};
    const int height = MeasureText(dc_, {}, plat::format("%1d class", 1)).y;
    const unsigned oldAlign = dc_.SetTextAlign(TA_RIGHT | TA_TOP);
    const int oldMode = dc_.SetBkMode(TRANSPARENT);
    // A label centred on an edge of the range (class 2 stands on the boundary at 1, which is
    // the top of a range that ends there) is moved inside, so that it reads whole, and below
    // the row of the top right corner, where the load line writes its name.
    const int top = std::max(Ly(y_.minimum), Ly(y_.maximum)) - kTopRightInset - height;
    const int bottom = std::min(Ly(y_.minimum), Ly(y_.maximum));
    for (int c = 0; c < 4; ++c) {
        if (at[c] < lo || at[c] > hi)
            continue;
        const int labelTop = std::max(std::min(Ly(at[c] * 10) + height / 2, top), bottom + height);
        dc_.TextOut(Lx(x_.maximum) - kTopRightInset, labelTop, plat::format("%1d class", c + 1));
    }
    dc_.SetBkMode(oldMode);
    dc_.SetTextAlign(oldAlign);
}

// The sensors of a location scheme as filled ellipses with their channel's name beside them;
// the linear scheme joins them first by a line at their height.
void GraphPainter::Sensors()
{
    const auto& sensors = m_.Location().Layout().Sensors();
    if (sensors.empty())
        return;
    if (m_.Kind() == graph_kind::LINEAR && sensors.size() >= 2) {
        std::vector<GdiPoint> joined;
        for (const SensorImage& s : sensors)
            joined.push_back({g_.ToLogicalX(std::clamp(s.x, x_.minimum, x_.maximum), true), g_.ToLogicalY(s.y, true)});
        dc_.Polyline(joined);
    }
    const CGraphWnd::PixelSizes& px = g_.Pixels();
    for (const SensorImage& s : sensors) {
        if (s.x < x_.minimum || s.x > x_.maximum || s.y < y_.minimum || s.y > y_.maximum)
            continue;
        GdiPoint c{g_.ToLogicalX(s.x, true), g_.ToLogicalY(s.y, true)};
        // A bar scheme's sensors stand at the ends of its range, on its baseline: their marks
        // are drawn whole inside the plot rather than cut by its edges.
        if (m_.Kind() == graph_kind::LINEAR) {
            const auto inside = [](int v, int a, int b, int half) {
                const int lo = std::min(a, b) + half, hi = std::max(a, b) - half;
                return lo <= hi ? std::clamp(v, lo, hi) : v;
            };
            c.x = inside(c.x, Lx(x_.minimum), Lx(x_.maximum), px.pointW);
            c.y = inside(c.y, Ly(y_.minimum), Ly(y_.maximum), px.pointH);
        }
        const GdiBrush old = dc_.SelectBrush(GdiBrush{BS_SOLID, s.colour});
        dc_.Ellipse(c.x - px.pointW, c.y + px.pointH, c.x + px.pointW, c.y - px.pointH);
        dc_.SelectBrush(old);
        sensorBoxes_.push_back(DeviceBox(dc_, {c.x - px.pointW, c.y + px.pointH}, {c.x + px.pointW, c.y - px.pointH}));
        SensorLabel(s, c);
    }
}

// Right of the sensor, or left of it when the text would pass the X maximum; moved down when
// it would pass the Y maximum, and up, above the sensor, when it would pass the Y minimum (a
// linear scheme's sensors lie on the graph's lower edge, over the X axis).
void GraphPainter::SensorLabel(const SensorImage& sensor, GdiPoint c)
{
    const std::int32_t kind = m_.Kind();
    std::string text = g_.Env().viewKernel.ChannelName(sensor.number);
    const bool schemeNumbers = kind == graph_kind::PICTURE || (graph_kind::IsMap(kind) && kind != graph_kind::PLANE);
    if (!schemeNumbers && sensor.second != 0)
        text += plat::format("(%d)", sensor.second);
    const GdiPoint size = MeasureText(dc_, {}, text);
    const int offset = 2 * g_.Pixels().pointW;
    const bool left = c.x + offset + size.x > Lx(x_.maximum);
    int top = c.y + size.y / 2;
    if (top > Ly(y_.maximum))
        top = c.y - g_.Pixels().pointH;
    else if (top - size.y < Ly(y_.minimum))
        top = c.y + std::abs(g_.Pixels().pointH) + size.y; // a point's height is negative on some scales
    const GdiPoint at{left ? c.x - offset : c.x + offset, top};
    const unsigned align = (left ? TA_RIGHT : TA_LEFT) | TA_TOP;
    sensorBoxes_.push_back(TextBox(dc_, dc_.font(), at, align, text));
    const unsigned oldAlign = dc_.SetTextAlign(align);
    const int oldMode = dc_.SetBkMode(TRANSPARENT);
    dc_.TextOut(at.x, at.y, text);
    dc_.SetBkMode(oldMode);
    dc_.SetTextAlign(oldAlign);
}

GdiPoint GraphPainter::TopRightAnchor(const std::string& text, int row) const
{
    const GdiPoint size = MeasureText(dc_, {}, text);
    return {Lx(x_.maximum) - kTopRightInset, Ly(y_.maximum) - kTopRightInset - row * size.y};
}

void GraphPainter::TopRightText(const std::string& text, int row)
{
    const GdiPoint at = TopRightAnchor(text, row);
    const unsigned oldAlign = dc_.SetTextAlign(TA_RIGHT | TA_TOP);
    const int oldMode = dc_.SetBkMode(TRANSPARENT);
    dc_.TextOut(at.x, at.y, text);
    dc_.SetBkMode(oldMode);
    dc_.SetTextAlign(oldAlign);
}

// --- oscillograms and spectra ----------------------------------------------------------------

std::int32_t GraphPainter::OscValue(std::int32_t stored, std::int32_t channel) const
{
    const IGraphKernel& k = g_.Env().kernel;
    const auto ch = static_cast<std::uint32_t>(channel);
    switch (m_.OscValueUnit()) {
    case 1: return RoundToInt(stored * double(k.H_Get_K_mkV_sdo(ch)));
    case 2:
        if (stored < 1)
            return -RoundToInt(k.H_Calc_sdo_dB(static_cast<std::uint32_t>(-std::int64_t{stored}), ch));
        return RoundToInt(k.H_Calc_sdo_dB(static_cast<std::uint32_t>(stored), ch));
    default: return stored;
    }
}

void GraphPainter::ForEachTrace(const TraceDraw& draw)
{
    GraphModel& model = g_.Model();
    for (std::uint32_t b = 0; b < model.Buffers().size(); ++b) {
        const GraphBuffer& buffer = model.Buffers()[b];
        const std::vector<PointI>* points = model.GetBufferPoints(b);
        if (!points || points->empty() || buffer.numPoints <= 0 || !buffer.shown)
            continue;
        dc_.SelectPen(g_.Env().objects.OscPen(static_cast<unsigned>(buffer.channel)));
        // The points whose X lies in the visible range, by the trace's step.
        const std::int32_t step = std::max(buffer.step, 1);
        const std::size_t first = static_cast<std::size_t>(std::max(x_.minimum, 0) / step);
        const std::size_t last = std::min<std::size_t>(
            std::min<std::size_t>(buffer.numPoints, points->size()),
            static_cast<std::size_t>(std::max<std::int64_t>(x_.maximum / step + 1, 0)));
        draw(buffer, *points, first, last);
    }
}

void GraphPainter::Oscillogram()
{
    GraphEnvironment& env = g_.Env();
    ForEachTrace([&](const GraphBuffer& buffer, const std::vector<PointI>& points, std::size_t first,
                     std::size_t last) {
        const auto hLine = [&](std::int32_t v) {
            if (v < y_.minimum || v > y_.maximum)
                return;
            dc_.MoveTo(Lx(x_.minimum), Ly(v));
            dc_.LineTo(Lx(x_.maximum), Ly(v));
        };
        if (buffer.threshold != 0) {
            const std::int32_t t = OscValue(buffer.threshold, buffer.channel);
            hLine(t);
            hLine(-t);
        }
        if (buffer.workThreshold > 0)
            hLine(OscValue(buffer.workThreshold, buffer.channel));
        std::vector<GdiPoint> vertices;
        bool have = false;
        std::int32_t px = 0, py = 0;
        for (std::size_t i = first; i < last; ++i) {
            const PointI& p = points[i];
            if (p.x <= 0)
                continue;
            const std::int32_t y = ClipY(OscValue(p.y, buffer.channel), y_);
            if (!have) {
                vertices.push_back({Lx(p.x), Ly(y)});
                have = true;
            } else {
                if (p.x != px)
                    vertices.push_back({Lx(p.x), Ly(py)});
                if (y != py)
                    vertices.push_back({Lx(p.x), Ly(y)});
            }
            px = p.x;
            py = y;
            LimitPolyline(vertices);
        }
        DrawPolyline(vertices);
        if (y_.showMarker != 0) {
            dc_.SelectPen(env.objects.OscDotPen(static_cast<unsigned>(buffer.channel)));
            dc_.MoveTo(Lx(buffer.markerPos), Ly(y_.minimum));
            dc_.LineTo(Lx(buffer.markerPos), Ly(y_.maximum));
        }
    });
    if (!env.viewKernel.IsRMSOff()) {
        CLineLegend::Context context{env.objects, env.viewKernel, env.strings};
        if (print_) {
            g_.Legend().Draw({0, 0, 0, 0}, dc_, true, context);
        } else {
            DeviceUnitsScope pixels(dc_);
            g_.Legend().Draw({0, 0, g_.width(), g_.height()}, dc_, false, context);
        }
    }
}

void GraphPainter::Spectrum()
{
    ForEachTrace([&](const GraphBuffer&, const std::vector<PointI>& points, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            dc_.MoveTo(Lx(points[i].x), Ly(y_.minimum));
            dc_.LineTo(Lx(points[i].x), Ly(ClipY(points[i].y, y_)));
        }
    });
}

// --- time dependence -------------------------------------------------------------------------

void GraphPainter::TimeDependence()
{
    GraphEnvironment& env = g_.Env();
    const std::int64_t interval = m_.Words().Interval();
    const std::int64_t first = std::max(x_.minimum, 0) / interval;
    const std::int64_t last = std::max(x_.maximum, 0) / interval;
    const bool lines = g_.PlotStyle() != 0;
    int labelRow = 0;
    if (m_.SubKind() == 2)
        ClassGrid();
    for (std::size_t li = 0; li < m_.Lines().size(); ++li) {
        const GraphLine& line = m_.Lines()[li];
        if (line.values.empty() || line.numValues == 0 || !line.shown)
            continue;
        const auto index = static_cast<unsigned>(li);
        if (m_.SubKind() == 0) {
            dc_.SelectPen(env.objects.ChannelPen(index));
            dc_.SelectBrush(env.objects.ChannelBrush(index));
        } else if (m_.SubKind() == 3) {
            dc_.SelectPen(env.objects.ServPen(index));
            dc_.SelectBrush(env.objects.ServBrush(index));
        } else {
            dc_.SelectPen(env.objects.TotalPen());
            dc_.SelectBrush(env.objects.TotalBrush());
        }
        const std::int64_t start = first == 0 ? 0 : first - 1;
        const std::int64_t count = std::min<std::int64_t>(line.numValues, line.values.size());
        if (start >= count)
            continue;
        std::int64_t px = start * interval;
        std::int32_t py = first == 0 || m_.IsGap(std::uint32_t(start)) ? 0 : ClipY(line.values[start], y_);
        std::vector<GdiPoint> vertices{{Lx(double(px)), Ly(py)}};
        GdiPoint lastBlock{INT32_MIN, INT32_MIN};
        for (std::int64_t i = start; i <= last && i < count; ++i) {
            const std::int32_t v = ClipY(line.values[i], y_);
            const std::int64_t nx = (i + 1) * interval;
            if (m_.IsGap(std::uint32_t(i))) {
                // Nothing was measured here (a pause): the line stops and starts again after.
                if (lines && vertices.size() > 1)
                    DrawPolyline(vertices);
                vertices.clear();
                px = nx;
                continue;
            }
            if (lines) {
                // After a gap the line starts at its first value.
                if (vertices.empty() || v != py)
                    vertices.push_back({Lx(double(px)), Ly(v)});
                if (nx != px)
                    vertices.push_back({Lx(double(nx)), Ly(v)});
                LimitPolyline(vertices);
            } else if (line.values[i] != 0) {
                const GdiPoint c{Lx(double(nx)), Ly(v)};
                if (!(c == lastBlock))
                    Block(c);
                lastBlock = c;
            }
            px = nx;
            py = v;
        }
        if (lines)
            DrawPolyline(vertices);
        const bool labelled = m_.SubKind() == 3 ? env.viewKernel.IsShowedServText(index)
                                                : line.paramInput != -1 && line.labelShown &&
                                                      env.kernel.IsEnableParamChan(index, line.paramInput);
        if (labelled) {
            const COLORREF colour = m_.SubKind() == 3 ? env.viewKernel.ServColor(index)
                                                      : env.kernel.H_GetChannelColor(index);
            const std::string format = plat::format("%%.%uf", unsigned(std::max(g_.YAxis()->Decimals(), 0)));
            const COLORREF old = dc_.SetTextColor(colour);
            TopRightText(plat::format(format, line.values[count - 1] * g_.YAxis()->ValueFactor()), labelRow++);
            dc_.SetTextColor(old);
        }
    }
}

// --- bars ------------------------------------------------------------------------------------

void GraphPainter::Bars(bool noise)
{
    GraphEnvironment& env = g_.Env();
    const auto& bars = m_.Bars();
    const int n = static_cast<int>(bars.size());
    if (n == 0)
        return;
    const double w = 0.25 / (7 / n + 1);
    const double w2 = 0.5 / (7 / n + 1);
    const auto level = [&](double v) { return std::trunc(v) >= y_.maximum ? double(y_.maximum) : v; };
    for (int i = 0; i < n; ++i) {
        const GraphBar& bar = bars[i];
        if (!bar.shown || bar.value < y_.minimum || bar.left < x_.minimum || bar.left > x_.maximum)
            continue;
        if (!noise && bar.value == bar.baseline)
            continue;
        const auto ch = static_cast<unsigned>(i);
        if (noise) {
            const double second = level(env.kernel.ThresholdDb(ch));
            const double first = level(env.kernel.H_Calc_sdo_dB(1, ch));
            dc_.FillRect({Lx(bar.left + 0.5 - w2), Ly(second), Lx(bar.right + 0.5 + w2), Ly(0.0)},
                         {BS_SOLID, RGB(160, 160, 160)});
            dc_.FillRect({Lx(bar.left + 0.5 - w), Ly(first), Lx(bar.right + 0.5 + w), Ly(0.0)},
                         {BS_SOLID, RGB(128, 128, 128)});
        }
        double top = std::min(bar.value, y_.maximum);
        if (!noise && y_.minimum == 0 && bar.value > 0 && bar.value < y_.maximum / 200)
            top = 0.005 * y_.maximum;
        dc_.FillRect({Lx(bar.left + 0.5 - w), Ly(top), Lx(bar.right + 0.5 + w), Ly(double(y_.minimum))},
                     env.objects.ChannelBrush(ch));
    }
}

// --- scatter and histogram -------------------------------------------------------------------

void GraphPainter::Scatter()
{
    GraphEnvironment& env = g_.Env();
    auto& series = g_.Model().Series();
    const bool lines = g_.PlotStyle() != 0;
    std::unique_ptr<PositionBits> bits;
    if (m_.SubKind() == 0 && !lines)
        bits = std::make_unique<PositionBits>();
    for (std::size_t s = series.size(); s-- > 0;) {
        GraphSeries& one = series[s];
        if (!one.hasPoints || one.count == 0 || !one.shown)
            continue;
        const auto index = static_cast<unsigned>(s);
        dc_.SelectPen(m_.SubKind() == 0 ? env.objects.ChannelPen(index) : env.objects.TotalPen());
        dc_.SelectBrush(m_.SubKind() == 0 ? env.objects.ChannelBrush(index) : env.objects.TotalBrush());
        const std::size_t end = std::min<std::size_t>(one.count, one.points.size());
        std::vector<GdiPoint> blocks;
        if (lines) {
            std::vector<GdiPoint> vertices;
            if (one.firstShown < end)
                vertices.push_back({Lx(one.points[one.firstShown].x), Ly(0.0)});
            for (std::size_t i = one.firstShown; i < end; ++i) {
                const GdiPoint lp{Lx(one.points[i].x), Ly(one.points[i].y)};
                if (!(lp == vertices.back()))
                    vertices.push_back(lp);
                LimitPolyline(vertices);
            }
            DrawPolyline(vertices);
        } else {
            blocks = UniqueBlocks(one.points, one.firstShown, end, x_, y_, bits.get(),
                                  [this](const PointXY& p) { return GdiPoint{Lx(p.x), Ly(p.y)}; });
        }
        // Many blocks of one brush are filled as their union; a few are drawn one by one.
        if (blocks.size() < kManyBlocks || !FillBlocks(blocks))
            for (const GdiPoint& b : blocks)
                Block(b);
        one.paintedCount = static_cast<std::int32_t>(one.count);
    }
    g_.MarkImpulsePoints(dc_);
    const std::string counters = m_.CounterText();
    if (!counters.empty())
        TopRightText(counters, 0);
}

void GraphPainter::Histogram()
{
    GraphEnvironment& env = g_.Env();
    const std::int64_t width = std::max<std::int64_t>(m_.PointsPerLine(), 1);
    const bool zeroGaps = m_.SubKind() == 0;
    for (std::size_t s = 0; s < m_.Series().size(); ++s) {
        const GraphSeries& one = m_.Series()[s];
        const std::size_t end = std::min<std::size_t>(one.count, one.points.size());
        if (end == 0 || !(one.shown || one.callerValue != 0))
            continue;
        dc_.SelectPen(one.callerValue != 0 ? env.objects.TotalPen()
                                           : env.objects.ChannelPen(static_cast<unsigned>(s)));
        const auto countAt = [&](std::size_t i) {
            double c = one.points[i].y;
            if (y_.normalise != 0)
                c = RoundToInt(c * one.yMultiplier);
            return double(ClipY(RoundToInt(c), y_));
        };
        std::vector<GdiPoint> v;
        const auto add = [&](double x, double y) {
            const GdiPoint p{Lx(x), Ly(y)};
            if (v.empty() || !(v.back() == p))
                v.push_back(p);
            if (v.size() > kMaxPolyline - 3)
                FlushPolyline(v);
        };
        std::size_t i = 0;
        if (x_.minimum <= 0) {
            add(0, 0);
            if (zeroGaps)
                add(one.points[0].x, 0);
            else
                add(0, countAt(0));
        } else {
            while (i < end && one.points[i].x < x_.minimum)
                ++i;
            if (i == end)
                continue;
            if (i > 0) {
                const double gap = one.points[i].x - one.points[i - 1].x;
                const double y = gap > width ? (zeroGaps ? 0 : countAt(i)) : countAt(i - 1);
                add(one.points[i - 1].x, y);
                add(one.points[i].x, y);
            }
        }
        double lastEnd = 0;
        for (; i < end; ++i) {
            const double x = one.points[i].x;
            const double c = countAt(i);
            add(x, c);
            add(x + width, c);
            lastEnd = x + width;
            if (x > x_.maximum)
                break;
            if (i + 1 < end && one.points[i + 1].x > x + width) {
                const double y = zeroGaps ? 0 : countAt(i + 1);
                add(x + width, y);
                add(one.points[i + 1].x, y);
            }
        }
        add(lastEnd, 0);
        if (v.size() >= 2)
            dc_.Polyline(v);
    }
}

// --- picture areas ---------------------------------------------------------------------------

void GraphPainter::BoxedLabel(const std::string& text, COLORREF colour, GdiPoint anchor, int code)
{
    const GdiFont font = dc_.SelectFont({});
    dc_.SelectFont(font);
    const std::vector<std::string> lines = SplitLines(text);
    int height = 0, widest = 0, firstHeight = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const GdiPoint size = MeasureText(dc_, font, lines[i]);
        widest = std::max(widest, size.x);
        if (i == 0) {
            firstHeight = size.y;
            height += RoundToInt(1.2 * size.y);
        } else {
            height += size.y;
        }
    }
    const int boxWidth = widest + MeasureText(dc_, font, "  ").x;
    int left = anchor.x;
    if (code == 1 || code == 9)
        left = anchor.x - 1 - widest / 2;
    // Logical Y grows upwards in a plot: a hanging box lies below its anchor.
    const int top = (code == 8 || code == 9) ? anchor.y + height : anchor.y;
    const COLORREF old = dc_.SetTextColor(colour);
    const unsigned oldAlign = dc_.SetTextAlign(TA_CENTER | TA_TOP);
    int y = top;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        dc_.TextOut(left + boxWidth / 2, y, lines[i]);
        y -= i == 0 ? firstHeight : MeasureText(dc_, font, lines[i]).y;
    }
    dc_.SetTextAlign(oldAlign);
    dc_.SetTextColor(old);
}

void GraphPainter::Area(const GraphAreaLook& area, COLORREF& lastColour)
{
    GdiPoint corners[4];
    GdiRect box{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
    for (int i = 0; i < 4; ++i) {
        corners[i] = {Lx(area.corners[i].x), Ly(area.corners[i].y)};
        box.left = std::min(box.left, corners[i].x);
        box.right = std::max(box.right, corners[i].x);
        box.top = std::max(box.top, corners[i].y);
        box.bottom = std::min(box.bottom, corners[i].y);
    }
    int level = 0;
    if (area.levelEnabled[1] && area.count > area.thresholds[1])
        level = 1;
    if (area.levelEnabled[2] && area.count > area.thresholds[2])
        level = 2;
    const COLORREF colour = area.colours[level];
    lastColour = colour;
    dc_.FillPolygonRegion(corners, {BS_SOLID, colour});
    if (area.showCount) {
        if (!area.showName)
            BoxedLabel(plat::format("%u", area.count), colour, corners[2], 0);
        else if ((area.placement >> 4) == 0)
            BoxedLabel(plat::format("%u", area.count), colour, {box.right, box.bottom}, 0);
        else
            BoxedLabel(plat::format("%u", area.count), colour, {box.right, box.top}, 8);
    }
    if (area.showName) {
        std::string text = area.name;
        if (text.find('%') != std::string::npos)
            text = FormatAreaName(area.name, area.count, area.thresholds[level]);
        else if (area.appendCount && area.appendThreshold)
            text += plat::format("( %u / %u )", area.count, area.thresholds[level]);
        else if (area.appendCount)
            text += plat::format(" %u", area.count);
        else if (area.appendThreshold)
            text += plat::format("[ %u ]", area.thresholds[level]);
        const int middle = static_cast<int>((std::int64_t{box.left} + box.right) / 2);
        if ((area.placement & 0x0F) == 9)
            BoxedLabel(text, colour, {middle, box.top}, 9);
        else
            BoxedLabel(text, colour, {middle, box.bottom}, 1);
    }
}

void GraphPainter::Areas()
{
    GraphEnvironment& env = g_.Env();
    const GdiFont oldFont = dc_.SelectFont(env.objects.Font(print_ ? 3 : 1));
    COLORREF lastColour = 0;
    for (IGraphArea* area : m_.Areas().Areas()) {
        const auto* look = dynamic_cast<const IGraphAreaLook*>(area);
        if (!look)
            continue;
        const GraphAreaLook value = look->Look();
        if (!print_ && value.showName)
            dc_.SelectFont(env.objects.Font(1));
        Area(value, lastColour);
    }
    dc_.SelectFont(oldFont);
    Sensors();
}

// --- location --------------------------------------------------------------------------------

void GraphPainter::LocationBars()
{
    Sensors();
    const LocationModel& location = m_.Location();
    const auto& bars = location.Bars().Bars();
    const GdiBrush old = dc_.SelectBrush(g_.Env().objects.TotalBrush());
    for (const LocalBar& bar : bars) {
        if (bar.left < x_.minimum || bar.right >= x_.maximum || bar.value == bar.baseline)
            continue;
        int right = Lx(bar.right);
        if (!print_)
            right = std::max(right, Lx(bar.left) + g_.Pixels().onePixel + 1);
        dc_.FillRect({Lx(bar.left), Ly(std::min(bar.value, y_.maximum)), right, Ly(bar.baseline)}, dc_.brush());
    }
    dc_.SelectBrush(old);
    g_.MarkImpulseBars(dc_, print_);
    Picture();
}

// Every located point is a block of one size around its centre, so a point drawn again
// later at the same centre covers the earlier one whole: only the last point at each centre
// shows, and the blocks are drawn in the order of those last points. The repaint then costs
// what the window's pixels hold, not what an hour of located events holds.
std::vector<std::uint32_t> GraphPainter::LastPointAtEachCentre(std::uint32_t first, std::uint32_t count) const
{
    const auto& points = m_.Location().Located().Points();
    const int left = std::min(Lx(x_.minimum), Lx(x_.maximum)), right = std::max(Lx(x_.minimum), Lx(x_.maximum));
    const int top = std::min(Ly(y_.minimum), Ly(y_.maximum)), bottom = std::max(Ly(y_.minimum), Ly(y_.maximum));
    const std::uint64_t width = std::uint64_t(std::int64_t(right) - left + 1);
    const std::uint64_t cells = width * std::uint64_t(std::int64_t(bottom) - top + 1);
    constexpr std::uint64_t kMostCells = std::uint64_t(1) << 26;
    // Centres off the expected area (or an area too large to mark) are all drawn: extra
    // earlier blocks change nothing, as the last one at a centre is drawn after them.
    std::vector<std::uint64_t> seen(cells <= kMostCells ? (cells + 63) / 64 : 0);
    std::vector<std::uint32_t> shown;
    for (std::uint32_t i = count; i-- > first;) {
        const PointI& p = points[i];
        if (p.x < x_.minimum || p.x > x_.maximum || p.y < y_.minimum || p.y > y_.maximum)
            continue;
        const int cx = Lx(p.x), cy = Ly(p.y);
        if (!seen.empty() && cx >= left && cx <= right && cy >= top && cy <= bottom) {
            const std::uint64_t bit = std::uint64_t(cy - top) * width + std::uint64_t(cx - left);
            const std::uint64_t mask = std::uint64_t(1) << (bit & 63);
            if (seen[bit >> 6] & mask)
                continue;
            seen[bit >> 6] |= mask;
        }
        shown.push_back(i);
    }
    std::reverse(shown.begin(), shown.end());
    return shown;
}

void GraphPainter::LocatedPoints()
{
    Sensors();
    const LocationModel& location = m_.Location();
    const auto& points = location.Located().Points();
    const std::uint32_t count = std::min<std::uint32_t>(location.Located().Count(), points.size());
    const ClusterMapSettings settings = g_.Env().host.ClusterSettings();
    const ClusterMap& map = location.Map();
    // Runs of blocks of one colour go to the canvas together, in order.
    std::vector<GdiRect> run;
    int runLevel = -1;
    const auto flush = [&] {
        if (!run.empty())
            dc_.FillRects(run, {BS_SOLID, settings.countPalette[std::clamp(runLevel, 0, 4)]});
        run.clear();
    };
    for (const std::uint32_t i : LastPointAtEachCentre(location.Located().FirstShown(), count)) {
        const PointI& p = points[i];
        const auto cell = map.CellIndex(p.x, p.y).value_or(0);
        const int level = cell < map.Cells().size()
                              ? ClusterMap::Level(map.Cells()[cell].word0, settings.countThresholds)
                              : 0;
        if (level != runLevel)
            flush();
        runLevel = level;
        run.push_back(BlockRect({Lx(p.x), Ly(p.y)}));
    }
    flush();
    g_.MarkLocatedImpulses(dc_);
}

// The amplitude criterion's class of the located events, at the top right, once an event
// was classed and the operator asked for the results. The located-event counts this text
// would stand below are not drawn by these kinds, so it takes the first row that is free.
void GraphPainter::ClassText()
{
    const ClassStatistics& classes = m_.Location().Classes();
    if (!classes.Shown() || classes.CurrentClass() == 0)
        return;
    const std::string text = plat::format("%1u class", static_cast<unsigned>(classes.CurrentClass()));
    TopRightText(text, FreeRightRow(text));
}

// A sensor in the top right corner has its name there: the class goes down the right edge a
// row at a time to the first place clear of every sensor's mark and name, so that neither
// hides the other, and keeps the top row when no place inside the plot is clear.
int GraphPainter::FreeRightRow(const std::string& text) const
{
    const GdiRect plot = DeviceBox(dc_, {Lx(x_.minimum), Ly(y_.minimum)}, {Lx(x_.maximum), Ly(y_.maximum)});
    const auto box = [&](int row) {
        return TextBox(dc_, dc_.font(), TopRightAnchor(text, row), TA_RIGHT | TA_TOP, text);
    };
    // A text of no height on this scale would never leave its row.
    if (box(1).top <= box(0).top)
        return 0;
    for (int row = 0; box(row).bottom <= plot.bottom; ++row) {
        const GdiRect here = box(row);
        if (std::none_of(sensorBoxes_.begin(), sensorBoxes_.end(), [&](const GdiRect& b) { return Overlap(b, here); }))
            return row;
    }
    return 0;
}

// --- additional line -------------------------------------------------------------------------

void GraphPainter::AdditionalLine()
{
    const AdditionalLineModel& additional = m_.Additional();
    const ::AdditionalLine& line = additional.Line();
    const auto& points = additional.Points();
    const std::size_t n = std::min<std::size_t>(std::max(line.numPoints, 0), points.size());
    if (!additional.Exists() || n < 2 || line.axisTop == line.axisBottom)
        return;
    const double scale = double(y_.maximum - y_.minimum) / (double(line.axisTop) - line.axisBottom);
    const auto mapY = [&](double y) { return y_.minimum + (y - line.axisBottom) * scale; };
    std::vector<GdiPoint> vertices;
    for (std::size_t i = 0; i < n; ++i) {
        const PointI& p = points[i];
        if (p.x < x_.minimum) {
            if (i + 1 < n && points[i + 1].x > x_.minimum) {
                const PointI& q = points[i + 1];
                const double t = double(x_.minimum - p.x) / double(q.x - p.x);
                vertices.push_back({Lx(x_.minimum), Ly(mapY(p.y + t * (q.y - p.y)))});
            }
            continue;
        }
        vertices.push_back({Lx(p.x), Ly(mapY(p.y))});
    }
    const GdiPen old = dc_.SelectPen({PS_SOLID, line.penWidth, line.penColour});
    if (vertices.size() >= 2)
        dc_.Polyline(vertices);
    dc_.SelectPen(old);
    const COLORREF oldText = dc_.SetTextColor(line.penColour);
    TopRightText(additional.Settings().lineName, 0);
    dc_.SetTextColor(oldText);
}
