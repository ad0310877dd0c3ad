#pragma once

#include "common/CMarkerTexts.h"

#include <cstdint>
#include <string>

class IMarkerHost;

// The time markers of the current measurement: marker n has text n (empty when it has none).
// Every insertion appends exactly one entry before it is filled, so numbers and entries
// always correspond.
class CMarkerList {
public:
    explicit CMarkerList(IMarkerHost& host);

    // The operator's marker: the time is taken before the text dialog opens.
    void OnInsertMarker();
    // A marker with a text from the program (calibration): only while the system runs.
    void InsertMarkerText(const std::string& textUtf8);
    // A marker the kernel found in a data file, or any marker: into the windows, an empty text.
    void AddTimeMarker(std::int32_t seconds);

    std::string GetMarkerText(std::size_t n) const;
    std::size_t Count() const { return texts_.size(); }
    void Clear() { texts_.clear(); }
    CMarkerTexts& Texts() { return texts_; }
    const CMarkerTexts& Texts() const { return texts_; }

    bool ShowTimeMarkers() const { return show_; }
    void ToggleShowTimeMarkers() { show_ = !show_; }

private:
    IMarkerHost& host_;
    CMarkerTexts texts_;
    bool show_ = true;
};
