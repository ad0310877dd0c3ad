#include "FuzzTargets.h"

#include "FuzzInputFile.h"
#include "QuietChecker.h"

#include "tests/main/post/FakeFilterServices.h"

#include "main/post/filter/engine/DataFileSource.h"
#include "main/post/filter/engine/FilterChannels.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "main/post/filter/engine/FilterRun.h"
#include "main/post/join/engine/JoinEngine.h"

#include <filesystem>

namespace fuzz {

namespace {

// A condition on a parameter from a lower bound up.
TAG_FILTER_COND From(std::int32_t key, double low)
{
    TAG_FILTER_COND cond{};
    cond.key = key;
    cond.enabled = 1;
    cond.low[0] = low;
    cond.bounds[0] = COND_LOW_BOUND;
    return cond;
}

// A set that deletes the strong hits and those another channel heard at the same time.
TAG_FILTER_SET DeleteStrongAndSynchronous()
{
    TAG_FILTER_SET set{};
    set.action = 1;
    set.cond[0] = From(filter_key::kAmplitudeAdc, 2000);
    set.syncOn = 1;
    set.syncJoin = 1;
    set.syncMaxDiff = 50;
    return set;
}

// A set that keeps only the hits of packs of a millisecond, and long hits.
TAG_FILTER_SET KeepPacksAndLongHits()
{
    TAG_FILTER_SET set{};
    set.cond[0] = From(filter_key::kDuration, 100);
    set.packOn = 1;
    set.packJoin = 1;
    set.pack.packDuration = 1000;
    set.pack.deadTime = 100;
    return set;
}

} // namespace

// The input as a recorded data file in post-processing: opened in the data-file view and its
// first page read, filtered by two sets, and joined with what the filter wrote.
int FilterJoin(const std::uint8_t* data, std::size_t size)
{
    const CFileHeaderChecker& checker = QuietChecker();
    const auto input = WriteInputFile("filter_join", data, size);
    FakeFilterServices services;
    services.pageSize = 16;
    DataFileSource source(services, checker);
    if (source.Open(input, true) != DataFileSource::Result::Ok)
        return 0;
    source.ScanPages();
    FilterChannels channels;
    channels.Assign(source.Tables(), source.EventGainInRecord(), source.MeasHeader().startTime);
    source.ReadPage(0, channels, [](const TAG_EV_DATA_OUT&, std::uint64_t) {});

    const auto filtered = ScratchPath("filter_join_filtered");
    const auto joined = ScratchPath("filter_join_joined");
    for (const TAG_FILTER_SET& set : {DeleteStrongAndSynchronous(), KeepPacksAndLongHits()}) {
        FilterRunRequest request;
        request.set = set;
        request.outData = filtered;
        FilterRun(source, services).Run(request);
    }
    JoinEngine::Request join;
    join.rows = {{input, {}}, {filtered, {}}};
    join.resultData = joined;
    JoinEngine(services, checker).Run(join);
    return 0;
}

} // namespace fuzz
