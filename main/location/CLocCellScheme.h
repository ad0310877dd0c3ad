#pragma once

#include "main/location/CLocScheme.h"
#include "main/location/CellTimeFilter.h"

// What the surface schemes share: each cell's hit matching (the sensor with the fewest hits
// as reference, nested windows with persistent start indices), the loading of the cell's
// vectors, and the chain that turns time differences into an accepted event. A scheme adds
// its own test of the located point.
class CLocCellScheme : public CLocScheme {
public:
    using CLocScheme::CLocScheme;

    // Matches every cell by the straightforward scan of time stamps instead of the keyed
    // scan; both give the same events. A test tool, and a fallback the scheme uses itself
    // when a block's stamps are not plain ascending ones.
    void SetPlainMatching(bool plain) { plainMatching_ = plain; }
    // Refuses a triangle's hit sets whose time differences no point the cell accepts can
    // give, before solving them. Only for schemes whose cells accept the point within 1 mm
    // of the cell as placed; the located events are the same either way.
    void SetTimeFilter(bool on) { timeFiltering_ = on; }

protected:
    void ProcessPair(int cell) override;
    void BeginCells() override;
    void LoadTriangle(int* order, int cell, int reference) override;
    void LoadQuadrangle(int* order, int cell, int reference) override;
    int ComputeLocation(const LocAttempt& attempt) override;

    // Whether the located point (absolute, mm) counts for the cell; the scheme may move it.
    virtual bool AcceptPoint(PlanePoint& point, int cell) = 0;

private:
    struct HitList {
        TAG_EV_DATA_OUT* hits;
        std::uint32_t count;
        std::uint32_t channel;
    };
    static constexpr int kKeyedWindowUs = 900000;
    enum : std::uint8_t { kNotKeyed, kKeyed, kUnkeyed };

    // The hit matching of a triangle (size 3) or quadrangle (size 4); lists in reference
    // order.
    void MatchCellHits(const HitList* lists, int size, int reference, int cell);
    void MatchPlain(const HitList* lists, int size, const int* order, int cell);
    void MatchKeyed(const HitList* lists, int size, const int* order, int cell);
    void LevelRange(int level, std::int64_t& low, std::int64_t& high) const;
    bool KeyChannel(std::uint32_t channel);
    bool Attempt(const HitList* lists, int size, const std::uint32_t* pick, const std::int64_t* fromReference,
                 const int* order, int cell);
    bool Within(const TAG_EV_DATA_OUT& a, const TAG_EV_DATA_OUT& b, std::int64_t* d) const;
    void LoadCell(int* order, const std::int32_t* sensors, int size, int reference);
    // The time filter of the loaded triangle with this reference, or none.
    const CellTimeFilter* TriangleFilter(const int* order, int cell, int reference);
    bool RelativeCorners(const std::int32_t* sensors, int n, PlanePoint origin, PlanePoint* corners) const;

    bool plainMatching_ = false;
    bool timeFiltering_ = false;
    // Per triangle and reference position, built when first used.
    std::vector<CellTimeFilter> timeFilters_;
    const CellTimeFilter* timeFilter_ = nullptr; // while a cell's hits are matched
    // Per channel, for the current block: the hits' arrival keys and whether they qualify.
    std::vector<std::vector<std::int64_t>> keys_;
    std::vector<std::vector<std::uint8_t>> excluded_;
    std::vector<std::uint8_t> keyed_;
};
