#pragma once

#include <cstdint>
#include <vector>

// Fits the decay of a burst's envelope with an exponential. The decay starts at the last
// sample where the envelope is above 90 % of its maximum so far; candidate ends are the
// envelope's local minima at least 80 samples later and the three quarter points of the
// rest of the frame. Each candidate's stretch is fitted by a straight line through ln F,
// and the candidate whose exponential best matches the whole decay wins.
class EnvelopeDecayFit {
public:
    struct Result {
        float theta = 0.0f;      // |slope| of the best fit, per sample
        float thetaMean = 0.0f;  // |mean slope| of the fits up to and including the best one
        float fitError = 0.0f;   // residual of the best fit relative to the decay's variance
    };

    // F holds the (smoothed) envelope of n samples; preTrigger is where the decay starts
    // when the envelope never rises.
    static Result Fit(const float* F, unsigned n, unsigned preTrigger);

private:
    static unsigned DecayStart(const float* F, unsigned n, unsigned preTrigger);
    static std::vector<unsigned> Candidates(const float* F, unsigned n, unsigned k0);
    struct Line {
        double a = 0.0;
        double b = 0.0;
        bool valid = false;
    };
    // Least-squares line through (j, ln F[k0 + j]) for j < length; samples where F is not
    // positive have no logarithm and are left out.
    static Line FitLine(const std::vector<double>& logs, unsigned k0, unsigned length);
};
