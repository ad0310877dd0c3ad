/*
 * Shows calibration results as a tabbed grid and paints the same table through a QPainter. A run
 * feeds it through PrepareStorages, AddPack and the setters, which store into m_results; m_table
 * turns those results into tabs, columns and cell texts, and FillTable copies them into the
 * widgets. Tabs and columns are rebuilt when the storages, the view, the run state or the tab
 * change; new hits or another statistic refresh the cells, and the columns if their count differs.
 * The noise, exclusion and clearing calls do not refresh the grid themselves, so their effect
 * shows at the next FillTable.
 */
#include "main/calibration/ui/CCalibrWnd.h"

#include "common/RoundToInt.h"
#include "main/calibration/ICalibrTableKernel.h"
#include "main/graphs/CGridCtrl.h"
#include "main/graphs/CGridDlg.h"
#include "platform/StringTable.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <algorithm>

namespace {

constexpr std::uint32_t kGroupText = 20113;
constexpr std::uint32_t kDeleteText = 20114;
constexpr std::uint32_t kRefineText = 20115;
constexpr std::uint32_t kShowText = 20116;
constexpr std::uint32_t kStatisticNames = 20117; // Mean, Median, Var %

// Layout of the left panel, in pixels.
constexpr int kPanelWidth = 95;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 21;
constexpr int kRadioWidth = 65;

constexpr int kCellMargin = 14;

QString Text(const plat::StringTable& strings, std::uint32_t id) { return QString::fromStdString(strings.get(id)); }

// Tabs of one width, ten digits of the strip's font and the style's margins.
class FixedTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // Takes the wider of the style's own hint and ten digits, so short names still give equal tabs
    // and a longer name keeps the room it needs.
    QSize tabSizeHint(int index) const override
    {
        const QSize natural = QTabBar::tabSizeHint(index);
        const int digits = fontMetrics().horizontalAdvance(QStringLiteral("0000000000"));
        return {std::max(natural.width(), digits), natural.height()};
    }
};

} // namespace

CCalibrWnd::CCalibrWnd(IGraphFrameServices& services, const plat::StringTable& strings, const ICalibrKernel& kernel,
                       const ICalibrTableKernel& tableKernel, QWidget* parent)
    : CPlacementWnd(services, parent)
    , m_tableKernel(tableKernel)
    , m_results(kernel)
    , m_table(m_results, tableKernel, strings)
{
    m_body = new QWidget(this);
    // The filter reports the body's resizes, since the child widgets are placed by hand in Layout
    // and not by a Qt layout.
    m_body->installEventFilter(this);
    setWidget(m_body);

    m_panel = new QFrame(m_body);
    m_panel->setFrameShape(QFrame::StyledPanel);
    // The panel is only a backdrop. The buttons are children of m_body, so disabling the panel
    // does not disable them.
    m_panel->setEnabled(false);
    m_grid = new CGridDlg(strings, m_body);
    m_grid->Grid().SetHighLight(false);
    m_grid->Grid().setShowGrid(true);
    // Twice the width the grid gives a column while it has none.
    m_baseWidth = 2 * m_grid->Grid().GetColWidth(0);

    m_group = new QGroupBox(Text(strings, kGroupText), m_body);
    const int ids[3] = {IDC_MEAN, IDC_MEDIAN, IDC_VARIATION};
    for (int s = 0; s < 3; ++s) {
        // The three buttons share m_body as parent, so Qt treats them as one exclusive set;
        // m_group is not their parent and only draws the frame.
        m_radio[s] = new QRadioButton(Text(strings, kStatisticNames + std::uint32_t(s)), m_body);
        m_radio[s]->setObjectName(QString::number(ids[s]));
        connect(m_radio[s], &QRadioButton::clicked, this, [this, s] { OnStatistic(s); });
    }
    m_radio[1]->setChecked(true);
    m_delete = new QPushButton(Text(strings, kDeleteText), m_body);
    m_refine = new QPushButton(Text(strings, kRefineText), m_body);
    m_refine->setCheckable(true);
    m_show = new QPushButton(Text(strings, kShowText), m_body);
    connect(m_refine, &QPushButton::clicked, this, [this] { OnRefine(); });

    m_tabs = new FixedTabBar(m_body);
    m_tabs->setExpanding(false);
    // The strip a digit's height and a half again, or what the style needs for its tabs.
    const QFontMetrics metrics(m_tabs->font());
    m_tabHeight = std::max(RoundToInt(metrics.height() * 1.6), m_tabs->sizeHint().height());
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_table.SelectTab(index))
            FillTable(1);
    });
    resize(640, 360);
}

CCalibrWnd::~CCalibrWnd() = default;

bool CCalibrWnd::Create(const std::string& title)
{
    if (!CMyWnd::Create(title, 0))
        return false;
    FillTable(1);
    Layout();
    StoreCurrentPage();
    return true;
}

QAbstractButton* CCalibrWnd::Button(int id) const
{
    switch (id) {
    case IDC_MEAN:
    case IDC_MEDIAN:
    // Relies on IDC_MEAN, IDC_MEDIAN and IDC_VARIATION being consecutive numbers in that order,
    // matching the indexes of m_radio.
    case IDC_VARIATION: return m_radio[id - IDC_MEAN];
    case IDC_DELETE: return m_delete;
    case IDC_REFINE: return m_refine;
    case IDC_SHOW: return m_show;
    default: return nullptr;
    }
}

bool CCalibrWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        Layout();
    return CPlacementWnd::eventFilter(watched, event);
}

void CCalibrWnd::Layout()
{
    const int w = m_body->width(), h = m_body->height(), t = m_tabHeight;
    m_tabs->setGeometry(0, 0, w, t);
    m_panel->setGeometry(0, t, kPanelWidth, std::max(h - t, 0));
    m_grid->setGeometry(kPanelWidth, t, std::max(w - kPanelWidth, 0), std::max(h - t, 0));
    m_group->setGeometry(5, t + 4, 85, 100);
    // The buttons start 25 pixels apart: the last one runs from t + 75 to t + 96, inside the group
    // box, which reaches t + 104.
    for (int s = 0; s < 3; ++s)
        m_radio[s]->setGeometry(15, t + 25 + 25 * s, kRadioWidth, kButtonHeight);
    m_delete->setGeometry(10, t + 116, kButtonWidth, kButtonHeight);
    m_refine->setGeometry(10, t + 141, kButtonWidth, kButtonHeight);
    m_show->setGeometry(10, t + 166, kButtonWidth, kButtonHeight);
    // The group box stands behind its radio buttons.
    m_panel->lower();
    // m_radio[0] was created before the other two and lies lowest of the three, so going under it
    // puts the box under all of them.
    m_group->stackUnder(m_radio[0]);
}

void CCalibrWnd::BuildTabs()
{
    // Removing and adding tabs can emit currentChanged, whose handler may call FillTable(1) and so
    // enter BuildTabs again while the strip is half built.
    const QSignalBlocker quiet(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (const std::string& name : m_table.Tabs())
        m_tabs->addTab(QString::fromStdString(name));
    m_tabs->setCurrentIndex(m_table.CurrentTab());
}

void CCalibrWnd::BuildColumns()
{
    CGridCtrl& grid = m_grid->Grid();
    grid.SetRows(m_table.Rows() - 1);
    grid.SetCols(m_table.Cols());
    for (int c = 0; c < m_table.Cols(); ++c) {
        // The first column is wider than the rest: with a base of 100 it gets 180 and the others
        // 120. FillTable may widen them afterwards.
        grid.setColumnWidth(c, int(m_baseWidth * (c == 0 ? 1.8 : 1.2)));
        grid.SetColAlignment(c, CGridCtrl::LVCFMT_CENTER);
    }
}

// Copies the table's state into the widgets; a non-zero rebuild also recreates the tabs and resets
// the columns. FollowTab comes first because everything below reads the table's state after it.
void CCalibrWnd::FillTable(int rebuild)
{
    m_table.FollowTab();
    const bool choose = m_table.StatisticsEnabled();
    for (int s = 0; s < 3; ++s) {
        const QSignalBlocker quiet(m_radio[s]);
        m_radio[s]->setEnabled(choose);
        m_radio[s]->setChecked(s == m_table.Statistic());
    }
    CGridCtrl& grid = m_grid->Grid();
    if (rebuild != 0) {
        BuildTabs();
        BuildColumns();
    } else if (grid.columnCount() != m_table.Cols()) {
        // The run's channels came after the table was built (a scheme opened before the
        // measurement brought them): its columns follow them.
        BuildColumns();
    }
    const CalibrTable::Texts texts = m_table.Cells(false);
    for (std::size_t r = 0; r < texts.size(); ++r)
        for (std::size_t c = 0; c < texts[r].size(); ++c) {
            grid.SetRow(int(r));
            grid.SetCol(int(c));
            grid.SetText(texts[r][c]);
        }
    // A column grows to its widest text, so that no mark is cut off.
    const QFontMetrics metrics(grid.font());
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (QTableWidgetItem* header = grid.horizontalHeaderItem(c))
            header->setTextAlignment(Qt::AlignCenter);
        // The lookup below needs a text for every grid column in each row, which is why the
        // columns are matched to the table before this point.
        int widest = 0;
        for (const auto& row : texts)
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(row[std::size_t(c)])));
        // A widest text of 90 pixels needs 104, and a narrower column is set to that. This step
        // does not narrow a column; BuildColumns is what resets the widths.
        if (grid.columnWidth(c) < widest + kCellMargin)
            grid.setColumnWidth(c, widest + kCellMargin);
    }
}

void CCalibrWnd::OnStatistic(int statistic)
{
    if (m_table.SelectStatistic(statistic))
        FillTable(0);
}

void CCalibrWnd::OnRefine()
{
    // Recomputed from the raw values of the pairs shown; a summary has none of its own.
    if (m_table.SetOfView() >= 0 && !m_table.IsSummary())
        m_results.RefineStatistics(m_table.SetOfView());
    // The button is checkable, so a click leaves it down; it is released once the recomputation is
    // done. setChecked emits no clicked signal, so OnRefine is not entered again.
    m_refine->setChecked(false);
    FillTable(0);
}

void CCalibrWnd::DisableEditButtons()
{
    m_delete->setEnabled(false);
    m_refine->setEnabled(false);
    m_show->setEnabled(false);
}

int CCalibrWnd::PrepareStorages(std::uint32_t channels, const std::vector<std::int32_t>& channelMap,
                                const TAG_CLB_SETTINGS& settings, const std::vector<std::uint32_t>& emitting)
{
    // On failure memFailed, if set, gets the name of the place and the number of bytes asked for;
    // the table is refilled either way and the caller sees 0.
    const bool ok = m_results.PrepareStorages(channels, channelMap, settings, emitting);
    if (!ok && memFailed)
        memFailed("CCalibrWnd::PrepareStorages", m_results.RequestedBytes());
    FillTable(1);
    return ok ? 1 : 0;
}

int CCalibrWnd::ResetView()
{
    DisableEditButtons();
    m_results.ResetView();
    FillTable(1);
    return 1;
}

std::uint32_t CCalibrWnd::SetRunState(std::uint32_t phase, std::uint32_t modeWord, std::uint32_t view,
                                      std::uint32_t compare)
{
    if (m_table.SetRunState(phase, modeWord, view, compare))
        FillTable(1);
    return compare;
}

int CCalibrWnd::AddPack(TAG_EV_DATA_OUT* hits, std::uint32_t count, int set)
{
    const int taken = m_results.AddPack(hits, count, set);
    // A pack of which nothing was taken leaves the cells untouched, which spares a full rewrite of
    // the grid.
    if (taken != 0)
        FillTable(0);
    return taken;
}

std::string CCalibrWnd::ChannelName(std::uint32_t channel) const { return m_tableKernel.ChannelName(channel); }

void CCalibrWnd::SetNoiseLevels(std::int32_t target, float asl, float std, std::int32_t)
{
    m_results.SetNoiseLevels(target, asl, std);
}

void CCalibrWnd::SetNoiseResult(std::int32_t channel, std::int32_t status, float aslQuality, float stdQuality)
{
    m_results.SetNoiseResult(channel, status, aslQuality, stdQuality);
}

void CCalibrWnd::SetExcluded(std::uint32_t channel, int on) { m_results.SetExcluded(channel, std::uint32_t(on)); }

void CCalibrWnd::SetSuspended(std::uint32_t channel, int on) { m_results.SetSuspended(channel, on); }

void CCalibrWnd::ClearStatistics(int set) { m_results.ClearStatistics(set); }

void CCalibrWnd::InsertMarkerText(const std::string& text)
{
    if (m_markers)
        m_markers(text);
}

bool CCalibrWnd::Draw(QPainter& painter, const QRect& rect, bool)
{
    if (!rect.isValid())
        return false;
    // The matching restore keeps the clipping set below from carrying over into the caller's later
    // painting.
    painter.save();
    QRect r = rect.adjusted(0, 3, 0, 0);
    const QFontMetrics metrics(painter.font());
    const std::string heading = TitleText() + ": " + m_table.Caption();
    painter.drawText(QRect(r.left(), r.top(), r.width(), metrics.height()), Qt::AlignHCenter | Qt::TextSingleLine,
                     QString::fromStdString(heading));
    r.setTop(r.top() + metrics.height());
    // Set after the heading is drawn, because the clip covers only the area below it.
    painter.setClipRect(r);
    const CalibrTable::Texts texts = m_table.Cells(true);
    // front() needs at least one row, and the divisions below need at least one row and one
    // column.
    const int rows = int(texts.size()), cols = int(texts.front().size());
    // Rounding can miss the full width: 200 pixels over 7 columns give 29 each, 203 in all, so the
    // closing edge is cut back to r.right(). With 100 pixels over 3 columns each gets 33 and the
    // edge stands at offset 99.
    const int w = RoundToInt(double(r.width()) / cols);
    const int h = RoundToInt(double(r.height()) / rows);
    for (int c = 0; c < cols; ++c)
        painter.drawLine(r.left() + c * w, r.top(), r.left() + c * w, r.bottom());
    for (int row = 0; row < rows; ++row)
        painter.drawLine(r.left(), r.top() + row * h, r.right(), r.top() + row * h);
    // The right and bottom edges close the table.
    const int right = std::min(r.left() + cols * w, r.right()), bottom = std::min(r.top() + rows * h, r.bottom());
    painter.drawLine(right, r.top(), right, bottom);
    painter.drawLine(r.left(), bottom, right, bottom);
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < cols; ++c)
            painter.drawText(QRect(r.left() + c * w, r.top() + row * h, w, h), Qt::AlignCenter | Qt::TextSingleLine,
                             QString::fromStdString(texts[std::size_t(row)][std::size_t(c)]));
    painter.restore();
    return true;
}
