#include "main/location/CLocCellScheme.h"

#include "common/AeTimeCompare.h"
#include "common/RoundToInt.h"

#include <algorithm>
#include <utility>

void CLocCellScheme::ProcessPair(int cell)
{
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
        lists[i] = {hitBuffers_[c].data(), hitCounts_[c]};
        if (lists[i].count < lists[reference].count)
            reference = i;
    }
    // The reference swaps places with the first sensor.
    std::swap(lists[0], lists[reference]);
    if (quad)
        MatchQuadrangleHits(lists, reference + 1, cell);
    else
        MatchTriangleHits(lists, reference + 1, cell);
}

bool CLocCellScheme::Within(const TAG_EV_DATA_OUT& a, const TAG_EV_DATA_OUT& b, std::int64_t* d) const
{
    return AeTimeDiffWithin(a, b, settings_.TimeReference, std::uint32_t(timeWindowUs_), d) != 0;
}

void CLocCellScheme::MatchTriangleHits(const HitList lists[3], int reference, int cell)
{
    int order[4] = {};
    LoadTriangle(order, cell, reference);
    const HitList &R = lists[0], &S = lists[1], &T = lists[2];
    std::uint32_t jStart = 0, kStart = 0;
    for (std::uint32_t r = 0; r < R.count; ++r) {
        if (!Usable(R.hits[r]))
            continue;
        for (std::uint32_t j = jStart; j < S.count; ++j) {
            if (!Usable(S.hits[j]))
                continue;
            std::int64_t dtS = 0;
            if (!Within(R.hits[r], S.hits[j], &dtS)) {
                if (dtS < 0)
                    break;
                continue;
            }
            for (std::uint32_t k = kStart; k < T.count; ++k) {
                if (!Usable(T.hits[k]))
                    continue;
                std::int64_t dtT = 0, dST = 0;
                const bool rt = Within(R.hits[r], T.hits[k], &dtT);
                const bool st = Within(S.hits[j], T.hits[k], &dST);
                if (!rt) {
                    if (dtT < 0 || (!st && dST < 0))
                        break;
                    continue;
                }
                if (!st) {
                    if (dST < 0)
                        break;
                    continue;
                }
                LocAttempt a;
                a.dt[0] = double(dtS);
                a.dt[1] = double(dtT);
                a.hit[0] = &R.hits[r];
                a.hit[1] = &S.hits[j];
                a.hit[2] = &T.hits[k];
                a.index[0] = r;
                a.index[1] = j;
                a.index[2] = k;
                a.order = order;
                a.cell = cell;
                if (ComputeLocation(a)) {
                    jStart = j + 1;
                    kStart = k + 1;
                }
            }
        }
    }
}

void CLocCellScheme::MatchQuadrangleHits(const HitList lists[4], int reference, int cell)
{
    int order[4] = {};
    LoadQuadrangle(order, cell, reference);
    const HitList &R = lists[0], &S = lists[1], &T = lists[2], &U = lists[3];
    std::uint32_t jStart = 0, kStart = 0, lStart = 0;
    for (std::uint32_t r = 0; r < R.count; ++r) {
        if (!Usable(R.hits[r]))
            continue;
        for (std::uint32_t j = jStart; j < S.count; ++j) {
            if (!Usable(S.hits[j]))
                continue;
            std::int64_t dtS = 0;
            if (!Within(R.hits[r], S.hits[j], &dtS)) {
                if (dtS < 0)
                    break;
                continue;
            }
            for (std::uint32_t k = kStart; k < T.count; ++k) {
                if (!Usable(T.hits[k]))
                    continue;
                std::int64_t dtT = 0, dST = 0;
                const bool rt = Within(R.hits[r], T.hits[k], &dtT);
                const bool st = Within(S.hits[j], T.hits[k], &dST);
                if (!rt) {
                    if (dtT < 0 || (!st && dST < 0))
                        break;
                    continue;
                }
                if (!st) {
                    if (dST < 0)
                        break;
                    continue;
                }
                for (std::uint32_t l = lStart; l < U.count; ++l) {
                    if (!Usable(U.hits[l]))
                        continue;
                    std::int64_t dtU = 0, dSU = 0, dTU = 0;
                    const bool ru = Within(R.hits[r], U.hits[l], &dtU);
                    const bool su = Within(S.hits[j], U.hits[l], &dSU);
                    const bool tu = Within(T.hits[k], U.hits[l], &dTU);
                    if (ru && su && tu) {
                        LocAttempt a;
                        a.dt[0] = double(dtS);
                        a.dt[1] = double(dtT);
                        a.dt[2] = double(dtU);
                        a.hit[0] = &R.hits[r];
                        a.hit[1] = &S.hits[j];
                        a.hit[2] = &T.hits[k];
                        a.hit[3] = &U.hits[l];
                        a.index[0] = r;
                        a.index[1] = j;
                        a.index[2] = k;
                        a.index[3] = l;
                        a.order = order;
                        a.cell = cell;
                        if (ComputeLocation(a)) {
                            jStart = j + 1;
                            kStart = k + 1;
                            lStart = l + 1;
                        }
                        continue;
                    }
                    if ((!ru && dtU < 0) || (!su && dSU < 0) || (!tu && dTU < 0))
                        break;
                }
            }
        }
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
    if (!(quad ? solver_.SolveQuadrangle(t1, t2, t3) : solver_.SolveTriangle(t1, t2)))
        return 0;
    const double x = solver_.X, y = solver_.Y;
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
    const PlanePoint origin = SensorPoint(a.order[0]);
    PlanePoint point{RoundToInt(x) + origin.x, RoundToInt(y) + origin.y};
    if (!AcceptPoint(point, a.cell))
        return 0;
    const double relative[4] = {0, t1, t2, t3};
    AddLocatedEvent(a, point, amps, relative, attens, solver_.Residual, solver_.WorkVelocitySq);
    if (settings_.DeadTimeOn && !PackProcessing())
        BlockChannels(a.hit);
    return 1;
}
