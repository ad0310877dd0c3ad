// Reading a recorded data file for post-processing: statistics over the whole file, single
// hits by position.
#include "kernel/data/LocationLoader.h"

#include "common/NoValue.h"
#include "kernel/data/CDataMan.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/data/IDataHardware.h"
#include "kernel/data/IDataKernel.h"
#include "kernel/data/LoadedRecord.h"
#include "platform/BinaryFile.h"

#include <cstring>
#include <mutex>
#include <new>

using namespace loaded_record;

// ---- D_UpdatePostWndMassiv ----

int LocationLoader::D_UpdatePostWndMassiv(BinaryFile* file, std::uint32_t coordFlags)
{
    // Each pass empties the counters, the statistics and the gain list first, so that reading a
    // file again does not add to the last pass. The gain list stays afterwards for
    // H_ReadDataOnPosition.
    return ctx_.Run(file, coordFlags, [&](Pass& pass) {
        pass.reader.Start(pass.file.position());
        ctx_.Kernel().ClearHitCounters();
        ctx_.ClearHitStatistics(dm_.ChannelCount());
        dm_.energy_.Clear();
        gainRecords_.clear();
        return ctx_.ReadToEnd(pass, [&](const Record& record) { postWndRecord(pass, record); }) ? 1 : 0;
    });
}

void LocationLoader::postWndRecord(Pass& pass, const Record& record)
{
    if (record.kind == KIND_EV_DATA_OLD || record.kind == KIND_EV_DATA) {
        const TAG_EV_DATA_OUT hit = HitOf(record);
        // A recorded channel beyond the present count reaches neither the kernel's counter nor the
        // statistics.
        if (hit.channel >= dm_.ChannelCount()) {
            ctx_.CountSkipped();
            return;
        }
        ctx_.Kernel().CountHit(hit.channel);
        ctx_.AddHitStatistics(hit, pass.coordFlags);
        return;
    }
    if (record.kind != KIND_CHAN_STATUS)
        return;
    const auto status = BodyAs<TAG_CHAN_STATUS_OUT>(record);
    if (status.statusType != 14)
        return;
    if (status.channel >= dm_.ChannelCount()) {
        ctx_.CountSkipped();
        return;
    }
    std::uint32_t value = 0;
    // When the hardware does not take the status, the low 16 bits of the record's first value
    // serve as the gain: 0x00030014 gives 20.
    if (!ctx_.Hardware().ApplyChannelStatus(status, &value))
        value = status.value[0] & 0xFFFF;
    try {
        // Appended in reading order, which gainBefore relies on when it stops at the first
        // position not below the hit's.
        gainRecords_.push_back({record.position, status.channel, static_cast<std::int32_t>(value)});
    } catch (const std::bad_alloc&) {
        // Hits read later then take the gain of an earlier record, or none.
    }
}

// ---- H_ReadDataOnPosition ----

int LocationLoader::H_ReadDataOnPosition(BinaryFile* file, TAG_EV_DATA_OUT* record)
{
    if (!file || !record)
        return 0;
    try {
        // Noted before the tag is read, so that the gain lookup compares with the record's start.
        const std::uint64_t position = file->position();
        std::uint32_t tag = 0;
        file->readExact(&tag, sizeof tag);
        const auto kind = static_cast<std::uint16_t>(tag & 0xFFFF);
        TAG_EV_DATA_OUT hit{};
        if (kind == KIND_EV_DATA) {
            file->readExact(&hit, sizeof hit);
        } else if (kind == KIND_EV_DATA_OLD) {
            file->readExact(&hit, RecordBodySize(KIND_EV_DATA_OLD));
            hit.z = NO_VALUE;
            hit.gain = 0;
        } else {
            return 0;
        }
        // A stored gain of 0 counts as none and is looked up as for the older kind; any other is
        // kept. The lock covers the lookup, not the file reads.
        if (kind != KIND_EV_DATA || hit.gain == 0) {
            std::lock_guard guard(dm_.lock_);
            hit.gain = gainBefore(hit.channel, position);
        }
        *record = hit;
        return 1;
    } catch (const FileError&) {
        return 0; // a record cut short by the end of the file, or unreadable
    }
}

std::int32_t LocationLoader::gainBefore(std::uint32_t channel, std::uint64_t position) const
{
    // The channel's last record before the hit wins: with gain 5 at 100 and 8 at 300, a hit at 200
    // or 300 gets 5, one at 400 gets 8 and one at 50 gets 0.
    std::int32_t gain = 0;
    for (const GainRecordPosition& record : gainRecords_) {
        if (record.position >= position)
            break;
        if (record.channel == channel)
            gain = record.gain;
    }
    return gain;
}
