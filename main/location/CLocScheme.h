#pragma once

#include "main/location/CLocCalc.h"
#include "main/location/CellSolver.h"
#include "main/location/TagLocResult.h"

#include "common/PlaneGeometry.h"

#include <array>
#include <cstdint>
#include <vector>

// One location attempt handed to a scheme's ComputeLocation. For cells: the differences
// reference − other of the second to fourth hit, the hits in reference order, their buffer
// indices, the cell's sensors in that order and the cell. For the linear scheme: dt[0] is
// the arrival at sensor i + 1 minus the arrival at sensor i, `pair` is i and `cell` holds
// the order code (1: hit A on sensor i, 2: on sensor i + 1).
struct LocAttempt {
    double dt[3] = {};
    TAG_EV_DATA_OUT* hit[4] = {};
    std::uint32_t index[4] = {};
    const int* order = nullptr;
    int cell = 0;
    int pair = 0;
};

// The base of the schemes that locate from sensor pairs or cells: the geometry tables, pair
// and pack processing of a block, the block's located events and their publication on the
// windows, alarms and areas, and the re-location of a caller's records.
class CLocScheme : public CLocCalc {
public:
    static constexpr std::int64_t kHoldBackUs = 500000;

    CLocScheme(ILocKernel& kernel, ILocGroupSink* sink);

    void CalculateAll() override;
    int UpdateMaxChan(std::uint32_t channels) override;
    void ProcessData(std::uint32_t interval, int flush, int relocate) override;
    void StartBlock(std::uint32_t interval, int flush) override;
    bool ContinueBlock(Deadline deadline) override;
    int LocateRecords(std::uint32_t count, TAG_EV_DATA_OUT* records) override;
    int SetupWindows(int resetMap, int resetAmp) override;

    int ResultCount() const { return int(results_.size()); }
    const TAG_LOC_RESULT& Result(int i) const { return results_.at(std::size_t(i)); }
    int SensorsPerLocation() const { return sensorsPerLocation_; }
    bool PackChannelAllowed(std::uint32_t channel) const
    {
        return channel < packChannelMask_.size() && packChannelMask_[channel] != 0;
    }
    const std::vector<std::uint64_t>& CellAreas() const { return cellAreas_; }

    virtual bool PointInCell(PlanePoint point, int cell) const;
    // Whether PointInCell tests the cells as placed (so a cell's box bounds what it holds);
    // schemes testing on other positions answer false.
    virtual bool CellBoxesDecide() const { return true; }
    bool NearCell(PlanePoint point, int cell) const;
    static std::uint64_t DoubledTriangleArea(PlanePoint p, PlanePoint q, PlanePoint r);

protected:
    // Belt mode is the sphere's and the cylinder's: the others build no belt model and
    // locate no pack in it.
    virtual void PrepareBeltModel() {}
    virtual int LocatePack(int, const std::uint32_t*, const std::uint32_t*, int) { return 0; }
    // A scheme whose pack search reads only the block's hits and its own set-up may search a
    // block's packs side by side: it answers true here, and its LocatePack is SearchPack (on
    // any thread, in the given worker's own space) followed by PublishPack (on the block's
    // thread, pack after pack in their order).
    virtual bool SearchesPacksApart() const { return false; }
    // Room for `packs` searches on the pool's workers.
    virtual void PrepareSearches(std::size_t, plat::WorkerPool&) {}
    virtual void SearchPack(std::size_t, std::size_t, const std::uint32_t*, const std::uint32_t*, int) {}
    virtual int PublishPack(std::size_t) { return 0; }
    virtual void ProcessPair(int index) = 0;
    virtual LocMapLayout MapLayout() const = 0;
    virtual bool SetupMapWindow(ILocGroupSink::Window window, int reset, int isAmplitude, int value);
    virtual bool Setup3DWindow() { return true; }
    virtual void LoadTriangle(int*, int, int) {}
    virtual void LoadQuadrangle(int*, int, int) {}
    virtual int ComputeLocation(const LocAttempt& attempt) = 0;
    virtual void ComputeSquares();
    // Called before the cells of a block are matched, once per block.
    virtual void BeginCells() {}

    // Shared by the schemes.
    double AmpDb(const TAG_EV_DATA_OUT& hit) const;
    bool CheckAmplitudeOrder(TAG_EV_DATA_OUT* const hits[4], double x, double y) const;
    void SourceAmplitudes(TAG_EV_DATA_OUT* const hits[4], double x, double y, int sourceAmps[4],
                          int attenuations[4]) const;
    bool CheckTravelTimes(double G, double t1, double t2, double t3) const;
    void BlockChannels(TAG_EV_DATA_OUT* const hits[4]);
    bool IsAfterBlock(const TAG_EV_DATA_OUT& hit) const;
    bool Usable(const TAG_EV_DATA_OUT& hit) const;
    void AddLocatedEvent(const LocAttempt& attempt, PlanePoint point, const int sourceAmps[4],
                         const double relativeTimes[4], const int attenuations[4],
                         double residualTerm, double velocityTerm);
    // A result with the number of its hits that publication marks (the scheme's cell size
    // unless given).
    void AppendResult(const TAG_LOC_RESULT& result, int hits = -1)
    {
        results_.push_back(result);
        resultHits_.push_back(hits < 0 ? sensorsPerLocation_ : hits);
    }
    // One member of a belt-mode pack: its sensor, hit, buffer index and arrival after the
    // pack's first hit (µs).
    struct PackMember {
        int sensor;
        TAG_EV_DATA_OUT* hit;
        std::uint32_t index;
        double time;
    };
    // Records a belt-mode event with as many of its members as the record holds.
    void AddPackEvent(const std::vector<PackMember>& members, PlanePoint point, std::int32_t third,
                      const int sourceAmps[4], const int attenuations[4]);
    // Belt-mode attenuations (dB/m) of a pack's members by `AttenuationMode`: the fixed value,
    // one value 2K/S fitted to all on the distances as given, or each from the table at the
    // distance times toMetres.
    std::vector<double> PackAttenuations(const std::vector<double>& amp, const std::vector<double>& dist,
                                         double toMetres) const;
    PlanePoint PairDiff(int j, int k) const { return pairDiffs_[std::size_t(j) * sensorPoints_.size() + k]; }
    PlanePoint SensorPoint(int i) const { return sensorPoints_.at(std::size_t(i)); }
    bool PackProcessing() const { return settings_.PackParams.processing != 0; }
    std::vector<PlanePoint> CellCorners(int cell) const;
    // A cell whose sensor positions lie outside the sensor list (a damaged configuration)
    // takes no part in location.
    bool CellValid(int cell) const { return cell >= 0 && std::size_t(cell) < cellValid_.size() && cellValid_[std::size_t(cell)]; }
    // Whether a valid cell, as placed, holds the point: its area equals the areas around it.
    bool CellHolds(PlanePoint point, int cell) const;
    struct CellShape {
        std::array<PlanePoint, 4> corners;
        int count = 0;
        // Corners' bounding box; boxed when no point outside it can hold as inside (a
        // triangle of non-zero area or a strictly convex quadrangle in corner order).
        PlanePoint low, high;
        bool boxed;
        // A boxed cell's turning sense (1 or −1), and whether its corners are small enough
        // for exact 64-bit side tests.
        int turn;
        bool sideTests;
    };
    static int TurningSense(const CellShape& shape);
    static CellShape MakeShape(const std::vector<PlanePoint>& corners);
    // Outside the box of a cell that can hold no point outside it.
    static bool OutsideBox(PlanePoint point, const CellShape& shape);
    static std::uint64_t AreaAround(PlanePoint point, const CellShape& shape);
    // Whether a cell of this shape and doubled area holds the point: its area equals the
    // areas around the point.
    static bool ShapeHolds(PlanePoint point, const CellShape& shape, std::uint64_t area);
    static bool FarFromConvexCell(PlanePoint point, const CellShape& shape);

    CellSolver solver_; // the current cell's vectors and the solvers' results
    int sensorsPerLocation_ = 2;

private:
    void ParsePackChannels(std::uint32_t channels);
    void CheckCells();
    void ReserveResults();
    void BeginBlock(std::uint32_t interval, int flush, int relocate);
    // The cells of a block in pair mode, from the next one on, until the deadline; true when
    // every cell was matched.
    bool MatchCells(Deadline deadline);
    void ProcessPackMode(int gate, int flush, int relocate);
    void EndOfBlock(int flush, int relocate, bool dropAll);
    std::vector<int> HoldBack(const std::vector<int>& current, std::int64_t horizon);
    int ClosePack(int distinct, int gate, int relocate);
    int SearchPackPairs();
    int SearchPackCells(int relocate);
    // Packs closed while the dead time is off wait here to be searched together: no later
    // pack's forming reads whether one was located.
    void QueuePack();
    void LocateQueuedPacks();
    int PackCellMatch(int cell, bool quad, const std::uint32_t* channels, const std::uint32_t* indices);
    // From the next unpublished result on; true when every result was published.
    bool PublishResults(Deadline deadline);
    void PublishLocation(int display, const TAG_LOC_RESULT& result, int count, TAG_EV_DATA_OUT* const hits[4],
                         const std::uint32_t values[4]);
    bool PassesFilter(std::int32_t x, std::int32_t y) const;
    void CountInAreas(const TAG_LOC_RESULT& result);

    std::vector<PlanePoint> sensorPoints_;
    std::vector<PlanePoint> pairDiffs_;
    std::vector<std::int32_t> packChannelMask_;
    std::vector<std::uint64_t> cellAreas_;
    std::vector<CellShape> cornerCache_;
    std::vector<bool> cellValid_;
    std::vector<TAG_LOC_RESULT> results_;
    std::vector<int> resultHits_;
    // Where the block in hand stands: what its steps still have to do, and how far they got.
    struct BlockSteps {
        enum class Step { Done, Locate, Publish, End };
        Step step = Step::Done;
        int gate = 0;
        int flush = 0;
        int relocate = 0;
        std::uint32_t next = 0; // the next cell to match, or result to publish
    };
    BlockSteps block_;
    std::vector<std::uint32_t> packChannels_;
    std::vector<std::uint32_t> packHits_;
    int packSize_ = 0;
    std::vector<std::int32_t> activeChannels_;
    bool queueingPacks_ = false;
    struct QueuedPack {
        std::size_t first;
        int count;
    };
    std::vector<QueuedPack> queuedPacks_;
    std::vector<std::uint32_t> queuedChannels_, queuedHits_;
};
