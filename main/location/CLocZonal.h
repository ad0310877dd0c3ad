#pragma once

#include "main/location/CLoc3DBase.h"
#include "main/location/ILocTableSink.h"

#include <string>

// Counts AE packs per zone instead of locating them: hits of different sensors within the
// bound region's travel time form a pack, which counts for the zone of its first sensor in
// the cell of its second and third. Members of accepted packs carry the pack's number.
class CLocZonal : public CLoc3DBase {
public:
    CLocZonal(ILocKernel& kernel, ILocGroupSink* sink, ILocTableSink* table);

    static std::string TableTitle(int number, const std::string& name);
    static std::string RunOnTitle(int number, const std::string& name);

    void CalculateAll() override;
    void ProcessData(std::uint32_t interval, int flush, int relocate) override;
    // Not supported: 0, the records untouched, so the data-file filters cannot locate with a
    // zonal group.
    int LocateRecords(std::uint32_t, TAG_EV_DATA_OUT*) override { return 0; }
    int SetupWindows(int resetMap, int resetAmp) override;
    // A zonal group has no 3-D model window: nothing to lay out, and its own SetupWindows
    // never asks.
    bool Setup3DWindow() override { return true; }

    // True when no member among the first ones of the minimum pack size is louder than the
    // one before it.
    bool CheckAmplitudeOrder(const std::vector<int>& sensors, const std::vector<int>& hits) const;
    // The pack size below which nothing counts; a stored size below 2 counts as 2.
    int MinimumPack() const;
    std::uint32_t NextEventNumber() const { return eventCounter_; }

protected:
    bool CloseEvent(int gate) override;
    void RefreshWindows() override
    {
        if (table_)
            table_->FillChannelNames(0);
    }

private:
    ILocTableSink* table_;
    std::uint32_t eventCounter_ = 1;
};
