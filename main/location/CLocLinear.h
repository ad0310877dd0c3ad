#pragma once

#include "main/location/CLocScheme.h"

#include <string>

// Sensors along one line: a source between two neighbouring sensors is placed by the
// difference of the arrival times of one hit on each, d = (L − v·Δt) / 2 from the first.
class CLocLinear : public CLocScheme {
public:
    CLocLinear(ILocKernel& kernel, ILocGroupSink* sink);

    // The titles of the map, run-on and amplitude windows of group `number`.
    static std::string MapTitle(int number, const std::string& name);
    static std::string RunOnTitle(int number, const std::string& name);
    static std::string AmplitudeTitle(int number, const std::string& name);

protected:
    void ProcessPair(int index) override;
    LocMapLayout MapLayout() const override;
    int ComputeLocation(const LocAttempt& attempt) override;

private:
    void MatchHits(TAG_EV_DATA_OUT* outer, TAG_EV_DATA_OUT* inner, std::uint32_t outerCount,
                   std::uint32_t innerCount, int order, int pair);
    int PairLength(int pair) const { return PairDiff(pair + 1, pair).x; }
};
