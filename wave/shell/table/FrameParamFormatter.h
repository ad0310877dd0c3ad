#pragma once

#include <cstdint>
#include <array>
#include <string>

#include "wave/files/TagOscFrameInfo.h"
#include "wave/shell/base/TagViewColumn.h"
#include "wave/shell/table/IParamRowSink.h"
#include "wave/shell/table/TagParamContext.h"

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// The columns of the frame table: their names and units, the value of each for a frame, and
// which of them a request emits. Results go to a names text, a values text and a list row.
class FrameParamFormatter {
public:
    static constexpr int kFixedColumns = 29;
    static constexpr int kPlainColumns = 19;
    static constexpr int kIntervalStats = 6;
    static constexpr int kDescriptors = kFixedColumns + kIntervalStats;             // 35
    static constexpr int kTableColumns = kFixedColumns + 7 * kIntervalStats;        // 71
    static constexpr std::uint32_t kAllColumns = 0xFFFFFFFFu;                       // −1
    static constexpr std::uint32_t kShownColumns = 0xFFFFFFFEu;                     // −2

    // columns: the 35 column descriptors (only the shown byte is read).
    FrameParamFormatter(const plat::StringTable& strings, plat::IUserPrompt* prompt,
                        const TAG_VIEW_COLUMN* columns);

    // 1 on success; 0 for a single column of 35 or more, or when nothing at all is given (then
    // a message box says so).
    int GetNameParam(std::uint32_t column, std::string* names, std::string* values,
                     const TAG_OSC_FRAME_INFO* record, IParamRowSink* list,
                     const TAG_PARAM_CONTEXT* context) const;

    static void AddParamText(const std::string& value, const std::string& name, bool written, int row,
                             int cell, int number, std::string* names, std::string* values,
                             IParamRowSink* list);

    // Whether a request (kAllColumns or kShownColumns) emits table cell `cell` (0 to 70).
    bool Emits(std::uint32_t request, int cell, const TAG_PARAM_CONTEXT& ctx) const;
    // The numbers a statistics document takes for one frame: the value of every cell the
    // request emits, NaN for the others and for cells that hold no number.
    void CellValues(std::uint32_t request, const TAG_OSC_FRAME_INFO& record, const TAG_PARAM_CONTEXT& ctx,
                    double* values) const;

    // Name and unit of descriptor j (0 to 34), without the Time column's start-time suffix.
    std::string ColumnName(int j) const;

private:
    std::string FixedValue(int j, const TAG_OSC_FRAME_INFO* record, const TAG_PARAM_CONTEXT& ctx,
                           bool forList) const;
    static std::string IntervalValue(int k, int q, const TAG_OSC_FRAME_INFO* record);
    std::string TimeSuffix(std::int32_t start) const;
    std::string Text(std::uint32_t id) const;

    const plat::StringTable& m_Strings;
    plat::IUserPrompt* m_pPrompt;
    const TAG_VIEW_COLUMN* m_pColumns;
};
