#pragma once

#include "main/calibration/CCalibrResults.h"
#include "main/calibration/CalibrTable.h"
#include "main/calibration/ICalibrView.h"
#include "main/graphs/CPlacementWnd.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGridDlg;
class ICalibrKernel;
class ICalibrTableKernel;
class QAbstractButton;
class QGroupBox;
class QFrame;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace plat {
class StringTable;
}

// The calibration run's results window: the storages the run files its packs and noise
// results into, and the table that shows them, with a tab per parameter, the statistic
// shown (mean, median or coefficient of variation) on radio buttons and the Refine command.
// The run creates it, prepares it, feeds it and sets its state from the calibration panel;
// the facet keeps its placement (the page record of a table window) in the .clb file.
class CCalibrWnd final : public CPlacementWnd, public ICalibrView {
    Q_OBJECT
public:
    // Control identifiers.
    static constexpr int IDC_TABS = 1;
    static constexpr int IDC_MEAN = 2;
    static constexpr int IDC_MEDIAN = 3;
    static constexpr int IDC_VARIATION = 4;
    static constexpr int IDC_DELETE = 5;
    static constexpr int IDC_REFINE = 6;
    static constexpr int IDC_SHOW = 7;

    CCalibrWnd(IGraphFrameServices& services, const plat::StringTable& strings, const ICalibrKernel& kernel,
               const ICalibrTableKernel& tableKernel, QWidget* parent = nullptr);
    ~CCalibrWnd() override;

    bool Create(const std::string& title);

    // --- what the run drives -------------------------------------------------------------
    // channelMap: one entry per channel of the system, -1 for a channel that is no member;
    // emitting: the channels selected for calibration. 1, or 0 when the storages could not be
    // allocated (then there are none).
    int PrepareStorages(std::uint32_t channels, const std::vector<std::int32_t>& channelMap,
                        const TAG_CLB_SETTINGS& settings, const std::vector<std::uint32_t>& emitting) override;
    int ResetView() override;
    // Out-of-range arguments leave their item as it is; returns the comparison flag given.
    std::uint32_t SetRunState(std::uint32_t phase, std::uint32_t modeWord, std::uint32_t view,
                              std::uint32_t compare) override;
    // 1 when the pack was taken; the table then shows it.
    int AddPack(TAG_EV_DATA_OUT* hits, std::uint32_t count, int set) override;
    std::uint32_t GetChannelPackState(std::uint32_t channel) const { return m_results.GetChannelPackState(channel); }
    std::string GetParamName(int index) const { return m_table.ParamName(index); }
    void DisableEditButtons();
    // The phase word and the comparison flag the panel set, and the pack counter, as the run
    // reads and writes them.
    std::uint32_t Phase() const { return m_results.Phase(); }
    std::uint32_t Compare() const { return m_results.Compare(); }
    std::uint32_t& PackCounter() { return m_results.packCounter; }
    CCalibrResults& Results() { return m_results; }
    const CalibrTable& Table() const { return m_table; }

    // The placement the facet keeps in the .clb file is the window's page record (the normal
    // rectangle and the show byte): CMyWnd::PageBlock and CMyWnd::PlacePages.

    // --- ICalibrView ---------------------------------------------------------------------
    std::string ChannelName(std::uint32_t channel) const override;
    void SetNoiseLevels(std::int32_t target, float asl, float std, std::int32_t seconds) override;
    void SetNoiseResult(std::int32_t channel, std::int32_t status, float aslQuality, float stdQuality) override;
    void SetExcluded(std::uint32_t channel, int on) override;
    void SetSuspended(std::uint32_t channel, int on) override;
    void ClearStatistics(int set) override;
    // Refills the cells; with rebuild the tabs, columns and row labels first.
    void FillTable(int rebuild) override;
    // Markers go to the time windows through the sink the run's owner gives.
    void InsertMarkerText(const std::string& text) override;
    void SetMarkerSink(std::function<void(const std::string&)> sink) { m_markers = std::move(sink); }
    // Where a failed allocation of the storages is reported: its label and the bytes asked for.
    std::function<void(const std::string& label, std::size_t bytes)> memFailed;

    // The table on a page or a printer: the window's title and the table's name, then the
    // table's cells in equal columns and rows with their lines.
    bool Draw(QPainter& painter, const QRect& rect, bool print) override;

    // The controls, for the operator's commands.
    QTabBar& Tabs() const { return *m_tabs; }
    CGridDlg& GridDialog() const { return *m_grid; }
    QAbstractButton* Button(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void BuildTabs();
    void BuildColumns();
    void OnStatistic(int statistic);
    void OnRefine();

    const ICalibrTableKernel& m_tableKernel;
    CCalibrResults m_results;
    CalibrTable m_table;
    std::function<void(const std::string&)> m_markers;
    QWidget* m_body = nullptr;
    QTabBar* m_tabs = nullptr;
    QFrame* m_panel = nullptr;
    QGroupBox* m_group = nullptr;
    QRadioButton* m_radio[3] = {};
    QPushButton* m_delete = nullptr;
    QPushButton* m_refine = nullptr;
    QPushButton* m_show = nullptr;
    CGridDlg* m_grid = nullptr;
    int m_tabHeight = 0;
    int m_baseWidth = 0;
};
