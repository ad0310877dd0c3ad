#pragma once

#include "common/TagEvDataOut.h"
#include "common/TagPreFilterData.h"

class IHitConversions;

// The kernel's side of the hardware pre-filter: the hits that the set-up rejects are dropped
// from the data file and/or from the storages and the alarm check.
class CPreFilter {
public:
    // What happens to one hit.
    struct Verdict {
        bool rejected = false;
        bool store = true; // keep it in the storages and check it for alarms
        bool write = true; // write it to the data file
    };

    CPreFilter();

    // Keeps a copy of the set-up (the caller's record may change or go away).
    void Set(const TAGPreFilterData& data) { data_ = data; }
    const TAGPreFilterData& Data() const { return data_; }

    Verdict Check(const TAG_EV_DATA_OUT& hit, const IHitConversions& conversions) const;
    // The combined result of the enabled conditions (1 with none enabled).
    bool Matches(const TAG_EV_DATA_OUT& hit, const IHitConversions& conversions) const;

private:
    TAGPreFilterData data_;
};
