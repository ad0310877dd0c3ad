#include "main/location/CLocSphere.h"

#include "main/location/LocTitle.h"

#include "common/Avx2Clones.h"
#include "common/RoundToInt.h"

#include "platform/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;

// Per lane, the sum of every pair's gap between emission windows, pair by pair in the order
// (0, 1), (0, 2) … (1, 2) …; windows are given item by item, kLanes lanes each. No lane waits on
// another, so they fill the vector units; whether every sum has passed some bound is not asked
// on the way, as that costs more than the few pairs it would leave out.
AE_AVX2_CLONES void PairGapSums(const double* opens, const double* closes, std::size_t n, double* costs)
{
    constexpr std::size_t lanes = CLocSphere::kLanes;
    double cost[lanes] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const double* open = opens + i * lanes;
        const double* close = closes + i * lanes;
        for (std::size_t j = i + 1; j < n; ++j) {
            const double* otherOpen = opens + j * lanes;
            const double* otherClose = closes + j * lanes;
            for (std::size_t k = 0; k < lanes; ++k) {
                const double gap = std::max(open[k], otherOpen[k]) - std::min(close[k], otherClose[k]);
                cost[k] += gap > 0 ? gap : 0.0;
            }
        }
    }
    std::copy(cost, cost + lanes, costs);
}
} // namespace

CLocSphere::CLocSphere(ILocKernel& kernel, ILocGroupSink* sink, std::int32_t orientation)
    : CLocCellScheme(kernel, sink), orientation_(orientation)
{
}

std::string CLocSphere::MapTitle(int number, const std::string& name)
{
    return LocTitle(number, name, " - Location/Size,[mm] [Spheric]");
}

void CLocSphere::CalculateAll()
{
    R_ = settings_.WidthMm * 0.5;
    ComputeDevelopment();
    CLocCellScheme::CalculateAll();
    solver_.settings.earlyTravelCheck = false;
    // The sector count divides by the belt count, the grid by the radius.
    const bool sectorial = orientation_ == 0 && settings_.CellKind != 2;
    if (!(R_ > 0) || (sectorial && settings_.BeltCount == 0) || (settings_.CellKind == 2 && belts_.empty()))
        ready_ = 0;
}

void CLocSphere::ComputeDevelopment()
{
    q_ = kPi * R_ / 2;
    sectors_ = 0;
    if (orientation_ == 0 && settings_.BeltCount > 0 && settings_.SensorCount >= 2)
        sectors_ = int((settings_.SensorCount - 2) / settings_.BeltCount);
    if (sectors_ > 0) {
        sectorWidth_ = 4 * q_ / sectors_;
        const double e = std::atan2(2.0, double(sectors_));
        a_ = q_ / std::sin(2 * e);
        b_ = q_ / std::tan(2 * e);
    } else {
        Lc_ = RoundToInt(4 * q_);
        h_ = RoundToInt(q_ / 2);
        F_ = RoundToInt(q_);
    }
}

bool CLocSphere::SphereRangeTest(PlanePoint p) const
{
    const double X = p.x, Y = p.y;
    if (sectors_ > 0) {
        double Xs = X;
        for (int k = 0; k < sectors_; ++k)
            if (k * sectorWidth_ < X && X < (k + 1) * sectorWidth_) {
                Xs = X - (k + 0.5) * sectorWidth_;
                break;
            }
        const double g = std::fabs(std::sqrt(std::max(0.0, a_ * a_ - Y * Y)) - b_);
        return -g <= Xs && Xs <= g && std::fabs(Y) <= q_;
    }
    if (X < 0 || X > Lc_)
        return false;
    return X <= q_ ? std::fabs(Y) <= 1.5 * q_ : std::fabs(Y) <= 0.5 * q_;
}

PlanePoint CLocSphere::MapSpherePoint(PlanePoint in) const
{
    PlanePoint out = in;
    if (sectors_ > 0 || Lc_ == 0)
        return out;
    const std::int32_t X = in.x, Y = in.y, h = h_, F = F_, Lc = Lc_;
    if (out.x < 0)
        out.x += Lc;
    else if (out.x > Lc)
        out.x -= Lc;
    if (-h <= Y && Y <= h) {
        out.y = RoundToInt(Y * 0.82843);
        return out;
    }
    if (h < Y && Y <= F) {
        if (X < Y - h)
            out = {Lc + h - Y, h + X};
        else if (X > F - Y + h)
            out = {h + Y, h + F - X};
    } else if (-F <= Y && Y < -h) {
        if (X < -(Y + h))
            out = {h + Y + Lc, -(h + X)};
        else if (X > Y + F + h)
            out = {h - Y, X - h - F};
    } else if (F < Y && Y <= F + h) {
        if (X > Y - h)
            out = {h + Y, h + F - X};
        else if (X >= F - Y + h)
            out = {Lc - F - X, 2 * F - Y};
        else
            out = {h - Y + Lc, h + X};
    } else if (-F - h <= Y && Y < -F) {
        if (X > -(Y + h))
            out = {h - Y, X - h - F};
        else if (X >= F + h + Y)
            out = {Lc - F - X, -2 * F - Y};
        else
            out = {h + Y + Lc, -(h + X)};
    }
    const std::int32_t t = std::abs(out.y);
    if (t == F) {
        out.x = h;
    } else {
        const double r = double(h) / double(F - t);
        for (int k = 0; k < 4; ++k) {
            if (k * F <= out.x && out.x < k * F + h) {
                out.x = k * F + RoundToInt((out.x - k * F + h - t) * r);
                break;
            }
            if (k * F + h <= out.x && out.x < (k + 1) * F) {
                out.x = k * F + h + RoundToInt((out.x - k * F - h) * r);
                break;
            }
        }
    }
    const std::int32_t mapped = F - RoundToInt((F - t) * 1.2071025916492644);
    out.y = out.y < 0 ? -mapped : mapped;
    return out;
}

bool CLocSphere::AcceptPoint(PlanePoint& point, int cell)
{
    if (!SphereRangeTest(point) || !NearCell(point, cell))
        return false;
    point = MapSpherePoint(point);
    return true;
}

LocMapLayout CLocSphere::MapLayout() const
{
    LocMapLayout layout;
    layout.schemeType = LOC_SPHERE;
    layout.sensorCount = settings_.SensorCount;
    layout.typeScale = settings_.TypeScale;
    layout.sensorImageSize = settings_.SensorImageSize;
    layout.extent1 = settings_.LengthMm;
    layout.extent2 = RoundToInt(R_);
    layout.ring = sectors_;
    layout.originShiftX = settings_.OriginShiftXMm;
    layout.originShiftY = settings_.OriginShiftYMm;
    layout.mapOption = settings_.MapOption;
    if (!settings_.Sensors.empty()) {
        layout.sensors = settings_.Sensors;
        for (TAG_LOC_SENSOR& s : layout.sensors) {
            const PlanePoint m = MapSpherePoint({s.x, s.y});
            s.x = m.x;
            s.y = m.y;
        }
    } else {
        for (const TAG_LOC_SENSOR3D& s : settings_.Sensors3D)
            layout.sensors.push_back({s.channel, s.kind, s.x, s.y, s.colour});
    }
    return layout;
}

// The model gets what the map gets, with the cell size in place of the type scale in belt
// mode.
bool CLocSphere::Setup3DWindow()
{
    if (sink_ == nullptr)
        return true;
    const LocMapLayout map = MapLayout();
    LocModelLayout layout;
    layout.schemeType = LOC_SPHERE;
    layout.cellKind = settings_.CellKind;
    layout.sensorCount = settings_.SensorCount;
    layout.sensorImageSize = settings_.SensorImageSize;
    layout.length = settings_.LengthMm;
    layout.radius = RoundToInt(R_);
    layout.scale = settings_.CellKind == 2 ? settings_.MinCellSizeMm : settings_.TypeScale;
    layout.sectors = sectors_;
    layout.originShiftX = settings_.OriginShiftXMm;
    layout.originShiftY = settings_.OriginShiftYMm;
    layout.sensors = map.sensors;
    return sink_->SetupModel(layout);
}

// ---- belt mode --------------------------------------------------------------------------

double CLocSphere::HalfBelts(double cellAngle)
{
    return std::ceil((kPi / 2) / cellAngle);
}

double CLocSphere::BeltCells(double sinTheta, double cellAngle)
{
    return std::max(1.0, std::ceil(sinTheta / cellAngle * 2 * kPi));
}

bool CLocSphere::GridWithinBound(std::int32_t widthMm, std::int32_t minCellSizeMm)
{
    const double R = widthMm * 0.5;
    if (!(R > 0) || minCellSizeMm <= 0)
        return true;
    const double cellAngle = minCellSizeMm / R;
    // Counted in doubles: a grid far beyond the bound has counts no integer holds.
    const double belts = 2 * HalfBelts(cellAngle) + 1;
    return BeltCells(1.0, cellAngle) * belts <= double(kMaxGridFlags);
}

void CLocSphere::PrepareBeltModel()
{
    belts_.clear();
    R_ = settings_.WidthMm * 0.5;
    if (!(R_ > 0) || settings_.MinCellSizeMm <= 0 || !(velocity_ > 0) || settings_.TypeScale <= 0 ||
        !GridWithinBound(settings_.WidthMm, settings_.MinCellSizeMm))
        return;
    cellAngle_ = settings_.MinCellSizeMm / R_;
    wFar_ = velocity_ / R_;
    wNear_ = settings_.TypeScale * 0.001 / R_;
    sensorAngles_.clear();
    for (std::uint32_t i = 0; i < settings_.SensorCount && i < settings_.Sensors3D.size(); ++i) {
        const TAG_LOC_SENSOR3D& s = settings_.Sensors3D[i];
        double phi = s.x / R_;
        phi = std::remainder(phi, 2 * kPi);
        if (phi <= -kPi)
            phi += 2 * kPi;
        const double theta = kPi / 2 - s.y / R_;
        sensorAngles_.push_back({theta, phi, std::sin(theta), std::cos(theta), s.z / R_ + 10 / R_});
    }
    BuildGrid();
}

void CLocSphere::BuildGrid()
{
    // Within the bound (PrepareBeltModel): every count below fits an int.
    const int m = int(HalfBelts(cellAngle_));
    const double dTheta = (kPi / 2) / m;
    belts_.assign(std::size_t(2 * m + 1), Belt{});
    for (int i = 0; i <= m; ++i) {
        const double theta = i * dTheta;
        const int count = int(BeltCells(std::sin(theta), cellAngle_));
        belts_[std::size_t(i)] = {theta, count, 2 * kPi / count, std::sin(theta), std::cos(theta)};
        belts_[std::size_t(2 * m - i)] = {kPi - theta, count, 2 * kPi / count, std::sin(kPi - theta), std::cos(kPi - theta)};
    }
    maxBeltCells_ = belts_[std::size_t(m)].count;
    // The workers' flags are sized to the grid as they are next used.
    searches_.clear();
    cacheComplete_ = false;
    // The cells are stored sector by sector of longitude, within a sector belt after belt: a
    // step of the walk then finds its neighbours' windows a few kilobytes apart rather than a
    // whole belt apart, in the same few memory pages.
    const std::size_t belts = belts_.size();
    sectorScale_.resize(belts);
    slotBase_.assign(kSectors * belts, 0);
    sectorStart_.assign(kSectors + 1, 0);
    std::vector<std::size_t> sliceSize(kSectors * belts, 0), sliceFirst(kSectors * belts, 0);
    for (std::size_t b = 0; b < belts; ++b) {
        const std::uint32_t count = std::uint32_t(belts_[b].count);
        sectorScale_[b] = (std::uint64_t{kSectors} << 32) / count;
        for (std::uint32_t i = count; i-- > 0;) {
            const std::size_t q = Sector(b, i);
            ++sliceSize[q * belts + b];
            sliceFirst[q * belts + b] = i;
        }
    }
    std::size_t slot = 0;
    for (std::size_t q = 0; q < kSectors; ++q) {
        sectorStart_[q] = slot;
        for (std::size_t b = 0; b < belts; ++b) {
            slotBase_[q * belts + b] = std::int64_t(slot) - std::int64_t(sliceFirst[q * belts + b]);
            slot += sliceSize[q * belts + b];
        }
    }
    sectorStart_[kSectors] = slot;
    sectorFilled_.assign(kSectors, 0);
    // Opening after any time and closing before it: an empty lane's sum is infinite.
    neverMeet_.assign(sensorAngles_.size(), {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()});
    windowCapacity_ = std::min(slot * sensorAngles_.size(), kMaxCachedWindows);
    // Memory is taken from the system only as sectors are reached.
    windowBlock_.reset(windowCapacity_ > 0 ? std::malloc(windowCapacity_ * sizeof(std::pair<double, double>)) : nullptr);
    if (windowBlock_ == nullptr)
        windowCapacity_ = 0;
}

void CLocSphere::ClearVisited(GridSearch& search)
{
    for (std::size_t i : search.visitedList)
        search.visited[i] = 0;
    search.visitedList.clear();
}

CLocSphere::GridSearch& CLocSphere::SearchSpace(std::size_t worker)
{
    if (searches_.size() <= worker)
        searches_.resize(worker + 1);
    GridSearch& search = searches_[worker];
    if (search.visited.size() != FlagCount()) {
        search.visited.assign(FlagCount(), 0);
        search.visitedList.clear();
    }
    return search;
}

std::uint32_t CLocSphere::GridCellOf(double theta, double phi) const
{
    const double dTheta = belts_.size() > 1 ? belts_[1].theta : kPi;
    int belt = std::clamp(RoundToInt(theta / dTheta), 0, int(belts_.size()) - 1);
    const Belt& b = belts_[std::size_t(belt)];
    int index = RoundToInt(phi / b.step);
    while (index < 0)
        index += b.count;
    index %= b.count;
    return std::uint32_t(belt) << 16 | std::uint32_t(index);
}

namespace {
// `k` brought into 0 … count − 1 round the belt. A neighbour is mostly at most one cell out,
// which needs no division; a belt of few cells, or a step rounded past the turn, may be
// further.
int Wrap(int k, int count)
{
    if (k >= 0 && k < count)
        return k;
    if (k < 0 && k >= -count)
        return k + count;
    if (k >= count && k < 2 * count)
        return k - count;
    return ((k % count) + count) % count;
}
} // namespace

void CLocSphere::GridNeighbours(std::uint32_t cell, std::vector<std::uint32_t>& out) const
{
    out.clear();
    const int belt = int(cell >> 16), index = int(cell & 0xFFFF);
    const int last = int(belts_.size()) - 1;
    const Belt& own = belts_[std::size_t(belt)];
    auto addBelt = [&](int other) {
        const Belt& o = belts_[std::size_t(other)];
        if (o.count == 1) {
            out.push_back(std::uint32_t(other) << 16);
            return;
        }
        int from = 0, to = 0;
        if (o.count == own.count) {
            from = index - 1;
            to = index + 1;
        } else {
            const int j = int(std::floor(index * own.step / o.step));
            from = j - 1;
            to = j + 2;
        }
        for (int k = from; k <= to; ++k)
            out.push_back(std::uint32_t(other) << 16 | std::uint32_t(Wrap(k, o.count)));
    };
    if (own.count == 1) {
        const int other = belt == 0 ? 1 : last - 1;
        for (int k = 0; k < belts_[std::size_t(other)].count; ++k)
            out.push_back(std::uint32_t(other) << 16 | std::uint32_t(k));
        return;
    }
    out.push_back(std::uint32_t(belt) << 16 | std::uint32_t(Wrap(index - 1, own.count)));
    out.push_back(std::uint32_t(belt) << 16 | std::uint32_t(Wrap(index + 1, own.count)));
    if (belt > 0)
        addBelt(belt - 1);
    if (belt < last)
        addBelt(belt + 1);
}

std::pair<double, double> CLocSphere::SensorWindow(std::uint32_t cell, const Angles& s) const
{
    const Belt& b = belts_[cell >> 16];
    const double g = std::acos(std::clamp(std::cos(CellPhi(cell) - s.phi) * s.sinTheta * b.sinTheta + s.cosTheta * b.cosTheta, -1.0, 1.0));
    const double lo = std::max(0.0, g - s.margin) / wNear_;
    const double hi = (g + s.margin) / wFar_;
    return {hi, lo};
}

void CLocSphere::MarkSector(std::size_t sector) const
{
    const std::size_t sensors = sensorAngles_.size();
    auto* block = static_cast<std::pair<double, double>*>(windowBlock_.get());
    // A sector beyond the cache's end holds nothing.
    const std::size_t to = std::min(sectorStart_[sector + 1] * sensors, windowCapacity_);
    const std::size_t from = std::min(sectorStart_[sector] * sensors, to);
    std::uninitialized_fill(block + from, block + to, std::pair<double, double>{std::numeric_limits<double>::quiet_NaN(), 0.0});
    sectorFilled_[sector] = 1;
}

void CLocSphere::ComputeWindows(std::uint32_t cell, std::pair<double, double>* windows) const
{
    for (std::size_t s = 0; s < sensorAngles_.size(); ++s)
        windows[s] = SensorWindow(cell, sensorAngles_[s]);
}

const std::pair<double, double>* CLocSphere::CellWindows(std::uint32_t cell) const
{
    return Computed(cell, StoredWindows(cell));
}

// One lane of GridCosts: the same sum, pair by pair, as every cell of a step gets.
double CLocSphere::GridCost(std::uint32_t cell, const std::vector<Item>& items, GridSearch& search) const
{
    std::pair<double, double>* stored = StoredWindows(cell);
    double cost = 0;
    GridCosts(&cell, &stored, 1, items, &cost, search);
    return cost;
}

// The cost is a sum of pairwise gaps between arrival windows, so it is 0 exactly when no two
// windows are apart. When the latest opening and the earliest closing belong to two different
// windows, that pair alone decides it: its gap is the largest; otherwise every pair is summed.
bool CLocSphere::GridFits(std::uint32_t cell, const std::vector<Item>& items, GridSearch& search) const
{
    const std::pair<double, double>* cached = CellWindows(cell);
    double latestOpen = -std::numeric_limits<double>::infinity(), earliestClose = std::numeric_limits<double>::infinity();
    std::size_t opener = 0, closer = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto [open, close] = EmissionWindow(cell, cached, items[i]);
        if (open > latestOpen)
            latestOpen = open, opener = i;
        if (close < earliestClose)
            earliestClose = close, closer = i;
    }
    if (opener != closer)
        return !(latestOpen - earliestClose > 0);
    return GridCost(cell, items, search) == 0;
}

// Up to kLanes cells' costs at once, each summed pair by pair in the order GridCost sums
// them, so that every cost has the same bits. One cell's sum is a chain of additions, each
// waiting for the one before: the cells' chains are interleaved so that they run side by side.
void CLocSphere::GridCosts(const std::uint32_t* cells, std::pair<double, double>* const* stored, std::size_t count,
                           const std::vector<Item>& items, double* costs, GridSearch& search) const
{
    const std::size_t n = items.size(), sensors = sensorAngles_.size();
    // Per lane the windows of every sensor: cached, computed here for the items' sensors when
    // the cache is full, or, for a lane without a cell, windows that never meet.
    const std::pair<double, double>* lanes[kLanes];
    std::vector<std::pair<double, double>>& uncached = search.uncached;
    uncached.resize(kLanes * sensors);
    for (std::size_t k = 0; k < kLanes; ++k) {
        if (k >= count) {
            lanes[k] = neverMeet_.data();
            continue;
        }
        lanes[k] = Computed(cells[k], stored[k]);
        if (lanes[k] == nullptr) {
            std::pair<double, double>* own = &uncached[k * sensors];
            for (const Item& it : items)
                own[it.sensor] = SensorWindow(cells[k], sensorAngles_[std::size_t(it.sensor)]);
            lanes[k] = own;
        }
    }
    std::vector<double>& opens = search.opens;
    std::vector<double>& closes = search.closes;
    opens.resize(n * kLanes);
    closes.resize(n * kLanes);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t sensor = std::size_t(items[i].sensor);
        const double time = items[i].time;
        double* open = &opens[i * kLanes];
        double* close = &closes[i * kLanes];
        for (std::size_t k = 0; k < kLanes; ++k) {
            const std::pair<double, double> window = lanes[k][sensor];
            open[k] = time - window.first;
            close[k] = time - window.second;
        }
    }
    double cost[kLanes];
    PairGapSums(opens.data(), closes.data(), n, cost);
    std::copy(cost, cost + count, costs);
}

// A walk downhill from the first sensor's cell. Each step moves to a cell costing less than
// every cell costed before it, so a cell costed once in the walk can never be the best of a
// later step: it is costed once.
std::uint32_t CLocSphere::FindStartCell(const std::vector<Item>& items, double& cost, GridSearch& search) const
{
    ClearVisited(search);
    const Angles& s = sensorAngles_[std::size_t(items[0].sensor)];
    std::uint32_t cell = GridCellOf(s.theta, s.phi);
    cost = GridCost(cell, items, search);
    MarkVisited(search, FlagIndex(cell));
    std::vector<std::uint32_t>& candidates = search.candidates;
    std::vector<std::pair<double, double>*>& candidateWindows = search.candidateWindows;
    std::vector<double>& candidateCosts = search.candidateCosts;
    // Each step lowers the cost strictly, so the walk ends; the bound only guards it.
    for (std::size_t steps = 0; steps < search.visited.size() && cost > 0; ++steps) {
        GridNeighbours(cell, search.neighbours);
        candidates.clear();
        for (std::uint32_t n : search.neighbours) {
            if (search.visited[FlagIndex(n)])
                continue;
            MarkVisited(search, FlagIndex(n));
            candidates.push_back(n);
        }
        // The windows of the whole sphere far exceed the caches: the candidates' are asked for
        // all at once rather than waited for one after another.
        candidateWindows.resize(candidates.size());
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            candidateWindows[k] = StoredWindows(candidates[k]);
            PrefetchWindows(candidateWindows[k]);
        }
        // The first cell costing least, and less than the cell the walk stands on, is taken.
        candidateCosts.resize(candidates.size());
        for (std::size_t k = 0; k < candidates.size(); k += kLanes)
            GridCosts(&candidates[k], &candidateWindows[k], std::min(kLanes, candidates.size() - k), items,
                      &candidateCosts[k], search);
        std::uint32_t best = cell;
        double bestCost = cost;
        for (std::size_t k = 0; k < candidates.size(); ++k)
            if (candidateCosts[k] < bestCost) {
                best = candidates[k];
                bestCost = candidateCosts[k];
            }
        if (best == cell)
            break;
        cell = best;
        cost = bestCost;
    }
    return cell;
}

bool CLocSphere::LocateOnGrid(std::vector<Item>& items, std::int32_t out[3], GridSearch& search) const
{
    if (belts_.empty() || items.size() < 3)
        return false;
    double cost = 0;
    const std::uint32_t start = FindStartCell(items, cost, search);
    if (cost > 0)
        return false;
    ClearVisited(search);
    std::vector<std::uint32_t>& region = search.region;
    std::vector<std::uint32_t>& stack = search.stack;
    region.clear();
    stack.assign(1, start);
    MarkVisited(search, FlagIndex(start));
    const std::size_t limit = std::size_t(std::max(0, settings_.MaxAreaSize));
    while (!stack.empty()) {
        const std::uint32_t c = stack.back();
        stack.pop_back();
        if (region.size() >= limit)
            return false;
        region.push_back(c);
        GridNeighbours(c, search.neighbours);
        for (std::uint32_t n : search.neighbours) {
            if (search.visited[FlagIndex(n)])
                continue;
            MarkVisited(search, FlagIndex(n));
            if (GridFits(n, items, search))
                stack.push_back(n);
        }
    }
    double x = 0, y = 0, z = 0;
    for (std::uint32_t c : region) {
        const double t = CellTheta(c), p = CellPhi(c);
        x += std::sin(t) * std::cos(p);
        y += std::sin(t) * std::sin(p);
        z += std::cos(t);
    }
    const double tc = std::atan2(std::hypot(x, y), z);
    double pc = std::atan2(y, x);
    auto angle = [&](double t, double p) {
        return std::acos(std::clamp(std::cos(pc - p) * std::sin(t) * std::sin(tc) + std::cos(t) * std::cos(tc), -1.0, 1.0));
    };
    double radius = 0;
    for (std::uint32_t c : region)
        radius = std::max(radius, angle(CellTheta(c), CellPhi(c)));
    for (Item& it : items) {
        const Angles& s = sensorAngles_[std::size_t(it.sensor)];
        it.distance = R_ * angle(s.theta, s.phi) * 0.001;
    }
    if (pc < 0)
        pc += 2 * kPi;
    out[0] = RoundToInt(pc * R_);
    out[1] = RoundToInt((kPi / 2 - tc) * R_);
    out[2] = RoundToInt(radius * R_);
    return true;
}

void CLocSphere::FitPack(const std::uint32_t* channels, const std::uint32_t* indices, int count, GridSearch& search,
                         PackFit& fit) const
{
    fit.items.clear();
    fit.memberChannel.clear();
    fit.memberIndex.clear();
    fit.found = false;
    if (belts_.empty() || count < 3)
        return;
    const std::int64_t first = Arrival(hitBuffers_[channels[0]][indices[0]]);
    const std::size_t most = std::size_t(std::max(3, int(settings_.MaxHitsUsed)));
    for (int m = 0; m < count && fit.items.size() < most; ++m) {
        const TAG_EV_DATA_OUT& h = hitBuffers_[channels[m]][indices[m]];
        if (h.amplitude == 0)
            continue;
        for (std::size_t s = 0; s < sensorAngles_.size(); ++s)
            if (std::uint32_t(sensorChannels_[s]) == channels[m]) {
                fit.items.push_back({int(s), double(Arrival(h) - first), 0});
                fit.memberChannel.push_back(channels[m]);
                fit.memberIndex.push_back(indices[m]);
                break;
            }
    }
    fit.found = fit.items.size() >= 3 && LocateOnGrid(fit.items, fit.out, search);
    if (fit.found)
        std::swap(fit.region, search.region);
}

int CLocSphere::LocatePack(int, const std::uint32_t* channels, const std::uint32_t* indices, int count)
{
    FitPack(channels, indices, count, SearchSpace(0), fit_);
    return PublishFit(fit_);
}

// A grid of more cells than this is searched on one thread: each searcher keeps a flag per
// cell, and a copy per processor would outweigh what the pool gains.
constexpr std::size_t kMostFlagsApart = std::size_t{4} << 20;

bool CLocSphere::SearchesPacksApart() const
{
    return !belts_.empty() && FlagCount() <= kMostFlagsApart;
}

void CLocSphere::PrepareSearches(std::size_t packs, plat::WorkerPool& pool)
{
    // Sized before the workers start: none may grow what another reads.
    if (searches_.size() < pool.Size())
        searches_.resize(pool.Size());
    if (fits_.size() < packs)
        fits_.resize(packs);
    if (packs > 1)
        CompleteWindowCache(pool);
}

void CLocSphere::SearchPack(std::size_t pack, std::size_t worker, const std::uint32_t* channels, const std::uint32_t* indices,
                            int count)
{
    FitPack(channels, indices, count, SearchSpace(worker), fits_[pack]);
}

int CLocSphere::PublishPack(std::size_t pack)
{
    return PublishFit(fits_[pack]);
}

void CLocSphere::CompleteWindowCache(plat::WorkerPool& pool)
{
    if (cacheComplete_)
        return;
    // Each sector has memory of its own, and the system's first touch of it is most of the
    // marking's time.
    pool.Run(kSectors, [this](std::size_t sector, std::size_t) {
        if (!sectorFilled_[sector])
            MarkSector(sector);
    });
    // Each belt's cells have slots of their own.
    pool.Run(belts_.size(), [this](std::size_t belt, std::size_t) {
        for (std::uint32_t index = 0; index < std::uint32_t(belts_[belt].count); ++index) {
            const std::uint32_t cell = std::uint32_t(belt) << 16 | index;
            Computed(cell, StoredWindows(cell));
        }
    });
    cacheComplete_ = true;
}

int CLocSphere::PublishFit(PackFit& fit)
{
    if (!fit.found)
        return 0;
    const std::vector<Item>& items = fit.items;
    const std::size_t n = items.size();
    std::vector<TAG_EV_DATA_OUT*> records(n);
    for (std::size_t i = 0; i < n; ++i)
        records[i] = &hitBuffers_[fit.memberChannel[i]][fit.memberIndex[i]];
    std::vector<double> amp(n);
    for (std::size_t i = 0; i < n; ++i)
        amp[i] = RoundToInt(AmpDb(*records[i]));
    if (settings_.AmpCheckOn)
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                if (items[i].distance < items[j].distance && amp[j] - amp[i] > settings_.AmpCheckDb)
                    return 0;
    std::vector<double> dist(n);
    for (std::size_t i = 0; i < n; ++i)
        dist[i] = items[i].distance;
    // The distances are in metres already.
    const std::vector<double> att = PackAttenuations(amp, dist, 1.0);
    int amps[4] = {}, attens[4] = {};
    std::vector<std::uint16_t> spread;
    for (std::size_t i = 0; i < n; ++i) {
        const int a = att[i] == 0 ? 0 : RoundToInt(att[i] * dist[i] + amp[i]);
        spread.push_back(std::uint16_t(a));
        if (i < 4) {
            amps[i] = a;
            attens[i] = RoundToInt(att[i] * 10);
        }
    }
    if (settings_.SpreadCheckOn && !CheckAmplitudeSpread(spread.data(), int(n)))
        return 0;
    std::vector<PackMember> members;
    for (std::size_t i = 0; i < n; ++i)
        members.push_back({items[i].sensor, records[i], fit.memberIndex[i], items[i].time});
    // The third value is the radius of the region of fitting cells.
    AddPackEvent(members, {fit.out[0], fit.out[1]}, fit.out[2], amps, attens);
    if (sink_ && settings_.Show3DWindow)
        for (std::size_t i = 0; i < fit.region.size(); ++i)
            sink_->AddModelPoint(RoundToInt(R_ * CellPhi(fit.region[i])), RoundToInt((kPi / 2 - CellTheta(fit.region[i])) * R_), 0,
                                 i + 1 == fit.region.size() ? 1 : 0);
    return 1;
}
