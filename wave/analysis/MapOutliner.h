#pragma once

#include "wave/analysis/TfMapView.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Outlining of one file's wavelet map: marks the map's local maxima above a level, grows a
// connected region around the marked maximum nearest to a click, paints the region into
// the map and keeps the region's total, which reads as a level in dB and as a share of
// the whole map. The outline lives as long as the map it was made on: the owner releases
// it whenever the map changes.
class MapOutliner {
public:
    // Value painted into the map over an outlined region.
    static constexpr float kRegionValue = 10000.0f;

    // Makes the zeroed copy, mark and value buffers for a map of `rows` rows (the wavelet
    // line count) of `pitch` floats, and clears the outlined state.
    void Allocate(int rows, int pitch = TfMapView::kDefaultPitch);
    // Frees the buffers and clears the outlined state.
    void Release();
    bool IsAllocated() const { return m_rows > 0; }

    // Keeps a copy of the map (or first restores the map from the copy when it is already
    // outlined), marks the local maxima of the band (rows below bandRows, columns below
    // sampleCount) that reach thresholdMaxPercent of mapMax, sums the band, and derives the
    // dB factor from the frame's samples, sampling rate (kHz) and signal multiplier.
    void OutlineMap(TfMapView map, int sampleCount, int bandRows, double thresholdMaxPercent,
                    float mapMax, std::span<const std::int16_t> samples, double rateKHz,
                    double multiplier);

    // Grows the region around the marked maximum nearest to (row, column) down to
    // thresholdFillPercent of that maximum, paints it into the map and stores its total in
    // each of its cells. False when there is no marked maximum to grow from.
    bool OutlineRegion(TfMapView map, int sampleCount, int bandRows, double thresholdFillPercent,
                       int row, int column);

    // One growth step: adds the 3 x 3 neighbours of (row, column) whose value in the copy
    // reaches level to the region and marks the cell expanded. The planes are bandRows x
    // columns bytes.
    void GrowRegionCell(int row, int column, std::vector<std::uint8_t>& inRegion,
                        std::vector<std::uint8_t>& expanded, double level, TfMapView map,
                        int columns, int bandRows);

    // Switches outlining off: the marks go, no click grows a region any more, but the copy
    // and the region totals stay so that the clean command can still restore the map.
    void EndOutlining();

    // The clean command: the map as it was before outlining, and no region totals.
    void RestoreMap(TfMapView map);

    bool IsOutlined() const { return m_bOutlined; }
    // The copy holds the map as it was before outlining (until the buffers are released).
    bool HasCopy() const { return m_bHasCopy; }
    double OutlineTotal() const { return m_dOutlineTotal; }
    double OutlineScale() const { return m_dOutlineScale; }
    bool PeakMark(int row, int column) const;
    double OutlineValue(int row, int column) const;
    float CopyValue(int row, int column) const;

private:
    std::size_t Index(int row, int column) const;
    bool FindSeed(int columns, int bandRows, int row, int column, int& seedRow,
                  int& seedColumn) const;
    // The 3 x 3 neighbours of (row, column) that reach level and are not in the region yet
    // join it: painted into the map, marked, and their plane indexes appended to joined.
    void JoinNeighbours(int row, int column, std::vector<std::uint8_t>& inRegion, double level,
                        TfMapView map, int columns, int bandRows, std::vector<std::size_t>& joined);

    int m_rows = 0;
    int m_pitch = 0;
    std::vector<float> m_pOutlineCopy;
    std::vector<std::uint8_t> m_pPeakMarks;
    std::vector<double> m_pOutlineValues;
    double m_dOutlineTotal = 1.0;
    double m_dOutlineScale = 0.0;
    bool m_bOutlined = false;
    bool m_bHasCopy = false;
};
