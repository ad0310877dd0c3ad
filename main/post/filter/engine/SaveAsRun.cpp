#include "main/post/filter/engine/SaveAsRun.h"


SaveAsRun::SaveAsRun(const DataFileSource& source, IFilterServices& services) : source_(source), services_(services)
{
}

FilterRunResult SaveAsRun::Run(const Request& request)
{
    // A run of a set that keeps every record it knows: only the deleted hits and their waves
    // stay out.
    FilterRunRequest run;
    run.outData = request.outData;
    run.outOsc = request.outOsc;
    run.deleted = request.deleted;
    run.keepUnclaimedWaves = true;
    FilterRun filter(source_, services_);
    filter.progress = progress;
    return filter.Run(run);
}
