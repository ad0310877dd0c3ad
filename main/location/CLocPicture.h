#pragma once

#include "main/location/CLocCalc.h"

#include <string>
#include <vector>

// Shows a group's sensors on a map (cell kind nonzero, planar sensors) or in a 3-D model
// (cell kind 0, spatial sensors) and is where other groups' areas are drawn and lit. It
// locates nothing.
class CLocPicture : public CLocCalc {
public:
    CLocPicture(ILocKernel& kernel, ILocGroupSink* sink, std::int32_t cellKind);

    static std::string Title(int number, const std::string& name);

    int UpdateMaxChan(std::uint32_t channels) override;
    // Clears the "counted this block" bits (0–3) of every area shown here; the lit bits
    // stay. The windows repaint when any was set.
    void ProcessData(std::uint32_t interval, int flush, int relocate) override;
    int LocateRecords(std::uint32_t, TAG_EV_DATA_OUT*) override { return 0; }
    int SetupWindows(int resetMap, int resetAmp) override;

    // Areas of other groups marked on this picture. The records stay the owning group's:
    // the manager drops every mark before it deletes or rebuilds groups.
    void AddMark(TAG_LOC_AREA* area);
    void RemoveMark(const TAG_LOC_AREA* area); // null removes all
    const std::vector<TAG_LOC_AREA*>& Marks() const { return marks_; }
    bool IsModel() const { return cellKind_ == 0; }

private:
    std::int32_t cellKind_;
    std::vector<TAG_LOC_AREA*> marks_;
};
