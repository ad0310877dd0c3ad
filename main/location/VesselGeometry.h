#pragma once

// Geometry of the vessel surface model: a shell of radius 1 closed by covers that stand in
// for ellipsoidal heads. Lengths are in units of the vessel radius.

// Arc length of a quarter ellipse with semi-axes 1 and x, summed over n chords.
double QuarterEllipseLength(double x, long n);

double MaxOfThree(double a, double b, double c);
// The arc cosine and arc sine with their arguments held to [−1, 1].
double ClampedAcos(double v);
double ClampedAsin(double v);

// The angle θ in [0, π] with sin θ = a·θ, by bisection to the tolerance.
double SolveCapAngle(double a, double tolerance);

// The longitude from a great circle's closest approach to the pole (colatitude u) to where
// it reaches colatitude α.
double GreatCircleLongitude(double u, double alpha);

// Distance of two points at meridian distances a and b from the apex of a spherical cap
// (sphere radius rho, cap meridian length mc) continued beyond its rim by the developed shell.
double SphereCapDistance(double a, double b, double dphi, double rho, double mc);

// A cover of relative height c: the mean of the distances on the sphere through apex and
// rim and on the sphere of radius 1/c.
double CoverDistance(double p, double q, double dphi, double c);
void CoverBounds(double p, double q, double dphi, double c, double* lower, double* upper);

// Whether the shortest way between two shell points near a joint may cross the cover.
bool MayCrossCover(double p, double q, double dphi, double c);
