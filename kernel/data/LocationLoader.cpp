// Reading a recorded data file for location and post-processing: hits and records in
// batches, statistics over the whole file, single hits by position.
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

namespace {
// D_LoadLocalData hands the location manager its hits and records in batches of this size.
constexpr std::uint32_t kLocalBatch = 1024;
} // namespace

// ---- D_LoadLocalData ----

int LocationLoader::D_LoadLocalData(BinaryFile* file, std::uint32_t coordFlags)
{
    return ctx_.Run(file, coordFlags, [&](Pass& pass) {
        pass.reader.Start(pass.file.position());
        dm_.callKernel([&] { dm_.kernel_->N_ReadyLoc(); });
        dm_.resetLoadBatch();
        dm_.energy_.Clear();
        const bool read = ctx_.ReadToEnd(pass, [&](const Record& record) {
            if (!localRecord(pass, record))
                ctx_.CountSkipped();
        });
        if (!read)
            return 0;
        dm_.callKernel([&] { dm_.kernel_->N_StopLoc(0); });
        if (dm_.kernel_->IsReplayHistory())
            dm_.Broadcast(HLIST_GRAPH, DATALOADED, 0);
        return 1;
    });
}

// One record into the hit storage or a loader array; a full batch goes to the location
// manager. False when the record names a channel that does not exist.
bool LocationLoader::localRecord(Pass& pass, const Record& record)
{
    std::uint32_t channel = 0;
    std::size_t batch = 0;
    switch (record.kind) {
    case KIND_EV_DATA_OLD:
    case KIND_EV_DATA: {
        const TAG_EV_DATA_OUT hit = HitOf(record);
        channel = hit.channel;
        if (channel >= dm_.ChannelCount())
            return false;
        dm_.StoreHit(LocatedCopy(hit, pass.coordFlags), static_cast<std::uint32_t>(record.position));
        dm_.energy_.Add(ctx_.EnergyValue(hit));
        std::uint32_t count = 0;
        dm_.hits_.Hits(channel, &count);
        batch = count;
        break;
    }
    case KIND_CHAN_STATUS: {
        batch = KeepForChannel(dm_.loaded_.status, record, dm_.ChannelCount());
        if (batch == 0)
            return false;
        std::uint32_t value = 0;
        if (dm_.loaded_.status.back().statusType == 14)
            ctx_.Hardware().ApplyChannelStatus(dm_.loaded_.status.back(), &value);
        break;
    }
    case KIND_COUNTERS:
        batch = KeepForChannel(dm_.loaded_.par, record, dm_.ChannelCount());
        if (batch == 0)
            return false;
        break;
    case KIND_EV_AVG:
        batch = KeepForChannel(dm_.loaded_.avg, record, dm_.ChannelCount());
        if (batch == 0)
            return false;
        break;
    case KIND_TIME_MARKER: {
        const auto marker = BodyAs<TAG_TIME_MARKER_OUT>(record);
        dm_.loaded_.markers.push_back(marker);
        const auto seconds = static_cast<std::int32_t>(marker.sec - dm_.settings_.StartTime().sec);
        dm_.callKernel([&] { ctx_.Kernel().N_SendMarker(seconds); });
        break;
    }
    case CDataFileLoader::KIND_PARAM_SAMPLE: {
        const auto sample = BodyAs<TAG_PARAM_SAMPLE>(record);
        if (sample.channel >= dm_.ChannelCount())
            return false;
        TAG_EXT_RECORD ext;
        std::memcpy(&ext, record.body, sizeof ext);
        dm_.loaded_.ext.push_back(ext);
        batch = dm_.loaded_.ext.size();
        break;
    }
    default:
        return true;
    }
    if (batch >= kLocalBatch) {
        dm_.callKernel([&] { dm_.kernel_->N_ReadyNew(0); });
        dm_.resetLoadBatch();
    }
    return true;
}

// ---- D_UpdatePostWndMassiv ----

int LocationLoader::D_UpdatePostWndMassiv(BinaryFile* file, std::uint32_t coordFlags)
{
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
    if (!ctx_.Hardware().ApplyChannelStatus(status, &value))
        value = status.value[0] & 0xFFFF;
    try {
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
    std::int32_t gain = 0;
    for (const GainRecordPosition& record : gainRecords_) {
        if (record.position >= position)
            break;
        if (record.channel == channel)
            gain = record.gain;
    }
    return gain;
}
