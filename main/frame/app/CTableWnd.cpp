/*
 * Counts the packs of a location group in a table and shows one sheet of it at a time in a grid
 * under a row of tabs. PrepareStorages sizes the table, the grid and the tabs together, and hits
 * are counted into that layout afterwards. Refresh and Draw both take their texts from SheetTexts,
 * which reads the table for the sheet in m_current. Sheets are positions in m_channels, not
 * channel numbers, so tabs, table and grid must follow that list together. Tab changes made by the
 * code here are signal-blocked, so they do not come back through SelectSheet.
 */
#include "main/frame/app/CTableWnd.h"

#include "common/RoundToInt.h"
#include "main/graphs/CGridCtrl.h"
#include "main/graphs/CGridDlg.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr std::uint32_t kChanText = 20423;
constexpr std::uint32_t kTotalText = 20424;
constexpr std::uint32_t kSummaryText = 20425;
constexpr std::uint32_t kSheetCornerText = 20426;
constexpr int kColumnWidth = 45;
constexpr int kTitleMargin = 12;

// A zero becomes an empty cell, so a sheet without packs shows blank sums instead of a row of
// noughts; 7 gives "7".
std::string CountText(std::uint32_t n)
{
    return n == 0 ? std::string() : std::to_string(n);
}

} // namespace

CTableWnd::CTableWnd(IGraphFrameServices& services, const plat::StringTable& strings, ChannelName name,
                     QWidget* parent)
    : CPlacementWnd(services, parent), m_strings(strings), m_name(std::move(name))
{
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(body);
    m_tabs->setExpanding(false);
    // The tabs are as high as a four-digit text and a half again.
    m_tabs->setFixedHeight(RoundToInt(QFontMetrics(m_tabs->font()).height() * 1.6));
    m_grid = new CGridDlg(strings, body);
    m_grid->Grid().SetHighLight(false);
    m_grid->Grid().setShowGrid(true);
    layout->addWidget(m_tabs);
    layout->addWidget(m_grid, 1);
    setWidget(body);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // QTabBar reports -1 when no tab is current, which names no sheet.
        if (index >= 0)
            SelectSheet(index);
    });
}

CTableWnd::~CTableWnd() = default;

bool CTableWnd::Create(const std::string& title)
{
    SetTableWindow(true);
    return CMyWnd::Create(title, 0);
}

// Without a name function a channel shows as its number counted from 1, so kernel channel 0 reads
// "1". A sheet outside the list has an empty name.
std::string CTableWnd::NameOf(int sheet) const
{
    if (sheet < 0 || std::size_t(sheet) >= m_channels.size())
        return {};
    return m_name ? m_name(m_channels[std::size_t(sheet)]) : std::to_string(m_channels[std::size_t(sheet)] + 1);
}

void CTableWnd::SetTabTexts()
{
    // QTabBar makes the first tab added to an empty bar current and signals it. Unblocked, that
    // would run SelectSheet and a full refresh while the tabs are still being built.
    const QSignalBlocker quiet(m_tabs);
    while (m_tabs->count() > int(m_channels.size()))
        m_tabs->removeTab(m_tabs->count() - 1);
    // Tabs already there are renamed rather than rebuilt, so a mere change of names leaves the
    // operator's tab current.
    for (int i = 0; i < int(m_channels.size()); ++i) {
        const QString text = QString::fromStdString(NameOf(i));
        if (i < m_tabs->count())
            m_tabs->setTabText(i, text);
        else
            m_tabs->addTab(text);
    }
}

bool CTableWnd::PrepareStorages(std::uint32_t sensors, const std::vector<std::int32_t>& channels, bool diagonal)
{
    // The shorter of the two counts wins: 4 sensors with 3 channels given make 3 sheets, and the
    // list is never read past its end.
    m_channels.assign(channels.begin(), channels.begin() + std::min<std::size_t>(sensors, channels.size()));
    m_table.PrepareStorages(std::uint32_t(m_channels.size()), m_channels, diagonal);
    const int n = int(m_channels.size());
    CGridCtrl& grid = m_grid->Grid();
    grid.SetRows(n);
    // With 3 channels the columns are 0 to 3: the titles, one for each of the two other channels,
    // and the sums.
    grid.SetCols(n + 1);
    for (int c = 0; c <= n; ++c)
        grid.SetColAlignment(c, CGridCtrl::LVCFMT_CENTER);
    SetTabTexts();
    // The sheet shown before may not exist in the new set, so the first one is taken. The tab
    // follows silently, because the refresh below fills the grid anyway.
    m_current = 0;
    {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(0);
    }
    Refresh(true);
    return true;
}

bool CTableWnd::RefreshChannels()
{
    m_table.RefreshChannels();
    SetTabTexts();
    // The titles are written again because they hold the channel names; the current sheet stays as
    // it was.
    Refresh(true);
    return true;
}

void CTableWnd::SelectSheet(int sheet)
{
    if (sheet < 0 || sheet >= int(m_channels.size()))
        return;
    m_current = sheet;
    // After a click the tab is already current. When the call comes from code the tab is moved
    // here, blocked, so that the sheet is not written twice.
    if (m_tabs->currentIndex() != sheet) {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(sheet);
    }
    Refresh(true);
}

std::vector<std::vector<std::string>> CTableWnd::SheetTexts(bool print) const
{
    const int n = int(m_channels.size());
    std::vector<std::vector<std::string>> t(std::size_t(n + 1), std::vector<std::string>(std::size_t(n + 1)));
    // With no channels the result is a single empty cell, and m_current is not used as a sheet.
    if (n == 0)
        return t;
    const int s = m_current;
    t[0][0] = print ? plat::format(m_strings.get(kSheetCornerText), NameOf(s).c_str()) : m_strings.get(kChanText);
    // The other channels in group order, the sheet's own left out.
    for (int p = 0, slot = 1; p < n; ++p)
        if (p != s) {
            // Slots close the gap left by the sheet's own channel: with 4 channels and sheet 1,
            // positions 0, 2 and 3 take slots 1, 2 and 3, and index 4 is left for the sums.
            t[0][std::size_t(slot)] = t[std::size_t(slot)][0] = NameOf(p);
            ++slot;
        }
    t[0][std::size_t(n)] = m_strings.get(print ? kTotalText : kSummaryText);
    t[std::size_t(n)][0] = m_strings.get(print ? kSummaryText : kTotalText);
    std::uint32_t all = 0;
    for (int a = 1; a < n; ++a) {
        // The table is asked by second hit, then third, but the texts are stored row first: slot 2
        // followed by slot 1 lands in row 1, column 2.
        for (int b = 1; b < n; ++b)
            t[std::size_t(b)][std::size_t(a)] = m_table.CellText(s, a, b);
        const std::uint32_t sum = m_table.SlotSum(s, a);
        t[std::size_t(n)][std::size_t(a)] = CountText(sum);
        all += sum;
    }
    t[std::size_t(n)][std::size_t(n)] = CountText(all);
    return t;
}

void CTableWnd::Refresh(bool titles)
{
    const auto texts = SheetTexts(false);
    CGridCtrl& grid = m_grid->Grid();
    const int n = int(m_channels.size());
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c) {
            const bool title = r == 0 || c == 0;
            // New counts change no title, so a refresh after data can skip row 0 and column 0.
            if (title && !titles)
                continue;
            // SetText takes no position; it writes to the cell chosen by the row and column set
            // just before it.
            grid.SetRow(r);
            grid.SetCol(c);
            grid.SetText(texts[std::size_t(r)][std::size_t(c)]);
        }
    if (!titles)
        return;
    // A column is never narrower than its title.
    const QFontMetrics metrics(grid.horizontalHeader()->font());
    // A title 60 pixels wide gives a column of 72, while one of 20 gives 45, since 32 is below the
    // minimum.
    for (int c = 0; c <= n; ++c)
        grid.setColumnWidth(c, std::max(kColumnWidth, metrics.horizontalAdvance(QString::fromStdString(
                                                          texts[0][std::size_t(c)])) + kTitleMargin));
}

bool CTableWnd::Draw(QPainter& painter, const QRect& rect, bool print)
{
    if (!rect.isValid())
        return false;
    painter.save();
    QRect r = rect.adjusted(0, 3, 0, 0);
    const QFontMetrics metrics(painter.font());
    painter.drawText(QRect(r.left(), r.top(), r.width(), metrics.height()), Qt::AlignHCenter | Qt::TextSingleLine,
                     windowTitle());
    r.setTop(r.top() + metrics.height());
    // Cell sizes are rounded, so the last cells can pass the edge: a width of 451 over 4 columns
    // gives 113 each, 452 together. The clip cuts that off, and the restore at the end lifts it
    // again.
    painter.setClipRect(r);
    const int n = int(m_channels.size());
    const int w = RoundToInt(double(r.width()) / (n + 1));
    const int h = RoundToInt(double(r.height()) / (n + 1));
    for (int k = 0; k <= n; ++k) {
        painter.drawLine(r.left() + k * w, r.top(), r.left() + k * w, r.bottom());
        painter.drawLine(r.left(), r.top() + k * h, r.right(), r.top() + k * h);
    }
    const auto texts = SheetTexts(print);
    for (int row = 0; row <= n; ++row)
        for (int col = 0; col <= n; ++col)
            painter.drawText(QRect(r.left() + col * w, r.top() + row * h, w, h), Qt::AlignCenter | Qt::TextSingleLine,
                             QString::fromStdString(texts[std::size_t(row)][std::size_t(col)]));
    painter.restore();
    return true;
}
