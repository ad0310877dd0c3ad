#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CCalibrResults;
class ICalibrTableKernel;

namespace plat {
class StringTable;
}

// The calibration results table without the window: its tabs, which tab each run mode and
// view last showed, the statistic shown, and every text of the table (header row and row
// labels included) for the screen and for a printed page. Mode 0 view 0 is the noise test,
// mode 0 view 1 the calibration test (statistics set 0), modes 1 and 3 the calibration
// (set 1) with a Summary tab and one tab per parameter. Mode 2 is not offered by the panel:
// it has no tabs and its table holds only the corner cell.
class CalibrTable {
public:
    using Texts = std::vector<std::vector<std::string>>; // [row][column], row 0 the header

    CalibrTable(CCalibrResults& results, const ICalibrTableKernel& kernel, const plat::StringTable& strings);

    // Passes the run state on to the results and moves between the tabs each mode (and in
    // mode 0 each view) last showed; true when the table must be built again.
    bool SetRunState(std::uint32_t phase, std::uint32_t modeWord, std::uint32_t view, std::uint32_t compare);
    // A tab the operator picked; false for an index the strip does not have.
    bool SelectTab(int tab);
    // The statistic the radio buttons chose (0 mean, 1 median, 2 coefficient of variation);
    // true when it changed.
    bool SelectStatistic(int statistic);
    // Before every fill: where the radio buttons are disabled the median is shown.
    void FollowTab();

    std::vector<std::string> Tabs() const;
    int CurrentTab() const { return current_; }
    int Statistic() const { return statistic_; }
    // The radio buttons choose only on the parameter tabs after N of modes 1 and 3.
    bool StatisticsEnabled() const;
    // The statistics set the view shows, -1 for none (noise test, mode 2).
    int SetOfView() const;
    bool IsPairTable() const;
    bool IsSummary() const;
    bool IsNoiseTest() const;
    // The parameter of a pair table (0 N to 6 RT).
    int Param() const;

    // Rows and columns with the header row and the row labels.
    int Rows() const;
    int Cols() const;
    // print: as a page shows them (an empty pair cell prints "--").
    Texts Cells(bool print) const;
    // The page heading after the window's title: the table's name.
    std::string Caption() const;
    // Parameter name 0 to 7 ("Summary" for 7), empty for any other index.
    std::string ParamName(int index) const;

private:
    static int Slot(std::uint32_t mode, std::uint32_t view);
    std::string Name(std::uint32_t member) const;
    void FillNoise(Texts& t) const;
    void FillPairs(Texts& t, bool print) const;
    void FillSummary(Texts& t) const;
    std::string PairCell(int set, std::uint32_t e, std::uint32_t r) const;
    std::string ReceiverQuality(std::uint32_t r) const;

    CCalibrResults& results_;
    const ICalibrTableKernel& kernel_;
    const plat::StringTable& strings_;
    int statistic_ = 1;
    int current_ = 0;
    // Tab last shown in mode 0 view 0, mode 0 view 1, mode 1, mode 3.
    std::array<int, 4> saved_{};
};
