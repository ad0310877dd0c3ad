#include "main/location/CLocCellScheme.h"

#include "main/location/LocGroupLimits.h"
#include "main/location/LocHitFields.h"

#include "common/AeTimeCompare.h"
#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

void CLocCellScheme::ProcessPair(int cell)
{
    if (!CellValid(cell))
        return;
    const bool quad = settings_.CellKind == 0;
    const int size = quad ? 4 : 3;
    std::int32_t sensors[4] = {};
    if (quad) {
        const TAG_LOC_QUAD& q = settings_.Quadrangles.at(std::size_t(cell));
        std::copy(q.sensor, q.sensor + 4, sensors);
    } else {
        const TAG_LOC_TRIANGLE& t = settings_.Triangles.at(std::size_t(cell));
        std::copy(t.sensor, t.sensor + 3, sensors);
    }
    HitList lists[4] = {};
    int reference = 0;
    for (int i = 0; i < size; ++i) {
        const std::uint32_t c = std::uint32_t(sensorChannels_.at(std::size_t(sensors[i])));
        if (c >= channelCount_ || hitCounts_[c] == 0)
            return;
        lists[i] = {hitBuffers_[c].data(), hitCounts_[c], c};
        if (lists[i].count < lists[reference].count)
            reference = i;
    }
    // The reference swaps places with the first sensor.
    std::swap(lists[0], lists[reference]);
    MatchCellHits(lists, size, reference + 1, cell);
}

bool CLocCellScheme::Within(const TAG_EV_DATA_OUT& a, const TAG_EV_DATA_OUT& b, std::int64_t* d) const
{
    return AeTimeDiffWithin(a, b, settings_.TimeReference, std::uint32_t(timeWindowUs_), d) != 0;
}

void CLocCellScheme::BeginCells()
{
    keyed_.assign(channelCount_, kNotKeyed);
}

// Whether the channel's hits can be matched on 64-bit arrival keys: the keys must ascend and
// every stamp be a proper one (microseconds below a second, a rise time below 65,536 µs),
// so that for any window below 0.9 s the key difference decides exactly as the stamp
// comparison does — including its answer for stamps whole seconds apart.
bool CLocCellScheme::KeyChannel(std::uint32_t channel)
{
    if (keyed_[channel] != kNotKeyed)
        return keyed_[channel] == kKeyed;
    const bool corrected = settings_.TimeReference != 0;
    const std::uint32_t n = hitCounts_[channel];
    if (keys_.size() < channelCount_) {
        keys_.resize(channelCount_);
        excluded_.resize(channelCount_);
    }
    std::vector<std::int64_t>& k = keys_[channel];
    k.resize(n);
    // Marks do not change while the cells are matched (results are published afterwards),
    // so the scan reads them from this compact copy.
    std::vector<std::uint8_t>& x = excluded_[channel];
    x.resize(n);
    bool ok = true;
    for (std::uint32_t i = 0; i < n && ok; ++i) {
        const TAG_EV_DATA_OUT& h = hitBuffers_[channel][i];
        x[i] = LocHit::Mark(h) == LocHit::kMarkExcluded ? 1 : 0;
        const std::uint32_t rise = corrected ? h.riseTime : 0;
        ok = h.usec < 1000000 && rise < 65536;
        k[i] = std::int64_t(std::int32_t(h.sec)) * 1000000 + h.usec + rise;
        ok = ok && (i == 0 || k[i - 1] <= k[i]);
    }
    keyed_[channel] = ok ? kKeyed : kUnkeyed;
    return ok;
}

bool CLocCellScheme::Attempt(const HitList* lists, int size, const std::uint32_t* pick,
                             const std::int64_t* fromReference, const int* order, int cell)
{
    LocAttempt a;
    for (int i = 0; i < size; ++i) {
        a.hit[i] = &lists[i].hits[pick[i]];
        a.index[i] = pick[i];
    }
    for (int i = 1; i < size; ++i)
        a.dt[i - 1] = double(fromReference[i]);
    a.order = order;
    a.cell = cell;
    return ComputeLocation(a) != 0;
}

// The hits of each further sensor are scanned in arrival order against the hits already
// picked for the earlier sensors. A hit within the window of all of them goes one level
// deeper (or, at the last sensor, makes an attempt); a hit later than one of them by the
// window or more ends this level's scan, since every following hit is later still. Each
// level's scan starts after the hits of the last accepted event, for the whole call.
void CLocCellScheme::MatchCellHits(const HitList* lists, int size, int reference, int cell)
{
    int order[4] = {};
    if (size == 4)
        LoadQuadrangle(order, cell, reference);
    else
        LoadTriangle(order, cell, reference);
    bool keyed = !plainMatching_ && timeWindowUs_ >= 0 && timeWindowUs_ <= kKeyedWindowUs;
    for (int i = 0; i < size && keyed; ++i)
        keyed = lists[i].channel < keyed_.size() && KeyChannel(lists[i].channel);
    timeFilter_ = size == 3 ? TriangleFilter(order, cell, reference) : nullptr;
    if (keyed)
        MatchKeyed(lists, size, order, cell);
    else
        MatchPlain(lists, size, order, cell);
    timeFilter_ = nullptr;
}

// The cell's corners as its own test places them, relative to the reference sensor, when the
// cell bounds what it accepts: far out coordinates (where rounding saturates) and cells
// without an inside (flat, or not strictly convex in corner order) are left to the solver.
bool CLocCellScheme::RelativeCorners(const std::int32_t* sensors, int n, PlanePoint origin, PlanePoint* corners) const
{
    constexpr std::int64_t kLimit = 1 << 28;
    for (int i = 0; i < n; ++i) {
        const PlanePoint p = SensorPoint(sensors[i]);
        const std::int64_t x = std::int64_t(p.x) - origin.x, y = std::int64_t(p.y) - origin.y;
        if (std::abs(p.x) > kLimit || std::abs(p.y) > kLimit || std::abs(x) > kLimit || std::abs(y) > kLimit)
            return false;
        corners[i] = {std::int32_t(x), std::int32_t(y)};
    }
    int positive = 0, negative = 0;
    for (int i = 0; i < n; ++i) {
        const PlanePoint a = corners[i], b = corners[(i + 1) % n], c = corners[(i + 2) % n];
        const std::int64_t turn = (std::int64_t(b.x) - a.x) * (std::int64_t(c.y) - b.y) -
                                  (std::int64_t(b.y) - a.y) * (std::int64_t(c.x) - b.x);
        positive += turn > 0;
        negative += turn < 0;
    }
    return positive == n || negative == n;
}

const CellTimeFilter* CLocCellScheme::TriangleFilter(const int* order, int cell, int reference)
{
    if (!timeFiltering_ || settings_.KeepOutsideZone || reference < 1 || reference > 3 || cell < 0 ||
        std::size_t(cell) >= settings_.Triangles.size())
        return nullptr;
    PlanePoint corners[3];
    if (!RelativeCorners(settings_.Triangles[std::size_t(cell)].sensor, 3, SensorPoint(order[0]), corners))
        return nullptr;
    const std::size_t slot = std::size_t(cell) * 3 + std::size_t(reference - 1);
    if (timeFilters_.size() <= slot)
        timeFilters_.resize(settings_.Triangles.size() * 3);
    CellTimeFilter& filter = timeFilters_[slot];
    if (!filter.Matches(solver_.vx, solver_.vy, corners, solver_.settings.velocitySq))
        filter.Build(solver_.vx, solver_.vy, corners, solver_.settings.velocitySq);
    return &filter;
}

void CLocCellScheme::MatchPlain(const HitList* lists, int size, const int* order, int cell)
{
    std::uint32_t start[4] = {};
    std::uint32_t pick[4] = {};
    std::int64_t fromReference[4] = {};
    auto descend = [&](auto& self, int level) -> void {
        const HitList& list = lists[level];
        for (std::uint32_t i = start[level]; i < list.count; ++i) {
            if (!Usable(list.hits[i]))
                continue;
            bool all = true, later = false;
            for (int earlier = 0; earlier < level; ++earlier) {
                std::int64_t d = 0;
                const bool within = Within(lists[earlier].hits[pick[earlier]], list.hits[i], &d);
                if (earlier == 0)
                    fromReference[level] = d;
                all = all && within;
                later = later || (!within && d < 0);
            }
            if (!all) {
                if (later)
                    break;
                continue;
            }
            pick[level] = i;
            if (level + 1 < size) {
                self(self, level + 1);
            } else if (Attempt(lists, size, pick, fromReference, order, cell)) {
                for (int l = 1; l < size; ++l)
                    start[l] = pick[l] + 1;
            }
        }
    };
    for (std::uint32_t r = 0; r < lists[0].count; ++r) {
        if (!Usable(lists[0].hits[r]))
            continue;
        pick[0] = r;
        descend(descend, 1);
    }
}

// The arrival differences from the reference hit (key − reference key) that level `level`'s
// hits may have: within the window, and for a triangle with a time filter within what the
// filter can accept, since anything outside would be refused before it is solved.
void CLocCellScheme::LevelRange(int level, std::int64_t& low, std::int64_t& high) const
{
    low = 1 - timeWindowUs_;
    high = timeWindowUs_ - 1;
    double filterLow[2], filterHigh[2];
    if (timeFilter_ == nullptr || level < 1 || level > 2 || !timeFilter_->Bounds(filterLow, filterHigh))
        return;
    const double from = std::ceil(filterLow[level - 1]), to = std::floor(filterHigh[level - 1]);
    if (from > double(low))
        low = std::int64_t(from);
    if (to < double(high))
        high = std::int64_t(to);
}

// The same scan on ascending arrival keys. Hits too early for the reference hit (by the
// window, or for what the cell can locate) can match neither this reference hit nor any later
// one, and would only be stepped over: each level keeps a floor past them that only moves
// forward. Hits too late for it end the level's scan.
void CLocCellScheme::MatchKeyed(const HitList* lists, int size, const int* order, int cell)
{
    const std::int64_t window = timeWindowUs_;
    std::int64_t low[4] = {}, high[4] = {};
    for (int level = 1; level < size; ++level)
        LevelRange(level, low[level], high[level]);
    const std::int64_t* keys[4] = {};
    const std::uint8_t* excluded[4] = {};
    for (int i = 0; i < size; ++i) {
        keys[i] = keys_[lists[i].channel].data();
        excluded[i] = excluded_[lists[i].channel].data();
    }
    const bool deadTime = settings_.DeadTimeOn != 0;
    auto usable = [&](int level, std::uint32_t i) {
        return !excluded[level][i] && (!deadTime || IsAfterBlock(lists[level].hits[i]));
    };
    std::uint32_t start[4] = {}, floor[4] = {};
    std::uint32_t pick[4] = {};
    std::int64_t fromReference[4] = {};
    std::int64_t picked[4] = {};
    auto descend = [&](auto& self, int level) -> void {
        const HitList& list = lists[level];
        const std::int64_t* key = keys[level];
        for (std::uint32_t i = std::max(start[level], floor[level]); i < list.count; ++i) {
            if (key[i] - picked[0] > high[level])
                break;
            if (!usable(level, i))
                continue;
            bool all = true, later = false;
            for (int earlier = 0; earlier < level; ++earlier) {
                const std::int64_t d = picked[earlier] - key[i];
                const bool within = (d < 0 ? -d : d) < window;
                all = all && within;
                later = later || (!within && d < 0);
            }
            if (!all) {
                if (later)
                    break;
                continue;
            }
            fromReference[level] = picked[0] - key[i];
            pick[level] = i;
            picked[level] = key[i];
            if (level + 1 < size) {
                self(self, level + 1);
            } else if (Attempt(lists, size, pick, fromReference, order, cell)) {
                for (int l = 1; l < size; ++l)
                    start[l] = pick[l] + 1;
            }
        }
    };
    for (std::uint32_t r = 0; r < lists[0].count; ++r) {
        if (!usable(0, r))
            continue;
        pick[0] = r;
        picked[0] = keys[0][r];
        for (int l = 1; l < size; ++l)
            while (floor[l] < lists[l].count && keys[l][floor[l]] - picked[0] < low[l])
                ++floor[l];
        descend(descend, 1);
    }
}

void CLocCellScheme::LoadCell(int* order, const std::int32_t* sensors, int size, int reference)
{
    for (int i = 0; i < size; ++i)
        order[i] = sensors[i];
    if (reference < 1 || reference > size)
        return;
    // The reference swaps places with the first sensor; the vectors run from it to the rest.
    std::swap(order[0], order[reference - 1]);
    for (int i = 1; i < size; ++i) {
        const PlanePoint v = PairDiff(order[i], order[0]);
        solver_.SetVector(i - 1, v.x, v.y);
    }
}

void CLocCellScheme::LoadTriangle(int* order, int cell, int reference)
{
    const TAG_LOC_TRIANGLE& t = settings_.Triangles.at(std::size_t(cell));
    LoadCell(order, t.sensor, 3, reference > 3 ? 0 : reference);
}

void CLocCellScheme::LoadQuadrangle(int* order, int cell, int reference)
{
    const TAG_LOC_QUAD& q = settings_.Quadrangles.at(std::size_t(cell));
    LoadCell(order, q.sensor, 4, reference);
}

int CLocCellScheme::ComputeLocation(const LocAttempt& a)
{
    const bool quad = a.hit[3] != nullptr;
    const double t1 = -a.dt[0], t2 = -a.dt[1], t3 = -a.dt[2];
    if (!quad && timeFilter_ != nullptr && !timeFilter_->MayLocate(t1, t2))
        return 0;
    if (!(quad ? solver_.SolveQuadrangle(t1, t2, t3) : solver_.SolveTriangle(t1, t2)))
        return 0;
    const double x = solver_.X, y = solver_.Y;
    // A solution farther from its reference sensor than any sensor may lie is no source on
    // the object (hits far apart in time, let into one cell by a wide scale, give such);
    // refusing it here also keeps the point's sum within its integers.
    if (!(std::fabs(x) <= LocGroupLimits::kMaxCoordinateMm && std::fabs(y) <= LocGroupLimits::kMaxCoordinateMm))
        return 0;
    // The cell's own test first: it turns away most attempts (a source seen by a cell's
    // sensors mostly lies in another cell), and every test here only accepts or refuses.
    const PlanePoint origin = SensorPoint(a.order[0]);
    PlanePoint point{RoundToInt(x) + origin.x, RoundToInt(y) + origin.y};
    if (!AcceptPoint(point, a.cell))
        return 0;
    if (settings_.AmpCheckOn && !CheckAmplitudeOrder(a.hit, x, y))
        return 0;
    int amps[4] = {}, attens[4] = {};
    SourceAmplitudes(a.hit, x, y, amps, attens);
    if (settings_.SpreadCheckOn) {
        if (attens[0] == 0 && attens[1] == 0 && attens[2] == 0 && attens[3] == 0)
            return 0;
        std::uint16_t values[4];
        for (int i = 0; i < 4; ++i)
            values[i] = std::uint16_t(amps[i]);
        if (!CheckAmplitudeSpread(values, quad ? 4 : 3))
            return 0;
    }
    const double relative[4] = {0, t1, t2, t3};
    AddLocatedEvent(a, point, amps, relative, attens, solver_.Residual, solver_.WorkVelocitySq);
    if (settings_.DeadTimeOn && !PackProcessing())
        BlockChannels(a.hit);
    return 1;
}
