#pragma once

#include <cstdint>
#include <vector>

// One sensor handed to the vessel model: the kind of its position and three lengths in mm
// (position along the vessel, arc round it, extent).
struct VesselSensorEntry {
    std::int32_t kind;
    double a;
    double b;
    double c;
};

// The geometry and search settings of one vessel.
struct VesselInput {
    std::int32_t firstCoverOn = 0;
    std::int32_t secondCoverOn = 0;
    double radiusMm = 0;
    double lengthMm = 0;
    double h1Mm = 0;
    double h2Mm = 0;
    double vFarMs = 0;
    double vNearMs = 0;
    std::vector<VesselSensorEntry> sensors;
    double cellSizeMm = 0;
    double largestAreaM2 = 0;
    std::int32_t silentLimit = -1; // −1: no silent-sensor test
};

// One hit of a pack: the sensor, its arrival after the pack's first hit (µs), and the
// distance from the located source written back (mm).
struct VesselHit {
    std::int32_t sensor;
    double time;
    double distance;
};

// A point of the developed surface in mm: along the meridian from the first apex, round
// the circumference in (−πR, πR].
struct VesselMapPoint {
    std::int32_t x;
    std::int32_t y;
};

// Locates a source on a cylindrical vessel with optional covers from one pack of hits by
// keeping every grid candidate whose travel-time bounds agree with all hits; the source is
// the mean of the kept candidates. Inside, lengths are in vessel radii.
class CVesselModel {
public:
    struct SurfacePoint {
        int zone = 0; // 0 shell, 1 first cover, 2 second cover
        double s1 = 0;
        double s2 = 0;
        double phi = 0;
        double extent = 0;
        double ringRadius = 0;
        double polarAngle = 0;
    };
    struct Ring {
        double position;
        double angle;
        double radius;
        double angularStep;
        std::int32_t points;
    };
    struct Cover {
        double meridian = 0;
        double capAngle = 0;
        double sphereRadius = 0;
        double capHeight = 0;
        std::vector<Ring> rings;
    };

    // False (and nothing to locate with) for a radius, length, cell size or velocity that
    // would divide by zero.
    bool Prepare(const VesselInput& input);
    // The number of kept candidates; 0 when nothing was located.
    int Locate(int n, VesselHit* hits);

    bool Prepared() const { return prepared_; }
    int KeptCount() const { return kept_; }
    VesselMapPoint ResultPoint() const { return resultPoint_; }
    const std::vector<VesselMapPoint>& KeptPoints() const { return keptPoints_; }
    std::size_t CandidateCap() const { return cap_; }
    std::size_t CandidateCount() const { return candidateCount_; }
    const Cover& FirstCover() const { return cover_[0]; }
    const Cover& SecondCover() const { return cover_[1]; }
    double TotalDevelopedLength() const { return S_; }
    const SurfacePoint& Sensor(int i) const { return sensors_.at(std::size_t(i)); }

    // In vessel radii.
    void DistanceBounds(const SurfacePoint& p, const SurfacePoint& q, double* lower, double* upper) const;
    double MeanDistance(const SurfacePoint& p, const SurfacePoint& q) const;
    VesselMapPoint MapPoint(const SurfacePoint& p) const;
    // Surface point of a position given in mm along the first end's meridian and round
    // the circumference (kind 0).
    SurfacePoint FromDeveloped(double s1Mm, double arcMm) const;

private:
    void BuildCover(Cover& cover, double h) const;
    SurfacePoint ConvertSensor(const VesselSensorEntry& e) const;
    void SetCoverAngles(SurfacePoint& p) const;
    int TestCandidate(const SurfacePoint& p, int n, const VesselHit* hits);
    bool Keep(const SurfacePoint& p, int n, const VesselHit* hits);
    static bool OppositeCovers(const SurfacePoint& p, const SurfacePoint& q);
    void UnitPosition(const SurfacePoint& p, double out[3]) const;
    SurfacePoint FromUnit(const double v[3]) const;

    bool prepared_ = false;
    bool on_[2] = {};
    double R_ = 1, invR_ = 1, L_ = 0, c_[2] = {};
    double wfar_ = 0, wnear_ = 0, g_ = 0, extent_ = 0;
    std::size_t cap_ = 0;
    std::size_t candidateCount_ = 0;
    int silentLimit_ = -1;
    Cover cover_[2];
    int rows_ = 0, rowPoints_ = 0;
    double rowStep_ = 0, angularStep_ = 0;
    double S_ = 0, Z_ = 0;
    std::vector<SurfacePoint> sensors_;
    std::vector<char> hitFlags_;

    int kept_ = 0;
    std::vector<VesselMapPoint> keptPoints_;
    double sum_[3] = {};
    SurfacePoint mean_;
    VesselMapPoint resultPoint_{};
};
