/*
 * Runs one filter pass from file to file with no window. The source is opened, its waveforms are
 * bound unless the header says it has none, the run does the filtering, and summary lines go to
 * the output stream. The result is 0 only for a run that ended as Done.
 */
#include "main/post/filter/engine/FilterBatch.h"

#include "main/post/filter/engine/DataFileSource.h"
#include "main/post/filter/engine/FilterRun.h"
#include "main/post/filter/engine/FilterStrings.h"
#include "main/post/filter/engine/IFilterServices.h"
#include "platform/Format.h"
#include "platform/Utf.h"

#include <string>

namespace {

std::string PathText(const std::filesystem::path& path)
{
    // Goes through UTF-16 so that the text does not depend on the platform's narrow path encoding.
    return plat::toUtf8(path.u16string());
}

} // namespace

FilterBatch::FilterBatch(IFilterServices& services, const CFileHeaderChecker& checker)
    : services_(services), checker_(checker)
{
}

int FilterBatch::Run(const std::filesystem::path& source, const std::filesystem::path& outData,
                     const std::filesystem::path& outOsc, const TAG_FILTER_SET& set, std::ostream& out)
{
    DataFileSource file(services_, checker_);
    const DataFileSource::Result opened = file.Open(source, false);
    if (opened != DataFileSource::Result::Ok) {
        // Only a damaged image gets its message here; the other failed results just end with 1.
        if (opened == DataFileSource::Result::BadImage)
            services_.ErrMsg(plat::format(services_.Text(post_ids::DAMAGED_STREAM), PathText(source), "3960"));
        return 1;
    }
    // No question is asked: without its waveform file the source is filtered alone.
    if (file.MeasHeader().noOscData == 0)
        file.BindWavesAsking({});
    FilterRunRequest request;
    request.set = set;
    request.outData = outData;
    request.outOsc = outOsc;
    FilterRun run(file, services_);
    const FilterRunResult result = run.Run(request);
    if (result.status == FilterRunResult::Status::Failed)
        return 1;
    // A run that is neither Failed nor Done still prints its counts, although the last line then
    // returns 1 for it.
    out << plat::format(services_.Text(post_ids::BATCH_RESULT), PathText(source), std::to_string(result.read),
                        std::to_string(result.written), PathText(outData))
        << '\n';
    if (!outOsc.empty() && file.HasWaves())
        out << plat::format(services_.Text(post_ids::BATCH_WAVES), std::to_string(result.waves),
                            std::to_string(file.Waves().size()), PathText(outOsc))
            << '\n';
    return result.status == FilterRunResult::Status::Done ? 0 : 1;
}
