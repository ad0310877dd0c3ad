#pragma once

#include "main/location/CLoc3DBase.h"

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

// Locates sources in space inside a box of L × W × H mm from at least five hits per event:
// the hits of all sensors are merged in time order into events, and each event's source is
// the point of least squared arrival-time residual found by a simplex search.
class CLocVolume : public CLoc3DBase {
public:
    static constexpr int kMinHits = 5;
    static constexpr int kMaxIterations = 500;

    CLocVolume(ILocKernel& kernel, ILocGroupSink* sink);

    static std::string ModelTitle(int number, const std::string& name);

    void CalculateAll() override;
    void ProcessData(std::uint32_t interval, int flush, int relocate) override;
    // Volume location does not locate a caller's records: 0, the records untouched.
    int LocateRecords(std::uint32_t, TAG_EV_DATA_OUT*) override { return 0; }
    bool Setup3DWindow() override;

    // The unrounded sources of the events located so far (a test and benchmark view).
    const std::vector<Point3>& Located() const { return located_; }
    // The simplex's edge of the last event searched (a test view).
    double SimplexEdge() const { return edge_; }

    // One event's hits: sensor index and arrival in µs after any common origin. False when
    // the search fails or ends outside the box.
    bool Locate(std::span<const int> sensors, std::span<const double> arrivalsUs, Point3* solution);

private:
    using Vec = std::array<double, 3>;
    // What one search works on: its event's hits in ms and mm, the sensors' coordinates one
    // axis after another for the vector form of TravelTimes (which may pad them beyond the
    // hits), and the simplex's size. Every thread that locates has its own.
    struct Workspace {
        std::size_t hitCount = 0;
        std::vector<double> hitMs;
        std::vector<double> hitX, hitY, hitZ;
        // The residuals of the point being tried: the search tries hundreds an event.
        std::vector<double> residuals;
        double edge = 0;
    };
    // One closed event: each member's sensor, buffer index and arrival.
    struct EventHits {
        std::span<const int> sensors, hits;
        std::span<const double> arrivals;
    };
    // The search alone: reads only the group's geometry, so that several run at once.
    bool Solve(Workspace& w, std::span<const int> sensors, std::span<const double> arrivalsUs, Point3* solution) const;
    double Objective(Workspace& w, const Vec& p) const;
    // The objective at the first point (at most three) in out[0] and, where the processor
    // evaluates several points in little more time than one, at the others after it: how
    // many were evaluated.
    std::size_t Objectives(Workspace& w, std::initializer_list<const Vec*> points, double* out) const;
    // Each hit's travel time in ms from p.
    void TravelTimes(const Workspace& w, const Vec& p, double* out) const;
    bool InBox(const Vec& p, double margin) const
    {
        return p[0] >= -margin && p[0] <= settings_.LengthMm + margin && p[1] >= -margin &&
               p[1] <= settings_.WidthMm + margin && p[2] >= -margin && p[2] <= settings_.HeightMm + margin;
    }
    // A simplex search from `start`, whose objective value is `fStart`.
    bool Search(Workspace& w, Vec start, double fStart, Vec* best) const;
    bool CloseEvent(int gate) override;
    void DeferEvent(int gate) override;
    void FinishEvents() override;
    // Everything after the search, in the events' order: the checks, the areas, the hits'
    // marks, the alarms and the model.
    bool Accept(const EventHits& event, const Point3& p);
    bool CheckAmplitudeOrder3D(const EventHits& event, const Point3& p) const;
    void SourceAmplitudes3D(const EventHits& event, const Point3& p, std::vector<int>* amps, std::vector<int>* atten) const;
    bool AcceptPoint3D(const Point3& p);

    // One per worker index of the pool; the block's own thread is worker 0.
    std::vector<Workspace> workspaces_;
    // Events closed and not yet located, their members one after another.
    std::vector<std::size_t> pendingStart_;
    std::vector<int> pendingSensor_, pendingHit_;
    std::vector<double> pendingArrival_;
    // A pending event's search: its source, and the simplex's edge it began with.
    struct Outcome {
        bool found = false;
        Point3 point{};
        double edge = 0;
    };
    std::vector<Outcome> outcomes_;
    double velocityMs_ = 0; // mm per ms
    double edge_ = 0;
    double coordinateLimit_ = 10000;
    double differenceLimit_ = 10000;
    std::vector<Point3> located_;
    // An accepted event's working space, kept from one event to the next.
    mutable std::vector<double> distances_, amplitudes_, attenuations_;
    std::vector<int> sourceAmps_, attenTenths_;
    std::vector<std::uint16_t> spreadValues_;
    std::vector<TAG_EV_DATA_OUT*> eventHits_;
};
