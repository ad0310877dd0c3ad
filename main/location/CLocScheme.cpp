/*
 * Turns buffered sensor hits into located points and publishes them to hits, windows, alarms and
 * areas. CalculateAll prepares geometry, channels and solver settings; BeginBlock then opens a
 * block, and ContinueBlock matches cells, publishes and closes it, resuming from block_ after a
 * pause. With pack processing, ProcessPackMode does all of that in one call. Results refer to hits
 * by channel and index, so the hit buffers and counts must stay unchanged until PublishResults has
 * run. LocateRecords sends a caller's records through the same steps.
 */
#include "main/location/CLocScheme.h"

#include "main/location/LocHitFields.h"

#include "common/AeTimeCompare.h"
#include "common/InterpolateTable.h"
#include "common/NoValue.h"
#include "common/RoundToInt.h"

#include "platform/WorkerPool.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>

CLocScheme::CLocScheme(ILocKernel& kernel, ILocGroupSink* sink) : CLocCalc(kernel, sink) {}

// ---- preparation -----------------------------------------------------------------------

void CLocScheme::CalculateAll()
{
    CLocCalc::CalculateAll();
    // The number of hits one location takes: two on a line, four for quadrangles (cell kind 0),
    // three otherwise. ClosePack and AddLocatedEvent both rely on it.
    if (settings_.SchemeType == LOC_LINEAR)
        sensorsPerLocation_ = 2;
    else
        sensorsPerLocation_ = settings_.CellKind == 0 ? 4 : 3;
    if (settings_.CellKind == 2) {
        PrepareBeltModel();
    } else {
        sensorPoints_.clear();
        for (const auto& s : settings_.Sensors)
            sensorPoints_.push_back({s.x, s.y});
        const std::size_t n = sensorPoints_.size();
        pairDiffs_.assign(n * n, PlanePoint{0, 0});
        // A flat table, row by row: entry j * n + k holds sensor j minus sensor k. With 4 sensors
        // the pair (2, 1) sits at 2 * 4 + 1 = 9, and the pair (1, 2) holds the same values with
        // opposite signs.
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = 0; k < n; ++k)
                pairDiffs_[j * n + k] = {sensorPoints_[j].x - sensorPoints_[k].x,
                                         sensorPoints_[j].y - sensorPoints_[k].y};
        if (settings_.SchemeType != LOC_LINEAR) {
            // CheckCells has to come first: ComputeSquares reads corner positions through the
            // cells' sensor indices and relies on the validity flags to leave out cells whose
            // indices are out of range.
            CheckCells();
            ComputeSquares();
        }
    }
    activeChannels_.clear();
    const bool kindZeroOnly = settings_.SchemeType == LOC_LINEAR || settings_.SchemeType == LOC_PLANE ||
                              settings_.SchemeType == LOC_RVS_WALL;
    // In these three schemes only sensors of kind 0 feed the packs. The other schemes take the
    // first SensorCount channels whatever the kind, cut short if fewer channels are known.
    if (kindZeroOnly) {
        for (const auto& s : settings_.Sensors)
            if (s.kind == 0)
                activeChannels_.push_back(s.channel);
    } else {
        for (std::uint32_t i = 0; i < settings_.SensorCount && i < sensorChannels_.size(); ++i)
            activeChannels_.push_back(sensorChannels_[i]);
    }
    // A velocity of 0 would divide the window and the pack duration by zero: such a group
    // stays not ready and locates nothing.
    if (!(velocity_ > 0.0)) {
        ready_ = 0;
        return;
    }
    // A distance in mm over a velocity in mm per microsecond gives microseconds: an object size of
    // 300 mm at 3 mm/us makes a pack 100 us long.
    timeWindowUs_ = RoundToInt(settings_.TypeScale / velocity_);
    packDurationUs_ = RoundToInt(settings_.PackParams.objectSizeMm / velocity_);
    // The solver works on copies, so a later change to settings_ or to the velocity limits does
    // not reach it until this runs again.
    solver_.settings.velocitySq = velocitySq_;
    solver_.settings.upperSq = velocityMaxSq_;
    solver_.settings.lowerSq = velocityMinSq_;
    solver_.settings.toleranceSq = residualToleranceSq_;
    solver_.settings.residualCheck = settings_.ResidualCheck != 0;
    solver_.settings.velocitySearch = settings_.VelocitySearch != 0;
    solver_.settings.windowUs = timeWindowUs_;
}

// Rebuilds the pack channel mask for the new channel count, then checks the sensors' channels. The
// mask is already replaced when the answer is -1; it is left alone when the base gives 0.
int CLocScheme::UpdateMaxChan(std::uint32_t channels)
{
    if (CLocCalc::UpdateMaxChan(channels) == 0)
        return 0;
    ParsePackChannels(channels);
    for (std::int32_t c : sensorChannels_)
        if (c < 0 || std::uint32_t(c) >= channels)
            return -1;
    return 1;
}

// Builds one flag per channel telling whether a hit there may open a recorded pack. Mode 0 allows
// all channels; otherwise only listed ones are set. If the parts of "1,3-5" read as 1, 3 and 5 and
// there are 4 channels, the range is cut to 3-4 and entries 0, 2 and 3 are set.
void CLocScheme::ParsePackChannels(std::uint32_t n)
{
    packChannelMask_.assign(n, 0);
    const TAG_PULSE_PACK& pack = settings_.PackParams;
    if (pack.startChannelMode == 0) {
        std::fill(packChannelMask_.begin(), packChannelMask_.end(), 1);
        return;
    }
    // The text may fill the whole array without a terminating zero, so its length is bounded by
    // the array size.
    const std::string list(pack.channelList, strnlen(pack.channelList, sizeof pack.channelList));
    std::stringstream parts(list);
    std::string part;
    // Channel numbers count from 1; a range, like a single number, only marks channels the
    // system has, so a text naming channel 1000 never writes past the mask.
    auto allow = [&](std::uint32_t number) {
        if (number >= 1 && number <= n)
            packChannelMask_[number - 1] = 1;
    };
    while (std::getline(parts, part, ',')) {
        const std::size_t dash = part.find('-');
        if (dash == std::string::npos) {
            allow(kernel_.H_GetChanFromString(part));
            continue;
        }
        std::uint32_t a = kernel_.H_GetChanFromString(part.substr(0, dash));
        // The second number is read after the last dash, the first before the first dash, so a
        // part such as "2-5-9" is taken as 2 to 9.
        std::uint32_t b = kernel_.H_GetChanFromString(part.substr(part.rfind('-') + 1));
        // A reversed range such as "5-3" means the same as "3-5". Cutting both ends to the
        // channels present also keeps a huge upper number from making the loop long; a range
        // wholly above n leaves a > b and marks nothing.
        if (a > b)
            std::swap(a, b);
        a = std::max<std::uint32_t>(a, 1);
        b = std::min<std::uint32_t>(b, n);
        for (std::uint32_t c = a; c <= b; ++c)
            allow(c);
    }
}

// Flags each listed cell whose sensor indices all point at a known position and a known channel.
// The flags cover the whole list, even beyond cellCount_, because the pack search walks the whole
// list.
void CLocScheme::CheckCells()
{
    const bool quad = settings_.CellKind == 0;
    const std::size_t listed = quad ? settings_.Quadrangles.size() : settings_.Triangles.size();
    // The record's count may claim more cells than its list holds.
    cellCount_ = std::min<std::uint32_t>(cellCount_, std::uint32_t(listed));
    cellValid_.assign(listed, true);
    for (std::size_t c = 0; c < listed; ++c)
        for (int i = 0; i < (quad ? 4 : 3); ++i) {
            const std::int32_t s = quad ? settings_.Quadrangles[c].sensor[i] : settings_.Triangles[c].sensor[i];
            if (s < 0 || std::size_t(s) >= sensorPoints_.size() || std::size_t(s) >= sensorChannels_.size())
                cellValid_[c] = false;
        }
}

// Fills cellAreas_ and cornerCache_ side by side, one entry for each flag in cellValid_. An
// invalid cell gets a zero area and an empty shape instead of being left out, since a gap would
// shift the index of the cells after it.
void CLocScheme::ComputeSquares()
{
    cellAreas_.clear();
    cornerCache_.clear();
    for (int c = 0; c < int(cellValid_.size()); ++c) {
        if (!CellValid(c)) {
            cellAreas_.push_back(0);
            cornerCache_.push_back(CellShape{});
            continue;
        }
        const std::vector<PlanePoint> p = CellCorners(c);
        cornerCache_.push_back(MakeShape(p));
        // Areas are kept doubled so that they stay whole numbers and compare exactly. A quadrangle
        // is split along the diagonal from corner 0 to corner 2: a 100 by 50 rectangle gives 5000
        // + 5000 = 10000.
        std::uint64_t area = DoubledTriangleArea(p[0], p[1], p[2]);
        if (p.size() == 4)
            area += DoubledTriangleArea(p[2], p[3], p[0]);
        cellAreas_.push_back(area);
    }
}

// Needs at least one corner and at most as many as the shape's array holds. boxed is set only for
// strictly convex cells, which is what allows the quick rejections by box and by edge.
CLocScheme::CellShape CLocScheme::MakeShape(const std::vector<PlanePoint>& p)
{
    CellShape shape{};
    shape.count = int(p.size());
    std::copy(p.begin(), p.end(), shape.corners.begin());
    shape.low = shape.high = p[0];
    for (const PlanePoint& q : p) {
        shape.low = {std::min(shape.low.x, q.x), std::min(shape.low.y, q.y)};
        shape.high = {std::max(shape.high.x, q.x), std::max(shape.high.y, q.y)};
    }
    shape.turn = TurningSense(shape);
    shape.boxed = shape.turn != 0;
    // Keeps the edge test within 64 bits. With corners inside +-2^29 an edge component is below
    // 2^30, and a 32-bit point lies at most 2^31 + 2^29 from a corner, so the two products
    // together stay near 5.8e18, under the limit of about 9.2e18.
    constexpr std::int32_t kSideLimit = 1 << 29;
    shape.sideTests =
        shape.low.x > -kSideLimit && shape.low.y > -kSideLimit && shape.high.x < kSideLimit && shape.high.y < kSideLimit;
    return shape;
}

// A quick rejection before the area sum. A point on the box's border is not outside, and a shape
// without a usable box never rejects here, which leaves the answer to the full sum.
bool CLocScheme::OutsideBox(PlanePoint point, const CellShape& shape)
{
    return shape.boxed && (point.x < shape.low.x || point.x > shape.high.x || point.y < shape.low.y || point.y > shape.high.y);
}

// Adds the doubled areas of the triangles the point forms with each side, the last side closing
// back to corner 0. For the rectangle (0,0) to (100,50), doubled area 10000, the point (50,25)
// gives 4 * 2500 = 10000 and is held; (120,25) gives 2500 + 1000 + 2500 + 6000 = 12000 and is not.
std::uint64_t CLocScheme::AreaAround(PlanePoint point, const CellShape& shape)
{
    std::uint64_t sum = 0;
    for (int i = 0; i < shape.count; ++i)
        sum += DoubledTriangleArea(point, shape.corners[std::size_t(i)], shape.corners[std::size_t((i + 1) % shape.count)]);
    return sum;
}

// Gives 1 or -1 when all corners turn the same way, the sign telling the direction in which they
// are listed. Gives 0 when a corner is straight or the turns differ, as in a crossed or dented
// quadrangle.
int CLocScheme::TurningSense(const CellShape& shape)
{
    // Outside a triangle of non-zero area, or outside a strictly convex quadrangle, the
    // areas around a point sum to more than the cell's area; for degenerate or crossed
    // cells that need not hold, so only the full sum answers there.
    auto turn = [&](int i) {
        const PlanePoint a = shape.corners[std::size_t(i % shape.count)];
        const PlanePoint b = shape.corners[std::size_t((i + 1) % shape.count)];
        const PlanePoint c = shape.corners[std::size_t((i + 2) % shape.count)];
        const std::int64_t v = (std::int64_t(b.x) - a.x) * (std::int64_t(c.y) - a.y) -
                               (std::int64_t(b.y) - a.y) * (std::int64_t(c.x) - a.x);
        return v > 0 ? 1 : (v < 0 ? -1 : 0);
    };
    const int first = turn(0);
    if (first == 0)
        return 0;
    for (int i = 1; i < shape.count; ++i)
        if (turn(i) != first)
            return 0;
    return first;
}

// In a convex cell the areas around a point sum to the cell's area exactly when the point
// lies on the inner side of every edge (or on it); elsewhere the sum is larger. So when one
// edge has the point and all eight of its neighbours strictly outside, none of the nine can
// be held, and the area sums need not be formed.
bool CLocScheme::FarFromConvexCell(PlanePoint point, const CellShape& shape)
{
    if (!shape.boxed || !shape.sideTests)
        return false;
    for (int i = 0; i < shape.count; ++i) {
        const PlanePoint a = shape.corners[std::size_t(i)];
        const PlanePoint b = shape.corners[std::size_t((i + 1) % shape.count)];
        const std::int64_t ex = std::int64_t(b.x) - a.x, ey = std::int64_t(b.y) - a.y;
        // Multiplying by the turning sense makes the value positive on the inner side whichever
        // way the corners are listed.
        const std::int64_t side = shape.turn * (ex * (std::int64_t(point.y) - a.y) - ey * (std::int64_t(point.x) - a.x));
        // Moving the point by one in x and y can raise the value by at most |ex| + |ey|. For the
        // edge (0,0) to (100,0) with turn 1, a point at y = -1 gives -100 + 100 = 0 and stays in
        // question, while y = -2 gives -100 and rules out all nine points.
        if (side + (ex < 0 ? -ex : ex) + (ey < 0 ? -ey : ey) < 0)
            return true;
    }
    return false;
}

// Answers for this cell alone, without regard to earlier cells that may hold the point too;
// PointInCell settles that. An invalid cell holds nothing.
bool CLocScheme::CellHolds(PlanePoint point, int cell) const
{
    if (!CellValid(cell) || std::size_t(cell) >= cornerCache_.size())
        return false;
    // The corners are kept from the last ComputeSquares: this runs up to nine times per
    // located event for every cell, so it must not allocate.
    return ShapeHolds(point, cornerCache_[std::size_t(cell)], cellAreas_[std::size_t(cell)]);
}

bool CLocScheme::ShapeHolds(PlanePoint point, const CellShape& shape, std::uint64_t area)
{
    // In a convex cell the sum is never below the area, so the comparison amounts to equality, and
    // a point on an edge or corner counts as held. The box test goes first to save the sum.
    return !OutsideBox(point, shape) && area >= AreaAround(point, shape);
}

// Twice the triangle's area from the cross products of its corners, in whole numbers. (0,0),
// (100,0), (100,50) gives 5000. The sign depends on the corner order and is dropped, so callers
// may pass corners either way round; three points on a line give 0.
std::uint64_t CLocScheme::DoubledTriangleArea(PlanePoint p, PlanePoint q, PlanePoint r)
{
    const std::int64_t v = (std::int64_t(p.y) - q.y) * r.x + (std::int64_t(q.y) - r.y) * p.x +
                           (std::int64_t(r.y) - p.y) * q.x;
    return std::uint64_t(v < 0 ? -v : v);
}

// Returns the corners in the order the cell lists its sensors; the diagonal split and the turning
// test depend on that order. It allocates, and a cell index outside the list throws, so it suits
// preparation rather than the tests made for each point.
std::vector<PlanePoint> CLocScheme::CellCorners(int cell) const
{
    std::vector<PlanePoint> corners;
    if (settings_.CellKind != 0) {
        const auto& t = settings_.Triangles.at(std::size_t(cell));
        for (int i = 0; i < 3; ++i)
            corners.push_back(SensorPoint(t.sensor[i]));
    } else {
        const auto& q = settings_.Quadrangles.at(std::size_t(cell));
        for (int i = 0; i < 4; ++i)
            corners.push_back(SensorPoint(q.sensor[i]));
    }
    return corners;
}

bool CLocScheme::PointInCell(PlanePoint point, int cell) const
{
    // The point belongs to the first cell in list order that holds it. That can be this
    // cell only when this cell holds it and no earlier one does; testing this cell first
    // answers most points with one area sum.
    if (cell < 0 || cell >= int(cellAreas_.size()) || !CellHolds(point, cell))
        return false;
    // Gives a point on an edge shared by cells 2 and 5 to cell 2 alone, so list order decides
    // between neighbours.
    for (int c = 0; c < cell; ++c)
        if (CellHolds(point, c))
            return false;
    return true;
}

// Accepts a point that belongs to the cell or has one of its eight neighbours belonging to it. Two
// cells can therefore both accept a point: if cell 0 ends at x = 100 and cell 1 begins there, x =
// 101 belongs to cell 1, but its neighbour at x = 100 belongs to cell 0.
bool CLocScheme::NearCell(PlanePoint point, int cell) const
{
    if (settings_.KeepOutsideZone)
        return true;
    // Far outside a cell's box neither the point nor its neighbours can lie in it.
    if (CellBoxesDecide() && cell >= 0 && std::size_t(cell) < cornerCache_.size()) {
        const CellShape& shape = cornerCache_[std::size_t(cell)];
        const std::int64_t x = point.x, y = point.y;
        // The box is widened by 1 to cover the neighbours. The sums are done in 64 bits so that a
        // corner at the end of the 32-bit range does not overflow.
        if (shape.boxed && (x < shape.low.x - 1LL || x > shape.high.x + 1LL || y < shape.low.y - 1LL ||
                            y > shape.high.y + 1LL))
            return false;
        if (FarFromConvexCell(point, shape))
            return false;
    }
    // The point itself first: it is the usual answer, and the result is the same either way.
    if (PointInCell(point, cell))
        return true;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if ((dx != 0 || dy != 0) && PointInCell({point.x + dx, point.y + dy}, cell))
                return true;
    return false;
}

// ---- per block -------------------------------------------------------------------------

void CLocScheme::ProcessData(std::uint32_t interval, int flush, int relocate)
{
    // With no deadline to meet, the block runs from start to end within this one call.
    BeginBlock(interval, flush, relocate);
    HoldIntervalLists(false);
    ContinueBlock(Deadline::max());
}

// Only opens the block. The caller then repeats ContinueBlock until it returns true; opening
// another block before that would clear the results still waiting.
void CLocScheme::StartBlock(std::uint32_t interval, int flush)
{
    BeginBlock(interval, flush, 0);
    HoldIntervalLists(true);
}

void CLocScheme::BeginBlock(std::uint32_t interval, int flush, int relocate)
{
    results_.clear();
    resultHits_.clear();
    block_ = {};
    if (!ready_)
        return;
    // The gate decides whether hits are matched in this block. Re-location skips PrepareLocStorage
    // and always matches. With a gate of 0 the block still goes through its publishing and closing
    // steps.
    const int gate = relocate ? 1 : PrepareLocStorage(interval);
    ReserveResults();
    block_ = {BlockSteps::Step::Locate, gate, flush, relocate, 0};
}

// Each step leaves the block whole at its pauses: the hits matched so far stay marked as they
// are, the results wait in order, and nothing reaches a window or file out of turn.
bool CLocScheme::ContinueBlock(Deadline deadline)
{
    using Step = BlockSteps::Step;
    if (block_.step == Step::Locate) {
        if (PackProcessing()) {
            // Packs span blocks: they are located and published in one go.
            ProcessPackMode(block_.gate, block_.flush, block_.relocate);
            block_.step = Step::Done;
            return true;
        }
        if (block_.gate && !MatchCells(deadline))
            return false;
        block_.step = Step::Publish;
        // The same counter is the next cell while locating and the next result while publishing,
        // so it has to restart here. The step is changed before the clock is read, so a pause
        // resumes in the new step and does not match the cells twice.
        block_.next = 0;
        if (Due(deadline))
            return false;
    }
    if (block_.step == Step::Publish) {
        if (!PublishResults(deadline))
            return false;
        block_.step = Step::End;
        if (Due(deadline))
            return false;
    }
    if (block_.step == Step::End) {
        // Re-location leaves its hits in the buffers, because LocateRecords still has to copy
        // their marks and coordinates back.
        if (!block_.relocate)
            EndOfBlock(block_.flush, block_.relocate, true);
        block_.step = Step::Done;
    }
    return true;
}

// A block's results rarely outnumber its hits: room for that many up front spares copying
// and mapping the list afresh each time it would double within a large block.
void CLocScheme::ReserveResults()
{
    std::size_t hits = 0;
    for (const std::uint32_t count : hitCounts_)
        hits += count;
    // resultHits_ runs parallel to results_ and is reserved together with it, so the capacity of
    // one list stands for both.
    if (results_.capacity() >= hits)
        return;
    try {
        results_.reserve(hits);
        resultHits_.reserve(hits);
    } catch (const std::bad_alloc&) {
        // Only a saving: the list grows as it needs to.
    }
}

// Works through the cells from block_.next on, with BeginCells run only at the first. The clock is
// read after a cell is finished, so a call always completes at least one remaining cell and a long
// cell can overrun the deadline. After the last cell the clock is left to the caller.
bool CLocScheme::MatchCells(Deadline deadline)
{
    if (block_.next == 0)
        BeginCells();
    while (block_.next < cellCount_) {
        ClearBlockTimes();
        ProcessPair(int(block_.next++));
        if (block_.next < cellCount_ && Due(deadline))
            return false;
    }
    return true;
}

// Finishes a block after its results are published. The counts are zeroed last, after the located
// events are written. A pack block that holds hits back passes dropAll as false, because those
// hits must still be counted when they are moved to the front.
void CLocScheme::EndOfBlock(int flush, int relocate, bool dropAll)
{
    if (relocate)
        return;
    if (!results_.empty() && sink_)
        sink_->RedrawMaps();
    if (settings_.WriteFile || settings_.RunOnWindowOn || syncView_) {
        WriteLocatedEvents(flush);
        if (sink_)
            sink_->WriteLocatedEvents(flush);
    }
    if (dropAll)
        std::fill(hitCounts_.begin(), hitCounts_.end(), 0u);
}

double CLocScheme::AmpDb(const TAG_EV_DATA_OUT& hit) const
{
    return kernel_.Calc_Exact_Amp_dB(hit.amplitude, hit.channel, hit.gain);
}

// Merges the active channels' hits in time order and cuts them into packs. State 0 waits for a hit
// loud enough to open a pack, state 1 gathers hits until the pack's duration is over, and state 2
// skips hits during the dead time after a located pack. Near the end of the data an unflushed run
// stops before opening a pack and keeps the remaining hits for the next block.
void CLocScheme::ProcessPackMode(int gate, int flush, int relocate)
{
    const std::size_t n = activeChannels_.size();
    auto channelOf = [&](std::size_t s) { return std::uint32_t(activeChannels_[s]); };
    // Finds the channel's next hit without any mark, from the given index on, or -1. Hits already
    // located, excluded or otherwise marked are passed over.
    auto nextFree = [&](std::size_t s, int from) {
        const std::uint32_t c = channelOf(s);
        if (c >= channelCount_)
            return -1;
        for (std::uint32_t i = std::uint32_t(from); i < hitCounts_[c]; ++i)
            if (LocHit::Mark(hitBuffers_[c][i]) == LocHit::kMarkNone)
                return int(i);
        return -1;
    };
    std::vector<int> current(n), packHit(n, -1);
    std::int64_t newest = 0;
    bool anyHit = false;
    for (std::size_t s = 0; s < n; ++s) {
        current[s] = nextFree(s, 0);
        const std::uint32_t c = channelOf(s);
        if (c < channelCount_ && hitCounts_[c] > 0) {
            // Takes the last buffered hit as the channel's latest, which relies on each buffer
            // being in time order. anyHit lets the first arrival replace the starting 0 even if it
            // is smaller.
            const std::int64_t last = Arrival(hitBuffers_[c][hitCounts_[c] - 1]);
            newest = anyHit ? std::max(newest, last) : last;
            anyHit = true;
        }
    }
    const TAG_PULSE_PACK& pack = settings_.PackParams;
    const std::int64_t deadUs = settings_.DeadTimeOn ? std::int64_t(settings_.DeadTimeUs) : 0;
    // A closed pack is located or not before the next hit is taken only for the dead time
    // that may follow it.
    queueingPacks_ = deadUs == 0 && SearchesPacksApart();
    int state = 0, distinct = 0;
    std::size_t opener = 0;
    std::int64_t packStart = 0;
    bool startAllowed = false;
    packChannels_.clear();
    packHits_.clear();
    for (;;) {
        // Picks the sensor whose current hit is earliest; X == n means no hits are left. The
        // comparison is strict, so on equal times the sensor earlier in activeChannels_ goes
        // first.
        std::size_t X = n;
        for (std::size_t s = 0; s < n; ++s)
            if (current[s] >= 0 &&
                (X == n || Arrival(hitBuffers_[channelOf(s)][std::size_t(current[s])]) <
                               Arrival(hitBuffers_[channelOf(X)][std::size_t(current[X])])))
                X = s;
        if (X == n)
            break;
        const std::uint32_t cx = channelOf(X);
        const std::uint32_t fi = std::uint32_t(current[X]);
        const std::int64_t tf = Arrival(hitBuffers_[cx][fi]);
        const int S = RoundToInt(AmpDb(hitBuffers_[cx][fi]));
        // Cleared when a hit ends a pack or a dead time without being used. The same hit then
        // comes round again in state 0 and may open the next pack.
        bool consume = true;
        if (state == 0) {
            // A pack opening this close to the newest hit could still gain hits from the next
            // block. The order matters: mark the held hits, finish and publish the earlier packs
            // while their indices are valid, and only then move the held hits. A pack that is
            // already open is not held back.
            if (!flush && std::llabs(tf - newest) <= kHoldBackUs) {
                const std::vector<int> keepFrom = HoldBack(current, tf);
                LocateQueuedPacks();
                PublishResults(Deadline::max());
                EndOfBlock(flush, relocate, false);
                MoveHeldToFront(keepFrom);
                return;
            }
            if (std::int64_t(S) >= std::int64_t(pack.startAmplitudeDb)) {
                packStart = tf;
                // A loud hit on a channel outside the mask still opens a pack, but nothing is
                // recorded in it: hits within its duration are passed over instead of opening a
                // pack of their own.
                startAllowed = PackChannelAllowed(cx);
                if (startAllowed) {
                    packChannels_.push_back(cx);
                    packHits_.push_back(fi);
                }
                std::fill(packHit.begin(), packHit.end(), -1);
                packHit[X] = int(fi);
                opener = X;
                // Counts the sensors heard besides the opener, so a triangle, which needs three
                // sensors, is reached at 2.
                distinct = 0;
                state = 1;
            }
        } else if (state == 1) {
            if (std::llabs(tf - packStart) <= packDurationUs_) {
                const bool first = packHit[X] < 0;
                // Choice 0 records each hit within the duration; with other choices a sensor's
                // later hits do not add entries. A repeated hit never raises distinct.
                if (pack.pulseChoice == 0 || first) {
                    if (startAllowed) {
                        packChannels_.push_back(cx);
                        packHits_.push_back(fi);
                    }
                    if (first)
                        ++distinct;
                } else if (pack.pulseChoice == 2 && X != opener) {
                    const TAG_EV_DATA_OUT& held = hitBuffers_[cx][std::size_t(packHit[X])];
                    if (S > RoundToInt(AmpDb(held)))
                        for (std::size_t e = 0; e < packChannels_.size(); ++e)
                            if (packChannels_[e] == cx) {
                                packHits_[e] = fi;
                                break;
                            }
                }
                packHit[X] = int(fi);
            } else {
                const bool hadEntries = !packChannels_.empty();
                const int located = ClosePack(distinct, gate, relocate);
                std::fill(packHit.begin(), packHit.end(), -1);
                // Dead time follows only a pack that was recorded and located, and it counts from
                // the pack's start, not its end. With a duration of 100 us and a dead time of 400
                // us, hits up to 500 us after the opener are skipped.
                if (hadEntries && located && std::llabs(tf - packStart) <= packDurationUs_ + deadUs)
                    state = 2;
                else {
                    state = 0;
                    consume = false;
                }
            }
        } else if (std::llabs(tf - packStart) > packDurationUs_ + deadUs) {
            state = 0;
            consume = false;
        }
        if (consume)
            current[X] = nextFree(X, current[X] + 1);
    }
    // No later hit is left to end the open pack, so it is closed here with what it has. Queued
    // packs must then be located before the results are published, and published before the counts
    // are dropped.
    if (state == 1)
        ClosePack(distinct, gate, relocate);
    LocateQueuedPacks();
    PublishResults(Deadline::max());
    EndOfBlock(flush, relocate, true);
}

std::vector<int> CLocScheme::HoldBack(const std::vector<int>& current, std::int64_t horizon)
{
    // Kept: an active sensor's current hit and all after it; any other channel's hits
    // strictly later than the horizon hit.
    std::vector<int> keepFrom(channelCount_, -1);
    for (std::uint32_t c = 0; c < channelCount_; ++c) {
        std::uint32_t i = 0;
        while (i < hitCounts_[c] && Arrival(hitBuffers_[c][i]) <= horizon)
            ++i;
        keepFrom[c] = int(i);
    }
    // This second pass overrides the time rule for active channels: hits before the current one
    // are already used up, and a channel with no current hit keeps nothing.
    for (std::size_t s = 0; s < activeChannels_.size(); ++s) {
        const std::uint32_t c = std::uint32_t(activeChannels_[s]);
        if (c < channelCount_)
            keepFrom[c] = current[s] >= 0 ? current[s] : int(hitCounts_[c]);
    }
    // The held flag is added to the existing mark, so whatever the mark already says is kept.
    for (std::uint32_t c = 0; c < channelCount_; ++c)
        for (std::uint32_t i = std::uint32_t(keepFrom[c]); i < hitCounts_[c]; ++i)
            LocHit::SetMark(hitBuffers_[c][i], std::uint16_t(LocHit::Mark(hitBuffers_[c][i]) | LocHit::kMarkHeld));
    return keepFrom;
}

// ---- packs -----------------------------------------------------------------------------

int CLocScheme::ClosePack(int distinct, int gate, int relocate)
{
    // Needs the opener plus enough further sensors, and an open gate; otherwise the pack is
    // dropped. The entry lists are emptied in either case. A queued pack also returns 0, as its
    // outcome is not known yet.
    int located = 0;
    if (distinct >= sensorsPerLocation_ - 1 && gate) {
        packSize_ = int(packChannels_.size());
        located = settings_.SchemeType == LOC_LINEAR ? SearchPackPairs() : SearchPackCells(relocate);
    }
    packChannels_.clear();
    packHits_.clear();
    return located;
}

// Copies the pack, since ClosePack empties the entry lists straight after. All packs share two
// flat lists, and each remembers where it starts, so the start must be noted before its entries
// are appended.
void CLocScheme::QueuePack()
{
    queuedPacks_.push_back({queuedChannels_.size(), packSize_});
    queuedChannels_.insert(queuedChannels_.end(), packChannels_.begin(), packChannels_.begin() + packSize_);
    queuedHits_.insert(queuedHits_.end(), packHits_.begin(), packHits_.begin() + packSize_);
    // A bounded batch: enough to keep every worker busy, little to hold.
    constexpr std::size_t kBatch = 1024;
    if (queuedPacks_.size() >= kBatch)
        LocateQueuedPacks();
}

// The searches run side by side; what they found is published in the packs' order, so the
// results, their hits' marks and the alarms come as they would pack by pack.
void CLocScheme::LocateQueuedPacks()
{
    if (queuedPacks_.empty())
        return;
    // The queue is let go even when a search fails (memory refused): its hit indices hold
    // for this block only.
    struct Release {
        CLocScheme& scheme;
        ~Release()
        {
            scheme.queuedPacks_.clear();
            scheme.queuedChannels_.clear();
            scheme.queuedHits_.clear();
        }
    } release{*this};
    PrepareSearches(queuedPacks_.size(), *pool_);
    // Searches run at the same time on several workers, so whatever SearchPack writes has to be
    // kept apart by pack or worker number. Publishing waits until Run is done and goes in queue
    // order.
    pool_->Run(queuedPacks_.size(), [this](std::size_t pack, std::size_t worker) {
        const QueuedPack& p = queuedPacks_[pack];
        // By pointer: a relocated pack may hold no hits, and then the queue none at all.
        SearchPack(pack, worker, queuedChannels_.data() + p.first, queuedHits_.data() + p.first, p.count);
    });
    for (std::size_t pack = 0; pack < queuedPacks_.size(); ++pack)
        PublishPack(pack);
}

// Tries pairs of entries in the order they were recorded against each pair of neighbouring sensors
// k and k + 1, and stops at the first that locates. Since k + 1 is read, cellCount_ must be below
// the number of sensor channels.
int CLocScheme::SearchPackPairs()
{
    const int entries = int(packChannels_.size());
    for (int i = 0; i < entries; ++i)
        for (int j = i + 1; j < entries; ++j)
            for (std::uint32_t k = 0; k < cellCount_; ++k) {
                const std::uint32_t ck = std::uint32_t(sensorChannels_[k]);
                const std::uint32_t ck1 = std::uint32_t(sensorChannels_[k + 1]);
                int onK, onK1;
                if (packChannels_[i] == ck && packChannels_[j] == ck1) {
                    onK = i;
                    onK1 = j;
                } else if (packChannels_[i] == ck1 && packChannels_[j] == ck) {
                    onK = j;
                    onK1 = i;
                } else {
                    continue;
                }
                // The travel time between the two sensors is the largest difference a source
                // between them can cause: 600 mm at 3 mm/us allows 200 us.
                const int w = std::abs(RoundToInt(PairDiff(int(k) + 1, int(k)).x / velocity_));
                LocAttempt a;
                a.hit[0] = &hitBuffers_[ck][packHits_[onK]];
                a.hit[1] = &hitBuffers_[ck1][packHits_[onK1]];
                std::int64_t d = 0;
                if (!AeTimeDiffWithin(*a.hit[0], *a.hit[1], settings_.TimeReference, std::uint32_t(w), &d))
                    continue;
                a.dt[0] = -double(d);
                a.index[0] = packHits_[onK];
                a.index[1] = packHits_[onK1];
                a.pair = int(k);
                a.cell = 1;
                if (ComputeLocation(a))
                    return 1;
            }
    return 0;
}

int CLocScheme::SearchPackCells(int relocate)
{
    if (settings_.CellKind == 2) {
        // Belt packs below the minimum hit count are dropped, except during re-location. When
        // packs are queued the 0 means only that nothing is located yet; the caller starts no dead
        // time in that case.
        if (!(packSize_ >= settings_.MinPackHits || relocate))
            return 0;
        if (!queueingPacks_)
            return LocatePack(relocate, packChannels_.data(), packHits_.data(), packSize_);
        QueuePack();
        return 0;
    }
    const bool quad = settings_.CellKind == 0;
    const int size = quad ? 4 : 3;
    const int entries = int(packChannels_.size());
    std::array<int, 4> pick{};
    // Every choice of entries in index order whose channels differ pairwise.
    auto tryPick = [&]() -> int {
        std::array<std::pair<std::uint32_t, std::uint32_t>, 4> key{};
        for (int i = 0; i < size; ++i)
            key[std::size_t(i)] = {packChannels_[std::size_t(pick[std::size_t(i)])], packHits_[std::size_t(pick[std::size_t(i)])]};
        // Sorting by channel puts equal channels side by side for the check below, and lets the
        // choice be compared with a cell's channels whatever order either was in: 7, 3, 5 matches
        // a cell listed as 5, 7, 3.
        std::sort(key.begin(), key.begin() + size);
        for (int i = 1; i < size; ++i)
            if (key[std::size_t(i)].first == key[std::size_t(i - 1)].first)
                return 0;
        std::uint32_t channels[4] = {}, indices[4] = {};
        for (int i = 0; i < size; ++i) {
            channels[i] = key[std::size_t(i)].first;
            indices[i] = key[std::size_t(i)].second;
        }
        const int cells = quad ? int(settings_.Quadrangles.size()) : int(settings_.Triangles.size());
        for (int c = 0; c < cells; ++c) {
            std::array<std::uint32_t, 4> cellChannels{};
            for (int i = 0; i < size; ++i)
                cellChannels[std::size_t(i)] = std::uint32_t(quad ? settings_.Quadrangles[std::size_t(c)].channel[i]
                                                                   : settings_.Triangles[std::size_t(c)].channel[i]);
            std::sort(cellChannels.begin(), cellChannels.begin() + size);
            // The first cell with these channels settles the choice: if it is invalid or does not
            // locate, later cells with the same channels are not tried.
            if (std::equal(cellChannels.begin(), cellChannels.begin() + size, channels))
                return CellValid(c) ? PackCellMatch(c, quad, channels, indices) : 0;
        }
        return 0;
    };
    // Rising indices give each choice once: 5 entries make 10 triangles or 5 sets of four. The
    // search ends at the first location.
    for (pick[0] = 0; pick[0] < entries; ++pick[0])
        for (pick[1] = pick[0] + 1; pick[1] < entries; ++pick[1])
            for (pick[2] = pick[1] + 1; pick[2] < entries; ++pick[2]) {
                if (!quad) {
                    if (tryPick())
                        return 1;
                    continue;
                }
                for (pick[3] = pick[2] + 1; pick[3] < entries; ++pick[3])
                    if (tryPick())
                        return 1;
            }
    return 0;
}

// Puts the chosen hits back into the cell's own corner order, which the sorted lists lost, and
// tries to locate them. The channels must be those of the cell, or a corner would be left without
// a hit.
int CLocScheme::PackCellMatch(int cell, bool quad, const std::uint32_t* channels, const std::uint32_t* indices)
{
    const int size = quad ? 4 : 3;
    LocAttempt a;
    int order[4] = {};
    for (int i = 0; i < size; ++i) {
        const std::uint32_t want = std::uint32_t(quad ? settings_.Quadrangles[std::size_t(cell)].channel[i]
                                                      : settings_.Triangles[std::size_t(cell)].channel[i]);
        for (int k = 0; k < size; ++k)
            if (channels[k] == want) {
                a.hit[i] = &hitBuffers_[want][indices[k]];
                a.index[i] = indices[k];
            }
    }
    if (quad)
        LoadQuadrangle(order, cell, 1);
    else
        LoadTriangle(order, cell, 1);
    std::int64_t first[3] = {};
    // All pairs must lie within the time window, but only the differences to the first corner are
    // passed on: a quadrangle checks 6 pairs and keeps 3, a triangle checks 3 and keeps 2.
    for (int i = 0; i < size; ++i)
        for (int j = i + 1; j < size; ++j) {
            std::int64_t d = 0;
            if (!AeTimeDiffWithin(*a.hit[i], *a.hit[j], settings_.TimeReference, std::uint32_t(timeWindowUs_), &d))
                return 0;
            if (i == 0)
                first[j - 1] = d;
        }
    for (int i = 0; i < size - 1; ++i)
        a.dt[i] = double(first[i]);
    // Points at a local array, so it is valid only until this method returns.
    a.order = order;
    a.cell = cell;
    return ComputeLocation(a);
}

// ---- publication -----------------------------------------------------------------------

bool CLocScheme::PublishResults(Deadline deadline)
{
    // The clock is read once per run of results: one result takes well under a microsecond.
    constexpr std::uint32_t kRun = 1024;
    for (std::uint32_t e = block_.next; e < results_.size(); ++e) {
        // The clock is not read at the entry where a call starts, so each call makes progress:
        // stopped at 1024, the next one goes on to at least 2048 or the end of the list.
        if (e > block_.next && e % kRun == 0 && Due(deadline)) {
            block_.next = e;
            return false;
        }
        const TAG_LOC_RESULT& r = results_[e];
        const int count = std::clamp(resultHits_[e], 0, 4);
        if (r.valid == 0)
            continue;
        TAG_EV_DATA_OUT* hits[4] = {};
        std::uint32_t values[4] = {};
        bool complete = true;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t c = r.channel[i], k = r.index[i];
            // A result that names a channel or hit outside the current buffers is passed over as a
            // whole, before any of its hits is written to.
            if (c >= channelCount_ || k >= hitCounts_[c]) {
                complete = false;
                break;
            }
            hits[i] = &hitBuffers_[c][k];
            values[i] = hitValues_[c][k];
        }
        if (!complete)
            continue;
        PublishLocation(block_.relocate, r, count, hits, values);
        if (settings_.AreasOn)
            CountInAreas(r);
    }
    block_.next = std::uint32_t(results_.size());
    return true;
}

// An axis that is switched off counts as inside, and limits are inclusive. With only X on from 100
// to 200, x = 150 passes when FilterKeep is set and is rejected when it is not; with both axes on
// and FilterKeep off, a point is rejected only if it is inside on both.
bool CLocScheme::PassesFilter(std::int32_t x, std::int32_t y) const
{
    const bool xOn = settings_.FilterXOn != 0, yOn = settings_.FilterYOn != 0;
    if (!xOn && !yOn)
        return true;
    const bool xIn = x >= settings_.FilterXMin && x <= settings_.FilterXMax;
    const bool yIn = y >= settings_.FilterYMin && y <= settings_.FilterYMax;
    if (settings_.FilterKeep)
        return (!xOn || xIn) && (!yOn || yIn);
    return !((!xOn || xIn) && (!yOn || yIn));
}

// Writes the location into its hits, then tells the windows and the alarms. A point stopped by the
// filter leaves its hits unmarked and reaches no window; their words are filled in only when a
// file is being written.
void CLocScheme::PublishLocation(int display, const TAG_LOC_RESULT& r, int count, TAG_EV_DATA_OUT* const hits[4],
                                 const std::uint32_t values[4])
{
    const bool withZ = settings_.CellKind != 1;
    auto writeWords = [&](TAG_EV_DATA_OUT& h, int i) {
        LocHit::SetCoordBits(h, std::uint32_t(r.x), std::uint32_t(r.y), std::uint32_t(r.third), withZ);
        h.reserved1 = std::uint16_t(r.Atten(i));
        LocHit::SetSourceAmp(h, r.SourceAmp(i));
        h.reserved2 = LocHit::SaturatedDelay(r.delay[i]);
    };
    if (!PassesFilter(r.x, r.y)) {
        if (settings_.WriteFile)
            for (int i = 0; i < count; ++i)
                if (LocHit::Mark(*hits[i]) == LocHit::kMarkNone)
                    writeWords(*hits[i], i);
        return;
    }
    int largest = 0;
    for (int i = 0; i < count; ++i) {
        TAG_EV_DATA_OUT& h = *hits[i];
        if (LocHit::Mark(h) == LocHit::kMarkNone) {
            writeWords(h, i);
            LocHit::SetMark(h, LocHit::kMarkLocated);
        } else {
            // The hit already has a mark, so its coordinates are replaced by a value that says it
            // belongs to two events, and its other words stay as first written.
            LocHit::SetCoordBits(h, LocHit::kInTwoEvents, LocHit::kInTwoEvents, LocHit::kInTwoEvents, withZ);
        }
        // Starts from the first amplitude, not from 0, so that a set of negative amplitudes gives
        // its true maximum.
        largest = i == 0 ? r.SourceAmp(0) : std::max(largest, r.SourceAmp(i));
    }
    // Re-location ends here: the hits carry their results, but no point is drawn and no alarm is
    // raised.
    if (display || sink_ == nullptr)
        return;
    LocPointDetail detail;
    const bool idle = kernel_.GetSystemState() == 0;
    if (idle) {
        detail.count = count;
        for (int i = 0; i < count; ++i) {
            detail.values[i] = values[i];
            detail.sourceAmps[i] = r.SourceAmp(i);
            detail.attenuations[i] = r.Atten(i);
        }
    }
    sink_->AddLocatedPoint(ILocGroupSink::kMapWindow, r.x, r.y, largest, idle ? &detail : nullptr);
    if (settings_.AmpWindowOn)
        sink_->AddLocatedPoint(ILocGroupSink::kAmplitudeWindow, r.x, r.y, largest, idle ? &detail : nullptr);
    // The first nonzero answer ends the loop, so the remaining hits of this location are not
    // passed on.
    for (int i = 0; i < count; ++i)
        if (kernel_.H_AlarmProcessing(hits[i], 1) != 0)
            break;
    if (settings_.Show3DWindow && settings_.CellKind != 2)
        sink_->AddModelPoint(r.x, r.y, 0, 1);
}

// Counts the point in each area that contains it. Limits of 0 and 0 leave an axis open. An area
// with z limits set is never counted here, and in a linear scheme neither is one with y limits.
void CLocScheme::CountInAreas(const TAG_LOC_RESULT& r)
{
    for (std::uint32_t i = 0; i < settings_.Areas.size(); ++i) {
        TAG_LOC_AREA& area = settings_.Areas[i];
        const bool xOk = (area.xMin == 0 && area.xMax == 0) || (area.xMin <= r.x && r.x <= area.xMax);
        const bool yOk = (area.yMin == 0 && area.yMax == 0) ||
                         (area.yMin <= r.y && r.y <= area.yMax && settings_.SchemeType != LOC_LINEAR);
        const bool zNone = area.zMin == 0 && area.zMax == 0;
        if (!xOk || !yOk || !zNone)
            continue;
        ++area.integralValue;
        area.hitMark = 255;
        // Equality, rather than a greater-than test, lights the area once, when the count first
        // passes the threshold: with a threshold of 10 that is the 11th point, and further points
        // do not light it again.
        if (area.integralOn[0] && area.integralValue == area.integralThreshold[0] + 1 && sink_)
            sink_->LightPictureArea(area.visualGroup, i);
    }
}

// ---- re-location -----------------------------------------------------------------------

int CLocScheme::LocateRecords(std::uint32_t count, TAG_EV_DATA_OUT* records)
{
    // Clears the records' old results and copies them into the hit buffers behind whatever is
    // already there. Records of unknown channels stay cleared and are not located.
    for (std::uint32_t i = 0; i < count; ++i) {
        TAG_EV_DATA_OUT& rec = records[i];
        rec.x = rec.y = rec.z = NO_VALUE;
        LocHit::SetMark(rec, LocHit::kMarkNone);
        const std::uint32_t c = rec.channel;
        if (c >= channelCount_)
            continue;
        // The caller's records may outnumber the buffer: it grows to take them all.
        if (!EnsureCapacity(c, hitCounts_[c] + 1, "LocateRecords"))
            return 0;
        hitBuffers_[c][hitCounts_[c]] = rec;
        hitValues_[c][hitCounts_[c]] = 0;
        ++hitCounts_[c];
    }
    // Flush keeps pack mode from holding hits back for a later block, and relocate keeps the hits
    // in the buffers and the windows and alarms untouched.
    ProcessData(0, 1, 1);
    for (std::uint32_t i = 0; i < count; ++i) {
        TAG_EV_DATA_OUT& rec = records[i];
        const std::uint32_t c = rec.channel;
        if (c >= channelCount_)
            continue;
        for (std::uint32_t k = 0; k < hitCounts_[c]; ++k) {
            const TAG_EV_DATA_OUT& h = hitBuffers_[c][k];
            // Records are found again by channel and time, not by position. Two records of one
            // channel with the same time therefore both receive the first match's result.
            if (h.sec == rec.sec && h.usec == rec.usec) {
                LocHit::SetMark(rec, LocHit::Mark(h));
                rec.x = h.x;
                rec.y = h.y;
                rec.z = h.z;
                break;
            }
        }
    }
    // The block's own closing step was skipped, so the hits are dropped here; otherwise they would
    // be located again with the next block.
    std::fill(hitCounts_.begin(), hitCounts_.end(), 0u);
    return 1;
}

// ---- windows ---------------------------------------------------------------------------

bool CLocScheme::SetupMapWindow(ILocGroupSink::Window window, int reset, int, int value)
{
    // Having no sink counts as success, so a scheme can run without windows.
    return sink_ == nullptr || sink_->SetupMap(window, MapLayout(), reset, value);
}

int CLocScheme::SetupWindows(int resetMap, int resetAmp)
{
    // Windows are set up in turn and the first failure ends the setup with 0. Block times and
    // counters are reset only once all wanted windows are ready.
    if (!SetupMapWindow(ILocGroupSink::kMapWindow, resetMap, 0, 1))
        return 0;
    if (settings_.AmpWindowOn &&
        !SetupMapWindow(ILocGroupSink::kAmplitudeWindow, resetAmp, 1, settings_.AmpWindowAveraged))
        return 0;
    if (settings_.Show3DWindow && !Setup3DWindow())
        return 0;
    ClearBlockTimes();
    ResetCounters(1, 1);
    return 1;
}

// ---- checks shared by the schemes ------------------------------------------------------

bool CLocScheme::CheckAmplitudeOrder(TAG_EV_DATA_OUT* const hits[4], double x, double y) const
{
    const double px[4] = {0, solver_.vx[0], solver_.vx[1], solver_.vx[2]};
    const double py[4] = {0, solver_.vy[0], solver_.vy[1], solver_.vy[2]};
    const int n = hits[3] != nullptr ? 4 : 3;
    int d2[4];
    double amp[4];
    for (int i = 0; i < n; ++i) {
        d2[i] = RoundToInt((x - px[i]) * (x - px[i]) + (y - py[i]) * (y - py[i]));
        amp[i] = AmpDb(*hits[i]);
    }
    // A nearer sensor may be weaker than a farther one by at most AmpCheckDb. With 6 dB allowed,
    // 50 dB near and 56 dB far passes, while 57 dB far rejects the point. Sensors at equal rounded
    // distance are not compared.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (d2[i] < d2[j] && amp[i] < amp[j] - settings_.AmpCheckDb)
                return false;
    return true;
}

// Works out the attenuation and from it the amplitude at the source for each sensor. The point
// must be given relative to the first sensor, which sits at the origin here. Distances are turned
// from mm into metres to suit an attenuation in dB per metre.
void CLocScheme::SourceAmplitudes(TAG_EV_DATA_OUT* const hits[4], double x, double y, int sourceAmps[4],
                                  int attenuations[4]) const
{
    const double px[4] = {0, solver_.vx[0], solver_.vx[1], solver_.vx[2]};
    const double py[4] = {0, solver_.vy[0], solver_.vy[1], solver_.vy[2]};
    const int n = hits[3] != nullptr ? 4 : 3;
    double d[4] = {}, amp[4] = {}, att[4] = {};
    for (int i = 0; i < n; ++i) {
        d[i] = std::hypot(x - px[i], y - py[i]) * 0.001;
        amp[i] = AmpDb(*hits[i]);
    }
    switch (settings_.AttenuationMode) {
    case 1: {
        double sd = 0, sa = 0, sda = 0, sdd = 0;
        for (int i = 0; i < n; ++i) {
            sd += d[i];
            sa += amp[i];
            sda += d[i] * amp[i];
            sdd += d[i] * d[i];
        }
        // Fits a straight line of amplitude over distance and takes its falling slope. Distances
        // 0, 1, 2 m with 80, 70, 60 dB give den = 6 and -(570 - 630) / 6 = 10 dB/m, hence 80 dB at
        // the source. Nearly equal distances, which would divide by almost nothing, or amplitudes
        // that rise with distance give 0.
        const double den = n * sdd - sd * sd;
        const double value = den < 0.002 ? 0.0 : -(n * sda - sd * sa) / den;
        for (int i = 0; i < 4; ++i)
            att[i] = value < 0 ? 0.0 : value;
        break;
    }
    case 2:
        for (int i = 0; i < 4; ++i)
            att[i] = TableSlopeFromStart(settings_.AttenPoints.data(), int(settings_.AttenPointCount()), float(d[i]));
        break;
    default:
        for (int i = 0; i < 4; ++i)
            att[i] = settings_.AttenuationDbM;
    }
    for (int i = 0; i < 4; ++i) {
        // With no attenuation the source amplitude is reported as 0, not as the measured value.
        sourceAmps[i] = att[i] == 0.0 ? 0 : RoundToInt(att[i] * d[i] + amp[i]);
        // Stored in tenths, so 12.5 becomes 125.
        attenuations[i] = RoundToInt(att[i] * 10);
    }
}

bool CLocScheme::CheckTravelTimes(double G, double t1, double t2, double t3) const
{
    return CellSolver::CheckTravelTimes(G, t1, t2, t3, timeWindowUs_);
}

// Starts the dead time of each hit's channel at its arrival. Unused places in the array may be
// null.
void CLocScheme::BlockChannels(TAG_EV_DATA_OUT* const hits[4])
{
    for (int i = 0; i < 4; ++i)
        if (hits[i] != nullptr && hits[i]->channel < channelCount_)
            blockTimes_[hits[i]->channel] = Arrival(*hits[i]) + settings_.DeadTimeUs;
}

bool CLocScheme::IsAfterBlock(const TAG_EV_DATA_OUT& hit) const
{
    // The end of the dead time still belongs to it: a hit at 1000 us with 500 us of dead time
    // blocks 1500 and lets 1501 through.
    return hit.channel >= channelCount_ || Arrival(hit) > blockTimes_[hit.channel];
}

bool CLocScheme::Usable(const TAG_EV_DATA_OUT& hit) const
{
    return LocHit::Mark(hit) != LocHit::kMarkExcluded && (!settings_.DeadTimeOn || IsAfterBlock(hit));
}

// Packs one located point into a result. Delays are counted from the earliest time, so relative
// times 0, -12, 30 are stored as 12, 0, 42; since the search for the lowest starts at 0, no delay
// is negative.
void CLocScheme::AddLocatedEvent(const LocAttempt& a, PlanePoint point, const int sourceAmps[4],
                                 const double relativeTimes[4], const int attenuations[4],
                                 double residualTerm, double velocityTerm)
{
    TAG_LOC_RESULT r{};
    const int n = sensorsPerLocation_;
    double lowest = 0;
    for (int i = 0; i < n; ++i)
        lowest = std::min(lowest, relativeTimes[i]);
    for (int i = 0; i < n; ++i) {
        r.channel[i] = std::uint32_t(sensorChannels_.at(std::size_t(a.order[i])));
        r.index[i] = a.index[i];
        r.delay[i] = std::uint32_t(RoundToInt(relativeTimes[i] - lowest));
    }
    for (int i = 0; i < 4; ++i) {
        r.SetPair(r.atten, i, attenuations[i]);
        r.SetPair(r.sourceAmp, i, sourceAmps[i]);
    }
    r.x = point.x - settings_.OriginShiftXMm;
    r.y = point.y - settings_.OriginShiftYMm;
    // Only four-sensor locations fill this value; others leave it 0. With velocity search it is
    // the root of velocityTerm times 1000, so a term of 9 is stored as 3000; otherwise it is the
    // root of the residual.
    if (n == 4)
        r.third = settings_.VelocitySearch ? RoundToInt(std::sqrt(velocityTerm) * 1000)
                                           : RoundToInt(std::sqrt(residualTerm));
    r.valid = 1;
    AppendResult(r);
}

void CLocScheme::AddPackEvent(const std::vector<PackMember>& members, PlanePoint point, std::int32_t third,
                              const int sourceAmps[4], const int attenuations[4])
{
    TAG_LOC_RESULT r{};
    // A result has room for four hits, so only the first four members are kept and their order
    // decides which. The count goes along with the result so that PublishResults reads just the
    // places in use.
    const int n = int(std::min<std::size_t>(members.size(), 4));
    double lowest = 0;
    for (int i = 0; i < n; ++i)
        lowest = std::min(lowest, members[std::size_t(i)].time);
    for (int i = 0; i < n; ++i) {
        const PackMember& m = members[std::size_t(i)];
        r.channel[i] = std::uint32_t(sensorChannels_.at(std::size_t(m.sensor)));
        r.index[i] = m.index;
        r.delay[i] = std::uint32_t(RoundToInt(m.time - lowest));
    }
    for (int i = 0; i < 4; ++i) {
        r.SetPair(r.atten, i, attenuations[i]);
        r.SetPair(r.sourceAmp, i, sourceAmps[i]);
    }
    r.x = point.x - settings_.OriginShiftXMm;
    r.y = point.y - settings_.OriginShiftYMm;
    r.third = third;
    r.valid = 1;
    AppendResult(r, n);
}

// Gives one attenuation per pack member; amp and dist must be equally long and in the same order.
// The configured constant is the starting value and stays in place unless mode 1 or 2 replaces it.
std::vector<double> CLocScheme::PackAttenuations(const std::vector<double>& amp, const std::vector<double>& dist,
                                                 double toMetres) const
{
    const std::size_t n = amp.size();
    std::vector<double> att(n, settings_.AttenuationDbM);
    if (settings_.AttenuationMode == 1) {
        double S = 0, K = 0;
        for (std::size_t i = 0; i < n; ++i) {
            double others = 0;
            for (std::size_t j = 0; j < n; ++j)
                if (j != i) {
                    S += (dist[i] - dist[j]) * (dist[i] - dist[j]);
                    others += dist[j];
                }
            K += amp[i] * (others - double(n - 1) * dist[i]);
        }
        // The same line fit as in SourceAmplitudes, summed over pairs. Distances 0, 1, 2 with 80,
        // 70, 60 dB give S = 12 and K = 60, so 2 * 60 / 12 = 10. S is twice the divisor used
        // there, which is why its limit is 0.004 instead of 0.002.
        std::fill(att.begin(), att.end(), (S < 0.004 || K < 0) ? 0.0 : 2 * K / S);
    } else if (settings_.AttenuationMode == 2) {
        for (std::size_t i = 0; i < n; ++i)
            att[i] = settings_.AttenPoints.size() >= 2
                         ? InterpolateTable(settings_.AttenPoints.data(), int(settings_.AttenPointCount()),
                                            float(dist[i] * toMetres))
                         : 0.0;
    }
    return att;
}
