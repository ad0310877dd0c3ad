#pragma once

#include "kernel/data/CLoadContext.h"
#include "kernel/data/ReplayState.h"

#include <cstdint>
#include <vector>

class BinaryFile;
class CDataMan;
struct TAG_EV_DATA_OUT;

// Reads a recorded data file for post-processing rather than replay: the hit statistics over
// the whole file, and single hits at a position with the gain in force there.
class LocationLoader {
public:
    LocationLoader(CDataMan& dataMan, CLoadContext& context) : dm_(dataMan), ctx_(context) {}

    // The hit statistics over the file's hits, and the positions of its gain records.
    int D_UpdatePostWndMassiv(BinaryFile* file, std::uint32_t coordFlags);
    // One hit at the file's position, its gain taken from the file's gain records when the
    // record has none. 0 for another kind of record or a record cut short.
    int H_ReadDataOnPosition(BinaryFile* file, TAG_EV_DATA_OUT* record);

private:
    using Pass = CLoadContext::Pass;
    using Record = CDataFileLoader::Record;

    void postWndRecord(Pass& pass, const Record& record);
    std::int32_t gainBefore(std::uint32_t channel, std::uint64_t position) const;

    CDataMan& dm_;
    CLoadContext& ctx_;
    std::vector<GainRecordPosition> gainRecords_;
};
