/*
 * Builds the texts of the results table from the results storages, the channel names and
 * thresholds of the kernel and the string table. The run mode and view, kept in the results,
 * together with the current tab decide which of three layouts applies: noise test, summary or
 * emitter-by-receiver pairs. Rows, Cols and Cells ask the same layout questions, so the grid size
 * and the filling agree. SetRunState must see a mode or view change before the results do, because
 * it files the current tab under the old state.
 */
#include "main/calibration/CalibrTable.h"

#include "main/calibration/CCalibrResults.h"
#include "main/calibration/CalibrCellText.h"
#include "main/calibration/ICalibrTableKernel.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kChanText = 20107;
constexpr std::uint32_t kQualText = 20108;
constexpr std::uint32_t kSumText = 20109;
constexpr std::uint32_t kMeanText = 20111;
constexpr std::uint32_t kNsigmaText = 20112;
constexpr std::uint32_t kStatisticNames = 20117; // Mean, Median, Var %
// Indexed by parameter: 0 to 6 are the parameters and 7 is Summary, so the names take 20120 to
// 20127.
constexpr std::uint32_t kParamNames = 20120;     // N ... RT, then Summary
constexpr std::uint32_t kStatisticsText = 20128;
constexpr std::uint32_t kNoiseTestText = 20129;
constexpr std::uint32_t kCalibrTestText = 20130;
constexpr std::uint32_t kAslText = 25400;
constexpr std::uint32_t kStdText = 25401;
constexpr int kSummaryTab = 0;
constexpr int kParamTabs = 7;
constexpr int kNoiseRows = 5;
constexpr int kSummaryRows = 8;

} // namespace

CalibrTable::CalibrTable(CCalibrResults& results, const ICalibrTableKernel& kernel, const plat::StringTable& strings)
    : results_(results), kernel_(kernel), strings_(strings)
{
}

// Index into saved_, or -1 for a mode whose tab is not remembered. The view matters only in mode
// 0.
int CalibrTable::Slot(std::uint32_t mode, std::uint32_t view)
{
    switch (mode) {
    case 0: return view == 1 ? 1 : 0;
    case 1: return 2;
    case 3: return 3;
    default: return -1;
    }
}

bool CalibrTable::SetRunState(std::uint32_t phase, std::uint32_t modeWord, std::uint32_t view, std::uint32_t compare)
{
    bool rebuild = false;
    // The two top bits of the word are not part of the mode: 0x80000001 is mode 1.
    const std::uint32_t mode = modeWord & 0x3FFFFFFFu;
    if (mode <= 3) {
        const std::uint32_t old = results_.Mode();
        if (mode != old) {
            // A mode without a slot is neither saved nor loaded, so leaving mode 1 on tab 4 for
            // mode 2 and coming back finds 4 in slot 2.
            if (const int slot = Slot(old, results_.View()); slot >= 0)
                saved_[std::size_t(slot)] = current_;
            if (const int slot = Slot(mode, results_.View()); slot >= 0)
                current_ = saved_[std::size_t(slot)];
        }
        // Compares the whole word, so a change of the top bits alone also asks for a rebuild.
        rebuild = modeWord != results_.ModeWord();
    }
    // When the mode changed as well, current_ already holds the tab of the new mode under the old
    // view. It goes back to that slot before the new view's tab is taken; in modes 1 and 3 both
    // views share a slot and the tab stays.
    if (view <= 1 && view != results_.View()) {
        const std::uint32_t m = mode <= 3 ? mode : results_.Mode();
        if (const int slot = Slot(m, results_.View()); slot >= 0)
            saved_[std::size_t(slot)] = current_;
        if (const int slot = Slot(m, view); slot >= 0)
            current_ = saved_[std::size_t(slot)];
        rebuild = true;
    }
    // Only now may the results change: the code above needs their old mode and view, while Tabs()
    // below needs the new mode.
    results_.SetRunState(phase, modeWord, view, compare);
    const int tabs = int(Tabs().size());
    if (current_ >= tabs)
        current_ = 0;
    return rebuild;
}

bool CalibrTable::SelectTab(int tab)
{
    if (tab < 0 || tab >= int(Tabs().size()))
        return false;
    current_ = tab;
    return true;
}

bool CalibrTable::SelectStatistic(int statistic)
{
    if (statistic < 0 || statistic > 2 || statistic == statistic_)
        return false;
    statistic_ = statistic;
    return true;
}

// Overwrites the operator's choice; returning to a tab with enabled buttons does not bring the
// earlier statistic back.
void CalibrTable::FollowTab()
{
    if (!StatisticsEnabled())
        statistic_ = CCalibrResults::Median;
}

std::vector<std::string> CalibrTable::Tabs() const
{
    const std::uint32_t mode = results_.Mode();
    if (mode == 0)
        return {strings_.get(kStatisticsText)};
    if (mode == 2)
        return {};
    // Summary goes first, which puts parameter p on tab p + 1; Param() relies on this shift.
    std::vector<std::string> tabs{strings_.get(kParamNames + kParamTabs)};
    for (int p = 0; p < kParamTabs; ++p)
        tabs.push_back(strings_.get(kParamNames + std::uint32_t(p)));
    return tabs;
}

bool CalibrTable::StatisticsEnabled() const
{
    const std::uint32_t mode = results_.Mode();
    // Tab 0 is the summary and tab 1 holds N, whose cells are counts and do not use the statistic.
    return (mode == 1 || mode == 3) && current_ >= 2;
}

int CalibrTable::SetOfView() const
{
    switch (results_.Mode()) {
    case 0: return results_.View() == 1 ? 0 : -1;
    case 1:
    case 3: return 1;
    default: return -1;
    }
}

bool CalibrTable::IsNoiseTest() const { return results_.Mode() == 0 && results_.View() == 0; }

bool CalibrTable::IsSummary() const
{
    const std::uint32_t mode = results_.Mode();
    return (mode == 1 || mode == 3) && current_ == kSummaryTab;
}

bool CalibrTable::IsPairTable() const
{
    const std::uint32_t mode = results_.Mode();
    return (mode == 0 && results_.View() == 1) || ((mode == 1 || mode == 3) && current_ >= 1);
}

// Tab 3 gives parameter 2. The summary tab would give -1 and is held at 0.
int CalibrTable::Param() const { return results_.Mode() == 0 ? 0 : std::max(current_ - 1, 0); }

// Member rows exist only in the pair table, which adds the header and a closing quality row: 4
// members make 6 rows.
int CalibrTable::Rows() const
{
    const int n = int(results_.MemberCount());
    if (IsNoiseTest())
        return kNoiseRows + 1;
    if (IsSummary())
        return kSummaryRows + 1;
    if (IsPairTable())
        return n + 2;
    return 1;
}

// Besides the label column, the noise test adds the mean and sigma columns and the summary adds
// the mean: 4 members make 7, 6 or, for pairs, 5 columns.
int CalibrTable::Cols() const
{
    const int n = int(results_.MemberCount());
    if (IsNoiseTest())
        return n + 3;
    if (IsSummary())
        return n + 2;
    if (IsPairTable())
        return n + 1;
    return 1;
}

// Takes a member's position in the run, not a channel number; the results translate it.
std::string CalibrTable::Name(std::uint32_t member) const { return kernel_.ChannelName(results_.ChannelOf(member)); }

std::string CalibrTable::ParamName(int index) const
{
    if (index < 0 || index > kParamTabs)
        return {};
    return strings_.get(kParamNames + std::uint32_t(index));
}

std::string CalibrTable::Caption() const
{
    const std::uint32_t mode = results_.Mode();
    if (mode == 0)
        return strings_.get(results_.View() == 0 ? kNoiseTestText : kCalibrTestText);
    if (mode == 2)
        return {};
    if (current_ == kSummaryTab)
        return strings_.get(kParamNames + kParamTabs);
    return strings_.get(kStatisticNames + std::uint32_t(statistic_)) + "( " + ParamName(Param()) + " ) : " +
           (mode == 1 ? "A" : "A<->B");
}

CalibrTable::Texts CalibrTable::Cells(bool print) const
{
    // Rows() and Cols() are at least 1, so the corner cell exists even in mode 2. Cells that no
    // fill writes stay empty.
    Texts t(static_cast<std::size_t>(Rows()), std::vector<std::string>(static_cast<std::size_t>(Cols())));
    t[0][0] = strings_.get(kChanText);
    if (IsNoiseTest())
        FillNoise(t);
    else if (IsSummary())
        FillSummary(t);
    else if (IsPairTable())
        FillPairs(t, print);
    return t;
}

void CalibrTable::FillNoise(Texts& t) const
{
    const std::uint32_t n = results_.MemberCount();
    const double scale = results_.Settings().qualityScale;
    // The quality label appears twice: row 2 rates the ASL of row 1, row 4 the STD of row 3.
    const std::uint32_t labels[kNoiseRows] = {kAslText, kQualText, kStdText, kQualText, kSumText};
    for (int row = 0; row < kNoiseRows; ++row)
        t[std::size_t(row + 1)][0] = strings_.get(labels[row]);
    for (std::uint32_t m = 0; m < n; ++m) {
        std::size_t c = m + 1;
        t[0][c] = Name(m);
        t[1][c] = CalibrCellText::Level(results_.Asl(m));
        t[2][c] = plat::format("%4.2f", scale * results_.AslQuality(m));
        t[3][c] = CalibrCellText::Level(results_.Std(m));
        t[4][c] = plat::format("%4.2f", scale * results_.StdQuality(m));
        t[5][c] = CalibrCellText::NoiseStatus(results_.NoiseStatus(m));
    }
    // The two summary columns show levels only: the mean over the channels and the largest
    // deviation in sigmas.
    auto positive = [](float v) { return v > 0 ? plat::format("%4.2f", double(v)) : std::string("..."); };
    const std::size_t mean = n + 1, sigma = n + 2;
    t[0][mean] = strings_.get(kMeanText);
    t[0][sigma] = strings_.get(kNsigmaText);
    t[1][mean] = positive(results_.MeansRow()[0]);
    t[3][mean] = positive(results_.MeansRow()[1]);
    t[1][sigma] = positive(results_.SigmaRow()[0]);
    t[3][sigma] = positive(results_.SigmaRow()[1]);
}

// One emitter-receiver cell. d is the emitter's own diagonal count and j the pair's count; a pair
// without hits stays empty whatever the statistic.
std::string CalibrTable::PairCell(int set, std::uint32_t e, std::uint32_t r) const
{
    const std::uint32_t d = results_.Count(set, e, e);
    const std::uint32_t j = results_.Count(set, e, r);
    if (j == 0)
        return {};
    const int p = Param();
    const bool diagonal = e == r;
    if (p == 0)
        return CalibrCellText::Count(j, d, diagonal, results_.Mode() == 0);
    float value = 0;
    // The variation is worked out here as a percentage of the mean: a stored value of 0.5 with a
    // mean of 4 shows 12.5. A mean of 0 gives 0 instead of a division by zero.
    if (statistic_ == CCalibrResults::Variation) {
        const float mean = results_.Value(set, p, CCalibrResults::Mean, e, r);
        value = mean == 0 ? 0.0f : results_.Value(set, p, 2, e, r) / mean * 100.0f;
    } else {
        value = results_.Value(set, p, statistic_, e, r);
    }
    const std::string text = CalibrCellText::Value(value, statistic_);
    return CalibrCellText::PairValue(text, value, statistic_, p, j, d, diagonal,
                                     results_.Value(set, 2, CCalibrResults::Mean, e, r),
                                     kernel_.ThresholdDb(results_.ChannelOf(r)));
}

std::string CalibrTable::ReceiverQuality(std::uint32_t r) const
{
    // The selection marks replace the quality only in the calibration test; in other modes the
    // number is shown whatever the state.
    if (results_.Mode() == 0) {
        const std::uint32_t state = results_.SelectionState(results_.ChannelOf(r));
        if (state == 1)
            return "-";
        if (state == 2)
            return "><";
    }
    return CalibrCellText::Quality(results_.PairQualityOf(r, Param(), statistic_), results_.Settings().qualityScale);
}

void CalibrTable::FillPairs(Texts& t, bool print) const
{
    const std::uint32_t n = results_.MemberCount();
    const int set = SetOfView();
    for (std::uint32_t m = 0; m < n; ++m) {
        t[0][m + 1] = "-> " + Name(m);
        t[m + 1][0] = Name(m) + " (!)->";
    }
    t[n + 1][0] = strings_.get(kQualText);
    // Names and labels are already in place, so a missing set leaves a table with headings and
    // empty cells.
    if (!results_.HasSet(set))
        return;
    for (std::uint32_t e = 0; e < n; ++e)
        for (std::uint32_t r = 0; r < n; ++r) {
            std::string cell = PairCell(set, e, r);
            // Rows are emitters and columns receivers, each shifted by one for the labels.
            t[e + 1][r + 1] = cell.empty() && print ? "--" : std::move(cell);
        }
    for (std::uint32_t r = 0; r < n; ++r)
        t[n + 1][r + 1] = ReceiverQuality(r);
}

void CalibrTable::FillSummary(Texts& t) const
{
    const std::uint32_t n = results_.MemberCount();
    const std::uint32_t scale = results_.Settings().qualityScale;
    const std::size_t meanCol = n + 1;
    t[0][meanCol] = strings_.get(kMeanText);
    for (int p = 0; p <= kParamTabs; ++p)
        t[std::size_t(p + 1)][0] = ParamName(p);
    for (std::uint32_t m = 0; m < n; ++m)
        t[0][m + 1] = Name(m);
    if (!results_.HasSet(1))
        return;
    for (int p = 0; p < kParamTabs; ++p) {
        // Qualities are asked for by channel, not by member position as in the pair table.
        for (std::uint32_t m = 0; m < n; ++m)
            t[std::size_t(p + 1)][m + 1] = CalibrCellText::Positive(results_.ParamQuality(p, results_.ChannelOf(m)), scale);
        t[std::size_t(p + 1)][meanCol] = CalibrCellText::Positive(results_.ParamMean(p), scale);
    }
    const std::size_t totalRow = kParamTabs + 1;
    // The corner mean covers only members with a positive total and no selection mark. With scale
    // 10, totals of 0.5 and 0.7 and a third member marked "-", it is (5 + 7) / 2 = 6.00.
    double sum = 0;
    int shown = 0;
    for (std::uint32_t m = 0; m < n; ++m) {
        const std::uint32_t channel = results_.ChannelOf(m);
        const std::uint32_t state = results_.SelectionState(channel);
        std::string& cell = t[totalRow][m + 1];
        if (state == 1) {
            cell = "-";
        } else if (state == 2) {
            cell = "><";
        } else {
            const float total = results_.TotalQuality(channel);
            cell = CalibrCellText::Positive(total, scale);
            if (total > 0)
                sum += double(scale) * total, ++shown;
        }
    }
    // With nothing counted the dots stand in, which also avoids dividing by zero.
    t[totalRow][meanCol] = shown > 0 ? plat::format("%4.2f", sum / shown) : std::string("...");
}
