#pragma once

#include "common/ui/GdiCanvas.h"

#include <cstdint>
#include <vector>

class IGraphDrawObjects;
class IGraphViewKernel;
namespace plat {
class StringTable;
}

// The legend of a graph with one line per channel: a row per shown line with the channel's
// name and, where measured, its amplitude in dB and microvolts. On screen the rows are
// coloured boxes of one width at the top right, in print coloured text.
class CLineLegend {
public:
    static constexpr std::uint32_t kRowText = 20224;

    struct Context {
        const IGraphDrawObjects& objects;
        const IGraphViewKernel& kernel;
        const plat::StringTable& strings;
    };

    bool Add(std::int32_t channel, bool shown);
    // Out-of-range indexes throw std::out_of_range.
    int SetShown(int index, bool shown);
    int SetValues(int index, double microvolts, double decibels);
    void RemoveAll();
    int Count() const { return static_cast<int>(channels_.size()); }
    COLORREF ContrastColor(int index, const IGraphDrawObjects& objects) const;
    // Draws at the rectangle's top right (screen: in device units).
    void Draw(const GdiRect& rect, GdiCanvas& dc, bool print, const Context& context);
    GdiRect LastBox() const { return lastBox_; }

private:
    std::string RowText(int index, bool print, const Context& context) const;

    std::vector<std::int32_t> channels_;
    std::vector<std::int32_t> shown_;
    std::vector<double> microvolts_;
    std::vector<double> decibels_;
    GdiRect lastBox_;
};
