#pragma once

#include "main/location/CLoc3DBase.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

// Locates sources in space inside a box of L × W × H mm from at least five hits per event:
// the hits of all sensors are merged in time order into events, and each event's source is
// the point of least squared arrival-time residual found by a simplex search.
class CLocVolume : public CLoc3DBase {
public:
    static constexpr int kMinHits = 5;
    static constexpr int kMaxIterations = 500;

    using CLoc3DBase::CLoc3DBase;

    static std::string ModelTitle(int number, const std::string& name);

    void CalculateAll() override;
    void ProcessData(std::uint32_t interval, int flush, int relocate) override;
    int LocateRecords(std::uint32_t, TAG_EV_DATA_OUT*) override { return 0; }
    bool Setup3DWindow() override;

    // The unrounded sources of the events located so far (a test and benchmark view).
    const std::vector<Point3>& Located() const { return located_; }
    double SimplexEdge() const { return edge_; }

    // One event's hits: sensor index and arrival in µs after any common origin. False when
    // the search fails or ends outside the box.
    bool Locate(const std::vector<int>& sensors, const std::vector<double>& arrivalsUs, Point3* solution);

private:
    using Vec = std::array<double, 3>;
    double Objective(const Vec& p) const;
    // The objective at the first point (at most three) in out[0] and, where the processor
    // evaluates several points in little more time than one, at the others after it: how
    // many were evaluated.
    std::size_t Objectives(std::initializer_list<const Vec*> points, double* out) const;
    // Each hit's travel time in ms from p.
    void TravelTimes(const Vec& p, double* out) const;
    bool InBox(const Vec& p, double margin) const
    {
        return p[0] >= -margin && p[0] <= settings_.LengthMm + margin && p[1] >= -margin &&
               p[1] <= settings_.WidthMm + margin && p[2] >= -margin && p[2] <= settings_.HeightMm + margin;
    }
    // A simplex search from `start`, whose objective value is `fStart`.
    bool Search(Vec start, double fStart, Vec* best);
    bool CloseEvent(int gate) override;
    bool CheckAmplitudeOrder3D(const Point3& p) const;
    void SourceAmplitudes3D(const Point3& p, std::vector<int>* amps, std::vector<int>* atten) const;
    bool AcceptPoint3D(const Point3& p);

    // The solver's per-hit view, ms and mm: the sensors' coordinates one axis after another,
    // for the vector form of TravelTimes (which may pad them beyond the hits).
    std::size_t hitCount_ = 0;
    std::vector<double> hitMs_;
    std::vector<double> hitX_, hitY_, hitZ_;
    // The residuals of the point being tried: the search tries hundreds a pack.
    mutable std::vector<double> residuals_;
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
