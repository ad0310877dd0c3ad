#pragma once

#include "main/graphs/CPlacementWnd.h"
#include "main/location/CZoneTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGridDlg;
class QTabBar;

namespace plat {
class StringTable;
}

// The statistics table of a zonal location group: one sheet per channel of the group, chosen
// with a row of tabs, counting the packs that the channel opened by the channels of their
// second (column) and third (row) hits. The location engine prepares, clears and feeds it;
// the frame shows the current sheet after each portion of data.
class CTableWnd final : public CPlacementWnd, public ILocTableSink {
    Q_OBJECT
public:
    // The name the operator knows a kernel channel by.
    using ChannelName = std::function<std::string(std::int32_t channel)>;

    CTableWnd(IGraphFrameServices& services, const plat::StringTable& strings, ChannelName name,
              QWidget* parent = nullptr);
    ~CTableWnd() override;

    bool Create(const std::string& title);

    // --- ILocTableSink ---
    bool PrepareStorages(std::uint32_t sensors, const std::vector<std::int32_t>& channels, bool diagonal) override;
    // A pack position outside the sheets counts nothing.
    void CountHit(const std::vector<int>& members) override { m_table.CountHit(members); }
    void FillChannelNames(int titles) override { Refresh(titles != 0); }
    bool RefreshChannels() override;

    // Writes the current sheet into the grid; with titles the row and column names too.
    void Refresh(bool titles);
    int CurrentSheet() const { return m_current; }
    void SelectSheet(int sheet);
    // The texts of the current sheet, [row][column], (sheets + 1) square: as the screen shows
    // them (last column "summary", last row "total") or as paper does (the other way round,
    // the corner naming the sheet's channel).
    std::vector<std::vector<std::string>> SheetTexts(bool print) const;

    const CZoneTable& Table() const { return m_table; }
    QTabBar& Tabs() const { return *m_tabs; }
    CGridDlg& GridDialog() const { return *m_grid; }

    bool Draw(QPainter& painter, const QRect& rect, bool print) override;

private:
    std::string NameOf(int sheet) const;
    void SetTabTexts();

    const plat::StringTable& m_strings;
    ChannelName m_name;
    CZoneTable m_table;
    std::vector<std::int32_t> m_channels;
    int m_current = 0;
    QTabBar* m_tabs = nullptr;
    CGridDlg* m_grid = nullptr;
};
