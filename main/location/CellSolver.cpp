/*
 * Solves for the source position X, Y and the negative travel time G, from two or three arrival
 * differences. Two differences leave one unknown open, so SolveTriangle writes the position as a
 * line in G and closes it with a quadratic. Three differences fix all unknowns linearly in
 * Evaluate, and the mismatch between distance and travel time is left as a residual.
 * SolveQuadrangle tests that residual and, when allowed, moves the squared velocity until it fits.
 * Load the vectors and settings before solving, and read the results only after a return of 1.
 */
#include "main/location/CellSolver.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>


// Holds no velocity or time, so settings may change between solutions without a new call. Vectors
// must change through SetVector, which clears the flag; a direct write to vx or vy would leave the
// old values in use.
void CellSolver::PrepareTriangle()
{
    det_ = vx[0] * vy[1] - vy[0] * vx[1];
    lengthSq1_ = vx[0] * vx[0] + vy[0] * vy[0];
    lengthSq2_ = vx[1] * vx[1] + vy[1] * vy[1];
    triangleReady_ = true;
}

namespace {

// Two quotients in one instruction: the same correctly rounded results as two divisions,
// in the time of one (the solution waits on its divisions).
typedef double Pair __attribute__((vector_size(16)));

inline Pair Divide(double a, double b, double by) { return Pair{a, b} / Pair{by, by}; }

} // namespace

int CellSolver::SolveTriangle(double t1, double t2)
{
    if (!triangleReady_)
        PrepareTriangle();
    const double v2 = settings.velocitySq;
    const double x1 = vx[0], y1 = vy[0], x2 = vx[1], y2 = vy[1];
    e[0] = -t1 * v2;
    e[1] = -t2 * v2;
    const double det = det_;
    // The two vectors are parallel or one is zero, so the pair of equations has no single
    // solution.
    if (det == 0.0)
        return 0;
    const double u1 = (lengthSq1_ - v2 * t1 * t1) / 2;
    const double u2 = (lengthSq2_ - v2 * t2 * t2) / 2;
    // Solving both equations with G kept open gives X = x0 + b·G and Y = y0 + a·G; note that a
    // belongs to Y.
    const Pair origin = Divide(y2 * u1 - y1 * u2, x1 * u2 - x2 * u1, det);
    const Pair slope = Divide(x2 * e[0] - x1 * e[1], y1 * e[1] - y2 * e[0], det);
    const double x0 = origin[0], y0 = origin[1];
    const double a = slope[0], b = slope[1];
    // Putting that line into X² + Y² = v²·G² gives A·G² + 2F·G + x0² + y0² = 0. Q is its quarter
    // discriminant F² − A·(x0² + y0²), rearranged.
    const double A = a * a + b * b - v2;
    const double F = a * y0 + b * x0;
    const double cross = x0 * a - y0 * b;
    const double Q = v2 * (x0 * x0 + y0 * y0) - cross * cross;
    if (Q < 0 || A == 0.0)
        return 0;
    const double root = std::sqrt(Q);
    const Pair g = Divide(root - F, -F - root, A);
    const double g1 = g[0], g2 = g[1];
    // With vectors (100, 0) and (0, 100), v² = 1 and both times 0, the origin is (50, 50) and the
    // roots are ∓70.71; only −70.71 passes, giving X = Y = 50.
    auto possible = [&](double r) { return r < 0 && r - t1 < 0 && r - t2 < 0; };
    const bool ok1 = possible(g1), ok2 = possible(g2);
    if (!ok1 && !ok2)
        return 0;
    // Both possible: the shorter travel time, the second root on a tie.
    G = ok1 && ok2 ? (g1 > g2 ? g1 : g2) : (ok1 ? g1 : g2);
    // A third time of 0 adds no condition, as it repeats the test on G itself.
    if (!CheckTravelTimes(G, t1, t2, 0, settings.windowUs))
        return 0;
    X = x0 + b * G;
    Y = y0 + a * G;
    return 1;
}

namespace {

double Det3(const double r0[3], const double r1[3], const double r2[3])
{
    return r0[0] * (r1[1] * r2[2] - r1[2] * r2[1]) - r0[1] * (r1[0] * r2[2] - r1[2] * r2[0]) +
           r0[2] * (r1[0] * r2[1] - r1[1] * r2[0]);
}

} // namespace

int CellSolver::Evaluate(const double t[3], double v2)
{
    double u[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = -t[i] * v2;
        u[i] = (vx[i] * vx[i] + vy[i] * vy[i] - v2 * t[i] * t[i]) / 2;
    }
    double rows[3][3], rowsG[3][3], rowsX[3][3], rowsY[3][3];
    for (int i = 0; i < 3; ++i) {
        const double r[3] = {vx[i], vy[i], e[i]};
        std::copy(r, r + 3, rows[i]);
        const double g[3] = {vx[i], vy[i], u[i]};
        std::copy(g, g + 3, rowsG[i]);
        const double rx[3] = {u[i], vy[i], e[i]};
        std::copy(rx, rx + 3, rowsX[i]);
        const double ry[3] = {vx[i], u[i], e[i]};
        std::copy(ry, ry + 3, rowsY[i]);
    }
    const double D = Det3(rows[0], rows[1], rows[2]);
    // Besides badly placed sensors, three zero time differences also end here, because they make
    // the whole e column zero.
    if (D == 0.0)
        return -1;
    // Cramer's rule: each unknown is the determinant with its own column replaced by u, over D.
    G = Det3(rowsG[0], rowsG[1], rowsG[2]) / D;
    // During a velocity search a trial velocity may give impossible times without ending the
    // search, so the test waits for the accepted residual.
    if (settings.earlyTravelCheck && !settings.velocitySearch &&
        !CheckTravelTimes(G, t[0], t[1], t[2], settings.windowUs))
        return 0;
    X = Det3(rowsX[0], rowsX[1], rowsX[2]) / D;
    Y = Det3(rowsY[0], rowsY[1], rowsY[2]) / D;
    Residual = std::fabs(X * X + Y * Y - v2 * G * G);
    return 1;
}

// A singular quadrangle locates with its first three sensors at the group's velocity. What is
// recorded with the point (the residual and the velocity) must be that solution's own, not
// what an earlier evaluation left behind.
int CellSolver::solveFallbackTriangle(double t1, double t2)
{
    if (!SolveTriangle(t1, t2))
        return 0;
    WorkVelocitySq = settings.velocitySq;
    Residual = std::fabs(X * X + Y * Y - WorkVelocitySq * G * G);
    return 1;
}

int CellSolver::SolveQuadrangle(double t1, double t2, double t3)
{
    const double t[3] = {t1, t2, t3};
    double v2 = settings.velocitySq;
    double step = 0.001;
    double upper = settings.upperSq, lower = settings.lowerSq;
    double rMid = 0, rLow = 0;
    Phase phase = Phase::None;
    Rounds = 0;
    for (;;) {
        WorkVelocitySq = v2;
        const int evaluated = Evaluate(t, v2);
        // The third time takes no part in the fallback.
        if (evaluated < 0)
            return solveFallbackTriangle(t1, t2);
        if (evaluated == 0)
            return 0;
        if (!settings.residualCheck)
            return 1;
        // A probe beside the middle can be accepted too; WorkVelocitySq then holds the probe's
        // value.
        if (Residual <= settings.toleranceSq)
            return CheckTravelTimes(G, t1, t2, t3, settings.windowUs) ? 1 : 0;
        // A round takes three evaluations, so a search gives up at the latest after 101 rounds and
        // one more evaluation, the 304th.
        if (!settings.velocitySearch || Rounds > 100)
            return 0;
        switch (phase) {
        case Phase::None:
            rMid = Residual;
            v2 -= step;
            phase = Phase::Low;
            continue;
        case Phase::Low:
            rLow = Residual;
            v2 += 2 * step;
            phase = Phase::High;
            continue;
        case Phase::High: {
            const double rHigh = Residual;
            phase = Phase::None;
            // With bounds 9 and 25 and the middle at 16, residuals rising from 15.999 to 16.001
            // make 16 the upper bound, and the next middle is 12.5.
            v2 -= step; // back to the middle
            if (rHigh > rMid && rMid > rLow)
                upper = v2;
            else if (rHigh < rMid && rMid < rLow)
                lower = v2;
            else {
                // No clear direction, as around a minimum: the same middle is probed again more
                // closely.
                step /= 2;
                ++Rounds;
                continue;
            }
            // The residual falls one way: bisect the bracket, keeping the step inside it.
            v2 = (lower + upper) / 2;
            step = std::min({step, upper - v2, v2 - lower});
            ++Rounds;
            continue;
        }
        }
    }
}
