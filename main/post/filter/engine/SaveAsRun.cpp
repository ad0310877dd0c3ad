#include "main/post/filter/engine/SaveAsRun.h"

#include "common/RoundToInt.h"
#include "main/post/filter/engine/DataFileSource.h"
#include "main/post/filter/engine/FilteredOutput.h"
#include "main/post/filter/engine/FilterStrings.h"
#include "main/post/filter/engine/IFilterServices.h"
#include "main/post/filter/engine/RecordWalker.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/Utf.h"

#include <algorithm>
#include <string>

SaveAsRun::SaveAsRun(const DataFileSource& source, IFilterServices& services) : source_(source), services_(services)
{
}

FilterRunResult SaveAsRun::Run(const Request& request)
{
    FilterRunResult result;
    try {
        TAG_MEAS_HEADER header = source_.RawHeader();
        header.dataSource = MEAS_SOURCE_FILTERED;
        header.pulsesSum = 0;
        FilteredOutput output(source_, request.outData, request.outOsc, header, true);
        BinaryFile input(source_.Path(), BinaryFile::Mode::Read);
        RecordWalker walker(input, source_.FirstRecord());
        const std::uint64_t start = source_.FirstRecord();
        const std::uint64_t span = source_.FileLength() > start ? source_.FileLength() - start : 0;
        int shown = -1;
        RecordWalker::Record record;
        RecordWalker::Step step;
        std::uint64_t index = 0;
        std::uint64_t nextReport = start;
        while ((step = walker.Next(record)) == RecordWalker::Step::Record) {
            if (record.position >= nextReport && span != 0) {
                const int percent = RoundToInt(static_cast<double>(record.position - start) / span * 100.0);
                nextReport = start + static_cast<std::uint64_t>((percent + 0.5) / 100.0 * span);
                if (percent > shown && progress)
                    progress(percent);
                shown = std::max(shown, percent);
            }
            if (!record.known)
                continue;
            if (!RecordWalker::IsHit(record.kind)) {
                output.Append(record.kind, record.body, record.length);
                continue;
            }
            const TAG_EV_DATA_OUT hit = RecordWalker::WidenHit(record);
            const std::uint64_t i = index++;
            ++result.read;
            if (request.deleted && request.deleted(i)) {
                output.ClaimWave(hit, false);
                continue;
            }
            output.Append(RecordWalker::kHit, &hit, sizeof hit);
            ++result.written;
        }
        result.waves = output.Finish(result.written);
        if (step == RecordWalker::Step::Damaged) {
            services_.ErrMsg(plat::format(services_.Text(post_ids::DAMAGED_STREAM),
                                          plat::toUtf8(source_.Path().u16string()), std::to_string(walker.Position())));
            result.status = FilterRunResult::Status::Damaged;
            return result;
        }
        result.status = FilterRunResult::Status::Done;
        return result;
    } catch (const FileError& error) {
        services_.ShowFileError(plat::toUtf8(error.path().u16string()), error);
        result.status = FilterRunResult::Status::Failed;
        return result;
    }
}
