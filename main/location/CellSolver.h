#pragma once

#include "common/RoundToInt.h"

#include <cmath>
#include <initializer_list>

// Finds a source in the plane of a sensor cell from arrival-time differences. The reference
// sensor is at the origin, the others at the cell vectors; t_i is the arrival at sensor i
// minus the arrival at the reference, in µs. With G = −τ (τ the travel time to the
// reference), each sensor gives x_i·x + y_i·y + e_i·G = u_i, e_i = −t_i·v²,
// u_i = (x_i² + y_i² − v²·t_i²) / 2.
class CellSolver {
public:
    struct Settings {
        double velocitySq = 0.0;   // (mm/µs)²
        double upperSq = 0.0;      // velocity bounds of the search, squared
        double lowerSq = 0.0;
        double toleranceSq = 0.0;  // accepted residual, mm²
        bool residualCheck = false;
        bool velocitySearch = false;
        int windowUs = 0;          // coincidence window W
        // The quadrangle's travel-time test right after each evaluation; off, only the
        // accepted residual is tested (the sphere's developments distort the times).
        bool earlyTravelCheck = true;
    };

    // Every travel time must be possible within the window: G ≤ 0, |G| ≤ W, and each other
    // sensor reached no earlier than the reference and within W (rounded half away).
    static bool CheckTravelTimes(double G, double t1, double t2, double t3, int windowUs)
    {
        if (G > 0 || RoundToInt(std::fabs(G)) > windowUs)
            return false;
        for (double t : {t1, t2, t3})
            if (G - t > 0 || RoundToInt(t - G) > windowUs)
                return false;
        return true;
    }

    void SetVector(int i, double x, double y)
    {
        vx[i] = x;
        vy[i] = y;
        triangleReady_ = false;
    }

    // Closed form for three sensors; 1 when a possible root was found.
    int SolveTriangle(double t1, double t2);
    // Linear system for four sensors, with the residual test and velocity search of the
    // settings; a singular system falls back to the triangle of the first two vectors.
    int SolveQuadrangle(double t1, double t2, double t3);

    Settings settings;
    double vx[3] = {}, vy[3] = {}; // cell vectors, mm
    double e[3] = {};              // e-terms of the last evaluation

    // Results of the last call.
    double X = 0.0, Y = 0.0, G = 0.0;
    double Residual = 0.0;
    double WorkVelocitySq = 0.0;
    int Rounds = 0;

private:
    enum class Phase { None, Low, High };
    int solveFallbackTriangle(double t1, double t2);
    // What the triangle solution takes from the vectors alone, computed once per cell
    // loading with the very operations the solution would use, so the results are the same.
    void PrepareTriangle();
    bool triangleReady_ = false;
    double det_ = 0.0, lengthSq1_ = 0.0, lengthSq2_ = 0.0;
    // One evaluation at the working velocity: 1 solved, 0 failed, −1 singular.
    int Evaluate(const double t[3], double v2);
};
