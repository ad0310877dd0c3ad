#include "wave/analysis/MapOutliner.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

void MapOutliner::Allocate(int rows, int pitch)
{
    Release();
    if (rows <= 0 || pitch <= 0)
        return;
    m_rows = rows;
    m_pitch = pitch;
    const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(pitch);
    m_pOutlineCopy.assign(cells, 0.0f);
    m_pPeakMarks.assign(cells, 0);
    m_pOutlineValues.assign(cells, 0.0);
}

void MapOutliner::Release()
{
    m_rows = 0;
    m_pitch = 0;
    m_pOutlineCopy = {};
    m_pPeakMarks = {};
    m_pOutlineValues = {};
    m_bOutlined = false;
    m_bHasCopy = false;
}

void MapOutliner::EndOutlining()
{
    m_pPeakMarks = {};
    m_bOutlined = false;
}

std::size_t MapOutliner::Index(int row, int column) const
{
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_pitch) +
           static_cast<std::size_t>(column);
}

bool MapOutliner::PeakMark(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_pitch || m_pPeakMarks.empty())
        return false;
    return m_pPeakMarks[Index(row, column)] != 0;
}

double MapOutliner::OutlineValue(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_pitch)
        return 0.0;
    return m_pOutlineValues[Index(row, column)];
}

float MapOutliner::CopyValue(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_pitch)
        return 0.0f;
    return m_pOutlineCopy[Index(row, column)];
}

void MapOutliner::OutlineMap(TfMapView map, int sampleCount, int bandRows,
                             double thresholdMaxPercent, float mapMax,
                             std::span<const std::int16_t> samples, double rateKHz,
                             double multiplier)
{
    if (!IsAllocated() || !map.valid())
        return;
    const int rows = std::min(m_rows, map.rows);
    const int pitch = std::min(m_pitch, map.pitch);
    // The first outline keeps the map; outlining again starts from the map as it was, also
    // after outlining was switched off while regions were still painted into the map.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < pitch; ++c) {
            if (!m_bHasCopy)
                m_pOutlineCopy[Index(r, c)] = map.at(r, c);
            else
                map.at(r, c) = m_pOutlineCopy[Index(r, c)];
        }
    }
    m_bHasCopy = true;
    if (m_pPeakMarks.empty())
        m_pPeakMarks.assign(m_pOutlineCopy.size(), 0);

    const double threshold = thresholdMaxPercent * mapMax * 0.01;
    const int columns = std::clamp(sampleCount, 0, pitch);
    const int band = std::clamp(bandRows, 0, rows);
    m_dOutlineTotal = 0.0;
    m_dOutlineScale = 0.0;
    for (int r = 0; r < band; ++r) {
        for (int c = 0; c < columns; ++c) {
            const float v = map.at(r, c);
            m_dOutlineTotal += v;
            if (v < threshold)
                continue;
            bool peak = true;
            for (int rr = std::max(r - 1, 0); peak && rr <= std::min(r + 1, band - 1); ++rr) {
                for (int cc = std::max(c - 1, 0); cc <= std::min(c + 1, columns - 1); ++cc) {
                    if (v < map.at(rr, cc)) {
                        peak = false;
                        break;
                    }
                }
            }
            if (peak)
                m_pPeakMarks[Index(r, c)] = 1;
        }
    }

    // The frame's energy level in dB, shared out over the map: a region's total times this
    // factor is the region's level. A silent frame, an empty map or a missing rate has no
    // level, so the factor stays 0 rather than becoming infinite.
    double energy = 0.0;
    const std::size_t used = std::min(samples.size(), static_cast<std::size_t>(columns));
    for (std::size_t k = 0; k < used; ++k)
        energy += static_cast<double>(samples[k]) * samples[k];
    if (energy > 0.0 && rateKHz > 0.0 && m_dOutlineTotal != 0.0) {
        const double gain = multiplier > 0.0 ? 20.0 * std::log10(multiplier) : 0.0;
        const double scale =
            (10.0 * (std::log10(energy * 1000.0 / rateKHz) + 1.0) + gain) / m_dOutlineTotal;
        if (std::isfinite(scale))
            m_dOutlineScale = scale;
    }
    m_bOutlined = true;
}

bool MapOutliner::FindSeed(int columns, int bandRows, int row, int column, int& seedRow,
                           int& seedColumn) const
{
    // Strictly nearer wins, so of equally near marks the first in row-then-column order.
    double best = std::sqrt(static_cast<double>(columns) * columns +
                            static_cast<double>(m_rows) * m_rows);
    bool found = false;
    for (int r = 0; r < bandRows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (m_pPeakMarks[Index(r, c)] == 0)
                continue;
            const double dc = static_cast<double>(c) - column;
            const double dr = static_cast<double>(r) - row;
            const double distance = std::sqrt(dc * dc + dr * dr);
            if (distance < best) {
                best = distance;
                seedRow = r;
                seedColumn = c;
                found = true;
            }
        }
    }
    return found;
}

bool MapOutliner::OutlineRegion(TfMapView map, int sampleCount, int bandRows,
                                double thresholdFillPercent, int row, int column)
{
    // Regions grow only from the marks of a map that is outlined now.
    if (!IsAllocated() || !map.valid() || !m_bOutlined)
        return false;
    const int columns = std::clamp(sampleCount, 0, std::min(m_pitch, map.pitch));
    const int band = std::clamp(bandRows, 0, std::min(m_rows, map.rows));
    int seedRow = 0, seedColumn = 0;
    if (!FindSeed(columns, band, row, column, seedRow, seedColumn))
        return false;

    const double level = thresholdFillPercent * m_pOutlineCopy[Index(seedRow, seedColumn)] * 0.01;
    const std::size_t planeSize = static_cast<std::size_t>(band) * static_cast<std::size_t>(columns);
    std::vector<std::uint8_t> inRegion(planeSize, 0);
    const auto plane = [columns](int r, int c) {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(c);
    };
    // The seed belongs to the region whatever its value.
    inRegion[plane(seedRow, seedColumn)] = 1;
    map.at(seedRow, seedColumn) = kRegionValue;

    // The region grows in whole passes over the band in scan order, each cell expanded and
    // counted once: a cell that joins ahead of the pass is expanded in it, one that joins
    // behind waits for the next pass. Only the cells waiting are visited, in that same
    // order (so that the total is summed as the passes sum it): a pass over the whole band
    // per step to the left or up made a wide region take minutes.
    using Pass = std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>>;
    Pass pass;
    std::vector<std::size_t> behind;
    std::vector<std::size_t> joined;
    pass.push(plane(seedRow, seedColumn));
    double total = 0.0;
    while (!pass.empty()) {
        while (!pass.empty()) {
            const std::size_t p = pass.top();
            pass.pop();
            const int r = static_cast<int>(p / static_cast<std::size_t>(columns));
            const int c = static_cast<int>(p % static_cast<std::size_t>(columns));
            joined.clear();
            JoinNeighbours(r, c, inRegion, level, map, columns, band, joined);
            total += m_pOutlineCopy[Index(r, c)];
            for (const std::size_t q : joined) {
                if (q > p)
                    pass.push(q);
                else
                    behind.push_back(q);
            }
        }
        pass = Pass(std::greater<>(), std::move(behind));
        behind.clear();
    }
    for (int r = 0; r < band; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (inRegion[plane(r, c)] != 0)
                m_pOutlineValues[Index(r, c)] = total;
        }
    }
    return true;
}

void MapOutliner::JoinNeighbours(int row, int column, std::vector<std::uint8_t>& inRegion, double level,
                                 TfMapView map, int columns, int bandRows, std::vector<std::size_t>& joined)
{
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, bandRows - 1); ++r) {
        for (int c = std::max(column - 1, 0); c <= std::min(column + 1, columns - 1); ++c) {
            const std::size_t p = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                                  static_cast<std::size_t>(c);
            if (m_pOutlineCopy[Index(r, c)] >= level && inRegion[p] == 0) {
                map.at(r, c) = kRegionValue;
                inRegion[p] = 1;
                joined.push_back(p);
            }
        }
    }
}

void MapOutliner::GrowRegionCell(int row, int column, std::vector<std::uint8_t>& inRegion,
                                 std::vector<std::uint8_t>& expanded, double level,
                                 TfMapView map, int columns, int bandRows)
{
    const auto plane = [columns](int r, int c) {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(c);
    };
    // A public step: its arguments are checked against the buffers it touches.
    if (bandRows > std::min(m_rows, map.rows) || columns > std::min(m_pitch, map.pitch) ||
        row < 0 || row >= bandRows || column < 0 || column >= columns ||
        inRegion.size() < plane(bandRows - 1, columns - 1) + 1 || expanded.size() < inRegion.size())
        return;
    std::vector<std::size_t> joined;
    JoinNeighbours(row, column, inRegion, level, map, columns, bandRows, joined);
    expanded[plane(row, column)] = 1;
}

void MapOutliner::RestoreMap(TfMapView map)
{
    if (!IsAllocated() || !map.valid() || !m_bHasCopy)
        return;
    const int rows = std::min(m_rows, map.rows);
    const int pitch = std::min(m_pitch, map.pitch);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < pitch; ++c)
            map.at(r, c) = m_pOutlineCopy[Index(r, c)];
    }
    std::fill(m_pOutlineValues.begin(), m_pOutlineValues.end(), 0.0);
}
