#pragma once

#include "main/location/CLocCellScheme.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A spherical vessel of diameter W. In cell modes the sphere is developed into gores
// between two pole sensors (sectorial) or into a cube net, cells are located on the
// development and shown mapped; in belt mode each pack is located on a latitude–longitude
// grid where one emission time fits every hit.
class CLocSphere : public CLocCellScheme {
public:
    CLocSphere(ILocKernel& kernel, ILocGroupSink* sink, std::int32_t orientation);

    static std::string MapTitle(int number, const std::string& name);

    // A sphere without diameter, or a sectorial one without belts, stays not ready.
    void CalculateAll() override;
    int SectorCount() const { return sectors_; }
    bool SphereRangeTest(PlanePoint point) const;
    PlanePoint MapSpherePoint(PlanePoint in) const;

    // How many cells' costs are summed side by side.
    static constexpr std::size_t kLanes = 8;

    // Belt mode: one grid cell is belt × 65536 + index.
    struct Item {
        int sensor;
        double time; // µs after the pack's first hit
        double distance;
    };
    std::uint32_t GridCellOf(double theta, double phi) const;
    int BeltCount() const { return int(belts_.size()); }

    // The belt-mode grid's flags (the cells of its widest belt times its belts) are bounded:
    // a search keeps one flag per cell, and the grid is walked whole when it is built. A
    // grid of more is never built; its group stays not ready.
    static constexpr std::uint64_t kMaxGridFlags = std::uint64_t{1} << 25;
    // Whether a belt-mode sphere of that diameter and smallest cell has a grid within the
    // bound; true when it has none to build (no diameter or no cell size).
    static bool GridWithinBound(std::int32_t widthMm, std::int32_t minCellSizeMm);

protected:
    LocMapLayout MapLayout() const override;
    bool Setup3DWindow() override;
    void PrepareBeltModel() override;
    int LocatePack(int relocate, const std::uint32_t* channels, const std::uint32_t* indices, int count) override;
    bool SearchesPacksApart() const override;
    void PrepareSearches(std::size_t packs, plat::WorkerPool& pool) override;
    void SearchPack(std::size_t pack, std::size_t worker, const std::uint32_t* channels, const std::uint32_t* indices,
                    int count) override;
    int PublishPack(std::size_t pack) override;
    bool AcceptPoint(PlanePoint& point, int cell) override;

private:
    struct Belt {
        double theta;
        int count;
        double step;
        double sinTheta, cosTheta;
    };
    struct Angles {
        double theta, phi;
        double sinTheta, cosTheta;
        // The sensor's extent with the 10 mm every sensor is allowed, as an angle.
        double margin;
    };
    // One thread's working space for a pack's search on the grid.
    struct GridSearch {
        // Per cell, whether this search has reached it, and the cells marked.
        std::vector<char> visited;
        std::vector<std::size_t> visitedList;
        std::vector<std::uint32_t> region, stack, neighbours, candidates;
        std::vector<std::pair<double, double>*> candidateWindows;
        std::vector<double> candidateCosts;
        // Per item, per cell costed at once: its window moved to the item's time.
        std::vector<double> opens, closes;
        // Windows for the lanes the cache does not hold.
        std::vector<std::pair<double, double>> uncached;
    };
    // A pack's members and what the search of its source found.
    struct PackFit {
        std::vector<Item> items;
        std::vector<std::uint32_t> memberChannel, memberIndex;
        bool found = false;
        // (longitude arc, latitude arc, region radius) in mm.
        std::int32_t out[3] = {};
        // The fitting cells, for the 3-D window.
        std::vector<std::uint32_t> region;
    };
    // The search of a pack's source: reads the hits and the grid, writes only `search` and `fit`.
    void FitPack(const std::uint32_t* channels, const std::uint32_t* indices, int count, GridSearch& search,
                 PackFit& fit) const;
    // The checks and the result of a pack whose source was found.
    int PublishFit(PackFit& fit);
    // A worker's space, its flags sized to the grid.
    GridSearch& SearchSpace(std::size_t worker);
    std::size_t FlagCount() const { return std::size_t(maxBeltCells_) * belts_.size(); }
    // Every window the cache holds, computed on the pool: searches side by side then only
    // read the cache.
    void CompleteWindowCache(plat::WorkerPool& pool);
    double GridCost(std::uint32_t cell, const std::vector<Item>& items, GridSearch& search) const;
    // GridCost(cell, items) == 0, found without summing every pair's gap.
    bool GridFits(std::uint32_t cell, const std::vector<Item>& items, GridSearch& search) const;
    // (longitude arc, latitude arc, region radius) in mm; false when no region fits. The
    // region's cells are left in search.region.
    bool LocateOnGrid(std::vector<Item>& items, std::int32_t out[3], GridSearch& search) const;
    void ComputeDevelopment();
    // The grid's belts 0 … m (the equator) as BuildGrid lays them out, from the cell's angle.
    static double HalfBelts(double cellAngle);
    static double BeltCells(double sinTheta, double cellAngle);
    void BuildGrid();
    // The cells next to `cell` into `out` (emptied first).
    void GridNeighbours(std::uint32_t cell, std::vector<std::uint32_t>& out) const;
    // Each sensor's arrival window at a cell, as (latest, earliest) µs after emission: null when
    // the cache is full. A cell's windows never change, yet the search costs the same cells
    // pack after pack, and their trigonometry was nearly all of belt mode's time.
    const std::pair<double, double>* CellWindows(std::uint32_t cell) const;
    std::size_t Sector(std::size_t belt, std::size_t index) const
    {
        return std::size_t((index * sectorScale_[belt]) >> 32);
    }
    // Where a cell's windows are kept, marked not computed when its sector is first reached:
    // null when the cache is full.
    std::pair<double, double>* StoredWindows(std::uint32_t cell) const
    {
        const std::size_t belt = cell >> 16, index = cell & 0xFFFF, sensors = sensorAngles_.size();
        const std::size_t sector = Sector(belt, index);
        const std::size_t slot = std::size_t(slotBase_[sector * belts_.size() + belt] + std::int64_t(index));
        if (sensors == 0 || (slot + 1) * sensors > windowCapacity_)
            return nullptr;
        if (!sectorFilled_[sector])
            MarkSector(sector);
        return static_cast<std::pair<double, double>*>(windowBlock_.get()) + slot * sensors;
    }
    void MarkSector(std::size_t sector) const;
    // A cell's stored windows, computed first if they are not yet.
    const std::pair<double, double>* Computed(std::uint32_t cell, std::pair<double, double>* windows) const
    {
        if (windows != nullptr && std::isnan(windows[0].first))
            ComputeWindows(cell, windows);
        return windows;
    }
    void ComputeWindows(std::uint32_t cell, std::pair<double, double>* windows) const;
    // Starts loading stored windows.
    void PrefetchWindows(const std::pair<double, double>* windows) const
    {
        if (windows == nullptr)
            return;
        const char* first = reinterpret_cast<const char*>(windows);
        const char* end = reinterpret_cast<const char*>(windows + sensorAngles_.size());
        for (const char* line = first; line < end; line += 64)
            __builtin_prefetch(line);
        __builtin_prefetch(end - 1);
    }
    std::pair<double, double> SensorWindow(std::uint32_t cell, const Angles& s) const;
    // The emission times (earliest, latest) an item allows at a cell, from its cached windows
    // when there are.
    std::pair<double, double> EmissionWindow(std::uint32_t cell, const std::pair<double, double>* cached, const Item& it) const
    {
        const auto [hi, lo] = cached != nullptr ? cached[it.sensor] : SensorWindow(cell, sensorAngles_[std::size_t(it.sensor)]);
        return {it.time - hi, it.time - lo};
    }
    // The costs of `count` (at most kLanes) cells, as GridCost gives them.
    void GridCosts(const std::uint32_t* cells, std::pair<double, double>* const* stored, std::size_t count,
                   const std::vector<Item>& items, double* costs, GridSearch& search) const;
    // Clears the cells marked visited by the last search.
    static void ClearVisited(GridSearch& search);
    static void MarkVisited(GridSearch& search, std::size_t flag)
    {
        search.visited[flag] = 1;
        search.visitedList.push_back(flag);
    }
    // The cell a downhill walk ends in, and its cost into `cost`.
    std::uint32_t FindStartCell(const std::vector<Item>& items, double& cost, GridSearch& search) const;
    double CellTheta(std::uint32_t cell) const { return belts_[cell >> 16].theta; }
    double CellPhi(std::uint32_t cell) const { return (cell & 0xFFFF) * belts_[cell >> 16].step; }
    std::size_t FlagIndex(std::uint32_t cell) const { return (cell >> 16) * std::size_t(maxBeltCells_) + (cell & 0xFFFF); }

    std::int32_t orientation_;
    double R_ = 0;
    double q_ = 0;
    int sectors_ = 0;
    double sectorWidth_ = 0, a_ = 0, b_ = 0;
    std::int32_t Lc_ = 0, h_ = 0, F_ = 0;
    // Belt mode
    double cellAngle_ = 0, wFar_ = 0, wNear_ = 0;
    std::vector<Angles> sensorAngles_;
    std::vector<Belt> belts_;
    int maxBeltCells_ = 0;
    // Per worker of the pool (the block's own thread first).
    std::vector<GridSearch> searches_;
    // Per pack of the batch in hand; the pack located alone uses its own.
    std::vector<PackFit> fits_;
    PackFit fit_;
    // Per cell, per sensor its window; a cell whose windows are not computed yet holds NaN in
    // its first. A grid too large for the cache keeps the sectors that fit.
    static constexpr std::size_t kMaxCachedWindows = std::size_t{4} << 20;
    struct FreeBlock {
        void operator()(void* block) const { std::free(block); }
    };
    std::unique_ptr<void, FreeBlock> windowBlock_;
    std::size_t windowCapacity_ = 0;
    static constexpr std::size_t kSectors = 64;
    // Per belt, what turns a cell's index into its sector: index × scale / 2³².
    std::vector<std::uint64_t> sectorScale_;
    // Per sector and belt, the slot of the belt's cell 0 as if the slice began there.
    std::vector<std::int64_t> slotBase_;
    // Per sector its first slot, and one past the last sector's.
    std::vector<std::size_t> sectorStart_;
    // Whether a sector's windows are marked not computed yet.
    mutable std::vector<char> sectorFilled_;
    // Whether every window the cache holds is computed.
    bool cacheComplete_ = false;
    // Windows for lanes without a cell.
    std::vector<std::pair<double, double>> neverMeet_;
};
