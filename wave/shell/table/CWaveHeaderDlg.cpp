/*
 * Shows the header of a recording and its frames as a paged table, and starts the work done on
 * them: selecting, hiding, sorting, exporting, calculating parameters, recognising modes and
 * saving. The caller supplies the header, the frames and the marks through SetHeader, SetFrames
 * and Paginate, and the Host callbacks do what belongs to the main window. The table holds a
 * single page, so the selection lives in two places: in the table for the rows shown, and in one
 * mark per frame for the whole file. MergePageSelection carries the table's part into the marks
 * before code that needs them runs, and FillPage brings it back for the next page.
 * m_nSelectedOther counts the selected frames that are not on the page, and m_bListReady keeps the
 * counters still while rows are rebuilt.
 */
#include "wave/shell/table/CWaveHeaderDlg.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "common/CfgText.h"
#include "platform/BinaryFile.h"
#include "platform/Format.h"
#include "platform/ReplacingFile.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"
#include "common/ui/DialogRunner.h"
#include "wave/analysis/CProcMan.h"
#include "wave/files/PercentShown.h"
#include "wave/files/SaveFailure.h"
#include "wave/shell/base/DialogProgress.h"
#include "wave/shell/table/CFilterDlg.h"
#include "wave/shell/table/CMainParamDlg.h"
#include "wave/shell/table/SpectralIntervalChain.h"
#include "wave/files/Utf16TextFile.h"
#include "wave/shell/table/FrameListFile.h"
#include "wave/shell/table/FrameTableText.h"
#include "wave/shell/table/TsvStaDocument.h"

namespace {

// The table has the fixed columns first and then seven groups of kStats columns, one group for
// each interval. All groups share the same kStats column records, so a table column must be
// converted before it is used as a record index.
constexpr int kFixed = FrameParamFormatter::kFixedColumns;
constexpr int kStats = FrameParamFormatter::kIntervalStats;
// The clipboard copy's old fixed buffer; its size still bounds how many lines a copy may hold.
constexpr std::uint64_t kClipboardBytes = 8388608;
constexpr const char* kOsmFilter = "Orvane OSC Data (*.osm)|*.osm|All files ( *.* )|*.*||";
constexpr const char* kOscFilter = "Orvane OSC Data (*.osc)|*.osc|All files ( *.* )|*.*||";

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The width of the "No" column: the last frame's number as the table writes it (the widest
// it shows, padded with its spaces, without the tab that ends a value), each digit taken as
// the font's widest, inside the margins the view keeps around a cell's text and its grid line.
int NumberColumnWidth(const QTableWidget& table, QString number)
{
    // Fractional advances, rounded up as the view rounds the text it lays out.
    const QFontMetricsF metrics(table.font());
    // Digits can differ in width in a proportional font. Replacing each digit of the last number
    // by the widest one makes the column fit all numbers of that length, not just the last.
    QChar widestDigit('0');
    for (char d = '1'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QChar(d);
    for (QChar& ch : number)
        if (ch.isDigit())
            ch = widestDigit;
    const int textMargin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    const int grid = table.showGrid() ? 1 : 0;
    while (number.endsWith(QLatin1Char('\t')))
        number.chop(1);
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(number))) + 2 * textMargin + grid;
}

// The list rows as the column formatter fills them.
class TableSink : public IParamRowSink {
public:
    explicit TableSink(QTableWidget& table) : table_(table) {}
    void insertRow(int row, const std::string& text) override
    {
        table_.insertRow(row);
        setCell(row, 0, text);
    }
    void setCell(int row, int cell, const std::string& text) override
    {
        // Cells outside the table are dropped. A stored item belongs to the table, which deletes
        // it when the row goes or the item is replaced.
        if (row < table_.rowCount() && cell < table_.columnCount())
            table_.setItem(row, cell, new QTableWidgetItem(Q(text)));
    }
    void setRowData(int row, int frameIndex) override
    {
        // The frame index is kept in the first cell's user data, where RowFrame reads it. Sorting
        // moves whole items, so the index travels with its row. The first cell must exist by now,
        // which insertRow sees to.
        if (auto* item = table_.item(row, 0))
            item->setData(Qt::UserRole, frameIndex);
    }

private:
    QTableWidget& table_;
};

// Formats a time in the local time zone, for example "05.03.24  -  14:07:09". A time of 0 or less,
// or one that can't be converted, gives a single space.
std::string TimeText(std::int32_t seconds)
{
    if (seconds <= 0)
        return " ";
    const std::time_t t = seconds;
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return " ";
    // tm_year counts from 1900 and the text has room for two digits: 2024 arrives as 124 and is
    // shown as 24, while 1999 arrives as 99 and stays so.
    int year = tm.tm_year;
    if (year >= 100)
        year -= 100;
    return plat::format("%02d.%02d.%02d  -  %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, year, tm.tm_hour, tm.tm_min,
                        tm.tm_sec);
}

std::string FieldText(const char* field, int size)
{
    return plat::toUtf8(ReadCfgText(field, size));
}

// Compares two cell texts by a column's sort kind: leading integers, leading reals or text.
int CompareTexts(const QString& a, const QString& b, int kind)
{
    const std::string sa = a.toStdString(), sb = b.toStdString();
    // Reads the number at the start of each text, and a text without one counts as 0. Compared as
    // numbers "12" comes after "9"; compared as text it would come before.
    if (kind == 0) {
        const long long x = std::strtoll(sa.c_str(), nullptr, 10), y = std::strtoll(sb.c_str(), nullptr, 10);
        return x > y ? 1 : (x < y ? -1 : 0);
    }
    if (kind == 1) {
        const double x = std::strtod(sa.c_str(), nullptr), y = std::strtod(sb.c_str(), nullptr);
        return x > y ? 1 : (x < y ? -1 : 0);
    }
    if (kind == 2) {
        const int c = QString::compare(a, b, Qt::CaseSensitive);
        return c > 0 ? 1 : (c < 0 ? -1 : 0);
    }
    // With any other kind all texts count as equal, and the stable sort then leaves the rows in
    // their order.
    return 0;
}

} // namespace

// The host has been moved into m_Host by the time the formatter is built, so the formatter takes
// the columns from the member. This relies on m_Host being declared before m_Formatter, because
// members are initialised in the order of their declaration.
CWaveHeaderDlg::CWaveHeaderDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, Host host,
                               QWidget* parent)
    : DialogBase(strings, prompt, parent), m_Host(std::move(host)),
      m_Formatter(strings, prompt, m_Host.columns)
{
    setObjectName("CWaveHeaderDlg");
    BuildControls();
}

CWaveHeaderDlg::~CWaveHeaderDlg() = default;

// Creates the controls with their layout and then makes the connections, which look the controls
// up by id. The texts are set later, in SetTexts.
void CWaveHeaderDlg::BuildControls()
{
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto edit = [this](int id) { return addItem(id, new QLineEdit); };
    auto label = [this](int id) { return addItem(id, new QLabel); };

    auto* meas = addItem(26023, new QGroupBox);
    auto* mg = new QGridLayout(meas);
    mg->addWidget(label(26024), 0, 0);
    mg->addWidget(edit(IDC_HOURS), 0, 1);
    mg->addWidget(label(26025), 0, 2);
    mg->addWidget(edit(IDC_MINUTES), 0, 3);
    mg->addWidget(label(26026), 0, 4);
    mg->addWidget(label(26027), 1, 0);
    mg->addWidget(edit(IDC_START), 1, 1, 1, 4);
    mg->addWidget(label(26028), 2, 0);
    mg->addWidget(edit(IDC_STOP), 2, 1, 1, 4);
    mg->addWidget(label(26029), 3, 0);
    mg->addWidget(edit(IDC_SOURCE), 3, 1, 1, 4);
    top->addWidget(meas);

    auto* info = addItem(26030, new QGroupBox);
    auto* ig = new QGridLayout(info);
    ig->addWidget(label(26031), 0, 0);
    ig->addWidget(edit(IDC_OBJECT), 0, 1);
    ig->addWidget(label(26032), 1, 0);
    ig->addWidget(edit(IDC_OPERATOR), 1, 1);
    ig->addWidget(label(26033), 2, 0);
    ig->addWidget(edit(IDC_REFERENCE), 2, 1);
    ig->addWidget(label(26034), 0, 2);
    auto* comments = addItem(IDC_COMMENTS, new QPlainTextEdit);
    comments->setMaximumHeight(70);
    ig->addWidget(comments, 1, 2, 2, 1);
    ig->addWidget(addItem(IDC_SAVE_HEADER, new QPushButton), 0, 3);
    top->addWidget(info, 1);
    root->addLayout(top);

    auto* waves = addItem(26035, new QGroupBox);
    auto* wg = new QGridLayout(waves);
    wg->addWidget(label(26036), 0, 0);
    wg->addWidget(edit(IDC_FRAMES), 0, 1);
    wg->addWidget(label(26037), 0, 2);
    wg->addWidget(edit(IDC_CUR_FRAME), 0, 3);
    auto* scroll = addItem(IDC_SCROLL, new QScrollBar(Qt::Vertical));
    // Used as a pair of arrows: from the middle of a range of three positions a step is possible
    // in both directions.
    scroll->setRange(0, 2);
    scroll->setValue(1);
    scroll->setFixedHeight(24);
    wg->addWidget(scroll, 0, 4);
    wg->addWidget(label(26038), 0, 5);
    wg->addWidget(addItem(IDC_PREV, new QPushButton), 0, 6);
    wg->addWidget(addItem(IDC_PAGE_COMBO, new QComboBox), 0, 7);
    wg->addWidget(addItem(IDC_NEXT, new QPushButton), 0, 8);
    wg->addWidget(edit(IDC_PAGES), 0, 9);
    root->addWidget(waves);

    // All columns are created once, including those of intervals that aren't in use. A column that
    // should not be seen is hidden by giving it a width of 0, so the column numbers stay the same
    // whatever is shown.
    m_pList = addItem(IDC_LIST, new QTableWidget(0, FrameParamFormatter::kTableColumns));
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    // Rows as compact as a list control's; narrow columns clip their text instead of eliding it.
    m_pList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pList->verticalHeader()->setDefaultSectionSize(m_pList->fontMetrics().height() + 4);
    m_pList->setTextElideMode(Qt::ElideNone);
    m_pList->setWordWrap(false);
    // The user may drag columns to other places. This changes the visual order only; the code
    // works with logical indexes, which don't move.
    m_pList->horizontalHeader()->setSectionsMovable(true);
    m_pList->horizontalHeader()->setSectionsClickable(true);
    // The filter sees the table's key presses before the table does, which lets eventFilter
    // replace the table's own shortcuts.
    m_pList->installEventFilter(this);
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pList, &QWidget::customContextMenuRequested, this, &CWaveHeaderDlg::OnRClickList);
    root->addWidget(m_pList, 1);

    auto* bottom = new QHBoxLayout;
    auto* select = addItem(26039, new QGroupBox);
    auto* sl = new QHBoxLayout(select);
    sl->addWidget(addItem(IDC_ALL, new QPushButton));
    sl->addWidget(addItem(IDC_INVERSE, new QPushButton));
    sl->addWidget(addItem(IDC_IN_PAGE, new QCheckBox));
    bottom->addWidget(select);
    auto* counts = addItem(26040, new QGroupBox);
    auto* cl = new QGridLayout(counts);
    cl->addWidget(label(26041), 0, 0);
    cl->addWidget(edit(IDC_HIDDEN), 0, 1);
    cl->addWidget(label(26042), 0, 2);
    cl->addWidget(edit(IDC_SELECTED), 0, 3);
    cl->addWidget(label(26043), 0, 4);
    cl->addWidget(edit(IDC_PAGE_SELECTED), 0, 5);
    cl->addWidget(label(26044), 1, 0);
    cl->addWidget(edit(IDC_COLUMN), 1, 1, 1, 3);
    cl->addWidget(label(26045), 1, 4);
    cl->addWidget(edit(IDC_INTERVAL), 1, 5);
    bottom->addWidget(counts, 1);
    auto* spectra = new QGridLayout;
    spectra->addWidget(label(26003), 0, 0);
    spectra->addWidget(addItem(IDC_WINDOW, new QComboBox), 0, 1);
    spectra->addWidget(label(26004), 1, 0);
    spectra->addWidget(addItem(IDC_MAP_TYPE, new QComboBox), 1, 1);
    spectra->addWidget(addItem(IDC_LOG, new QCheckBox), 0, 2);
    spectra->addWidget(addItem(IDC_AVG_SPECTRA, new QCheckBox), 1, 2);
    spectra->addWidget(addItem(IDC_AVG_MAP, new QCheckBox), 2, 2);
    bottom->addLayout(spectra);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(addItem(1, new QPushButton));
    buttons->addWidget(addItem(2, new QPushButton));
    buttons->addWidget(addItem(IDC_FILTER, new QPushButton));
    bottom->addLayout(buttons);
    root->addLayout(bottom);
    for (int id : {IDC_HOURS, IDC_MINUTES, IDC_START, IDC_STOP, IDC_SOURCE, IDC_FRAMES, IDC_CUR_FRAME, IDC_PAGES,
                   IDC_HIDDEN, IDC_SELECTED, IDC_PAGE_SELECTED, IDC_COLUMN, IDC_INTERVAL})
        item<QLineEdit>(id)->setReadOnly(true);

    connect(item<QPushButton>(1), &QPushButton::clicked, this, &CWaveHeaderDlg::accept);
    connect(item<QPushButton>(2), &QPushButton::clicked, this, &CWaveHeaderDlg::reject);
    connect(item<QPushButton>(IDC_SAVE_HEADER), &QPushButton::clicked, this, [this] { OnSaveHeader(); });
    connect(item<QPushButton>(IDC_FILTER), &QPushButton::clicked, this, &CWaveHeaderDlg::OnFilter);
    connect(item<QPushButton>(IDC_ALL), &QPushButton::clicked, this, &CWaveHeaderDlg::OnSelectAll);
    connect(item<QPushButton>(IDC_INVERSE), &QPushButton::clicked, this, &CWaveHeaderDlg::OnInvertSelection);
    connect(item<QPushButton>(IDC_NEXT), &QPushButton::clicked, this, &CWaveHeaderDlg::OnNextPage);
    connect(item<QPushButton>(IDC_PREV), &QPushButton::clicked, this, &CWaveHeaderDlg::OnPrevPage);
    connect(item<QComboBox>(IDC_PAGE_COMBO), qOverload<int>(&QComboBox::activated), this,
            &CWaveHeaderDlg::OnPageSelChange);
    // Arrow clicks alone move the current row; page steps and dragging do nothing. The position
    // goes back to the middle each time, so the next click can go either way.
    connect(scroll, &QScrollBar::actionTriggered, this, [this, scroll](int action) {
        if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderSingleStepAdd)
            OnVScroll(action == QAbstractSlider::SliderSingleStepSub);
        scroll->setSliderPosition(1);
    });
    connect(m_pList->horizontalHeader(), &QHeaderView::sectionClicked, this, &CWaveHeaderDlg::OnColumnClickList);
    connect(m_pList, &QTableWidget::cellClicked, this, [this](int, int column) { OnClickList(column); });
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, [this] { OnListDblClk(); });
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CWaveHeaderDlg::OnItemChangedList);
    // An averaged map needs averaged spectra. Turning the spectra off here turns the map off too,
    // and the handler below turns the spectra on with the map. Each handler reads the controls,
    // corrects the members and writes them back.
    connect(item<QCheckBox>(IDC_AVG_SPECTRA), &QCheckBox::clicked, this, [this] {
        updateData(true);
        if (!m_bAvgSpectra)
            m_bAvgSpectrogram = false;
        updateData(false);
    });
    connect(item<QCheckBox>(IDC_AVG_MAP), &QCheckBox::clicked, this, [this] {
        updateData(true);
        if (m_bAvgSpectrogram)
            m_bAvgSpectra = true;
        updateData(false);
    });
    // Map type 0 has no averaged map, so choosing it clears that option and disables its box. For
    // the other types the box also needs at least two selected frames.
    connect(item<QComboBox>(IDC_MAP_TYPE), qOverload<int>(&QComboBox::activated), this, [this] {
        updateData(true);
        enableItem(IDC_AVG_MAP, m_nSelected > 1 && m_nMapType != 0);
        if (m_nMapType == 0)
            m_bAvgSpectrogram = false;
        updateData(false);
    });
    resize(1100, 720);
}

void CWaveHeaderDlg::SetTexts()
{
    setWindowTitle(Q(text(57756) + m_strPath.string()));
    const std::pair<int, std::uint32_t> texts[] = {
        {26023, 25049}, {26024, 25050}, {26025, 25051}, {26026, 25052}, {26027, 25053}, {26028, 25054},
        {26029, 25055}, {26030, 25056}, {IDC_SAVE_HEADER, 25057}, {26031, 25058}, {26032, 25059},
        {26033, 25060}, {26034, 25061}, {26035, 25062}, {26036, 25063}, {26037, 25064}, {26038, 25065},
        {IDC_PREV, 25066}, {IDC_NEXT, 25067}, {26039, 25068}, {IDC_ALL, 25069}, {IDC_INVERSE, 25070},
        {IDC_IN_PAGE, 25071}, {26040, 25072}, {26041, 25073}, {26042, 25074}, {26043, 25075}, {26044, 25076},
        {1, 25077}, {26045, 25078}, {2, 25079}, {26003, 25080}, {IDC_FILTER, 25081}, {26004, 25082},
        {IDC_LOG, 25083}, {IDC_AVG_SPECTRA, 25084}, {IDC_AVG_MAP, 25085}};
    for (const auto& [id, textId] : texts) {
        if (auto* group = item<QGroupBox>(id))
            group->setTitle(Q(text(textId)));
        else
            setItemTextId(id, textId);
    }
}

// Turns the fixed-size fields of the header into texts for the controls. It is called before the
// dialog runs, and onInitDialog then shows the texts.
void CWaveHeaderDlg::SetHeader(const TAG_MEAS_HEADER& h)
{
    m_nMaxHours = h.maxTimeHours;
    m_nMaxMinutes = h.maxTimeMinutes;
    m_strOperator = FieldText(h.operatorName, sizeof h.operatorName);
    m_strReference = FieldText(h.reference, sizeof h.reference);
    m_strObject = FieldText(h.objectName, sizeof h.objectName);
    // A comment length of 0 means there is no comment, and the field's bytes are then not read at
    // all.
    m_strComments = h.commentLength != 0 ? FieldText(h.comments, sizeof h.comments) : std::string{};
    if (h.noDataFile == 0)
        m_strSourceFile = FieldText(h.dataFileName, sizeof h.dataFileName);
    else
        m_strSourceFile = text(57754);
    m_strStartTime = TimeText(h.startTime);
    m_strStopTime = TimeText(h.stopTime);
    // The complete header is kept because OnSaveHeader writes it back whole. Fields the dialog
    // doesn't show thus return to the file as they were, and BuildColumns takes the measuring
    // times from this copy.
    m_Header = h;
}

// Keeps a pointer to the caller's frames, so the vector has to outlive the dialog's use of it. The
// count is limited to the entries that exist, and a null pointer gives 0 frames. All frames count
// as visible until Paginate has looked at the marks.
void CWaveHeaderDlg::SetFrames(std::vector<TAG_OSC_FRAME_INFO>* frames, std::uint32_t count)
{
    m_pFrames = frames;
    m_nFrames = m_nVisible = frames ? std::min<std::uint32_t>(count, static_cast<std::uint32_t>(frames->size())) : 0;
}

// Works out the number of pages and the first frame of each, which FillPage needs. Call it after
// SetFrames, and again whenever frames are hidden or restored. It leaves m_nSelectedOther at the
// number of selected frames in the whole file; FillPage then subtracts those it puts on the page.
void CWaveHeaderDlg::Paginate(std::vector<std::uint8_t>* marks)
{
    m_pMarks = marks;
    m_nSelectedOther = 0;
    m_PageStarts.clear();
    m_nPageSize = std::max<std::uint32_t>(m_nPageSize, 1);
    // The marks are used only if there is one for each frame. Otherwise the pages are cut evenly,
    // as though nothing were hidden or selected.
    const bool haveMarks = m_pMarks && m_pMarks->size() >= m_nFrames && m_nFrames > 0;
    if (!haveMarks) {
        // Rounds up without a remainder test: 250 frames at 100 a page give 249 / 100 + 1 = 3
        // pages, and 200 frames give 2. A file without frames still has one empty page.
        m_nPages = m_nFrames == 0 ? 1 : (m_nFrames - 1) / m_nPageSize + 1;
        for (std::uint32_t s = 0; s < m_nFrames; s += m_nPageSize)
            m_PageStarts.push_back(s);
        // m_nCurFrame counts from 1 and 0 stands for no frame. At 100 a page, frame 201 lies on
        // page index 2, and frame 200 on page index 1.
        m_nPage = m_nCurFrame > 0 ? std::min((m_nCurFrame - 1) / m_nPageSize, m_nPages - 1) : 0;
        return;
    }
    m_nVisible = 0;
    for (std::uint32_t i = 0; i < m_nFrames; ++i) {
        // A mark of 2 or more takes the frame off the pages. The byte is read as signed, so values
        // from 128 up are negative and count as visible.
        const auto mark = static_cast<std::int8_t>((*m_pMarks)[i]);
        if (mark == kSelected)
            ++m_nSelectedOther;
        if (mark < 2) {
            ++m_nVisible;
            // A page begins at the visible frames 1, 101, 201 and so on for a size of 100. With a
            // size of 1 the remainder is 0 each time, so that size needs its own test.
            if (m_nVisible % m_nPageSize == 1 || m_nPageSize == 1)
                m_PageStarts.push_back(i);
            // The dialog opens on the page that holds the current frame. If that frame is hidden,
            // m_nPage keeps its earlier value and is limited to the last page below.
            if (m_nCurFrame == i + 1)
                m_nPage = static_cast<std::uint32_t>(m_PageStarts.size() - 1);
        }
    }
    m_nPages = m_PageStarts.empty() ? 1 : static_cast<std::uint32_t>(m_PageStarts.size());
    m_nPage = std::min(m_nPage, m_nPages - 1);
}

// Fills the boxes before the members are sent to them, finds the stored sort order, and then
// builds the table. BuildColumns also fills the first page, so the marks, the page numbers and the
// sort members must be ready by then.
bool CWaveHeaderDlg::onInitDialog()
{
    for (std::uint32_t id : {26123u, 26124u})
        item<QComboBox>(IDC_WINDOW)->addItem(Q(text(id)));
    for (std::uint32_t id = 26125; id <= 26128; ++id)
        item<QComboBox>(IDC_MAP_TYPE)->addItem(Q(text(id)), static_cast<int>(id - 26125));
    updateData(false);
    SetTexts();
    enableItem(IDC_AVG_SPECTRA, false);
    enableItem(IDC_AVG_MAP, false);
    m_bAveraged = m_bAvgSpectra;
    // In the averaged view there is no single current frame, which 0 stands for. FillPage then
    // shows 1, and ShowCurrentFrame does nothing.
    if (m_bAveraged)
        m_nCurFrame = 0;
    for (int id : {IDC_OBJECT, IDC_OPERATOR, IDC_REFERENCE})
        item<QLineEdit>(id)->setReadOnly(m_bOpening);
    item<QPlainTextEdit>(IDC_COMMENTS)->setReadOnly(m_bOpening);
    enableItem(IDC_SAVE_HEADER, !m_bOpening);
    // No rows exist yet, so all selected frames count as being off the page. FillPage moves its
    // share over, and UpdateCounters adds the two parts up.
    m_nSelected = m_nSelectedOther;
    m_nSortColumn = m_nSortDir = m_nSortKind = 0;
    // The first record with a sort mark decides the column, the direction and the kind of
    // comparison. Without a mark the table is sorted by column 0 in ascending order, which is the
    // order of the file.
    if (m_Host.columns) {
        for (int d = 0; d < FrameParamFormatter::kDescriptors; ++d) {
            if (m_Host.columns[d].sortMark != 0) {
                m_nSortColumn = d;
                m_nSortDir = m_Host.columns[d].sortMark;
                m_nSortKind = m_Host.columns[d].sortKind;
                break;
            }
        }
    }
    if (m_nSortDir == 0)
        m_nSortDir = 1;
    BuildColumns();
    setItemText(IDC_HIDDEN, std::to_string(m_nFrames - m_nVisible));
    EnableFrameButtons();
    if (m_nFrames == 0) {
        for (int id : {IDC_SCROLL, IDC_PAGE_COMBO, IDC_ALL, IDC_INVERSE, IDC_IN_PAGE})
            enableItem(id, false);
        setItemText(IDC_CUR_FRAME, "");
    }
    FillPageCombo();
    m_bOpenNewFile = false;
    // Creates marks if the caller gave none, so from here on m_pMarks is set and covers all
    // frames. The handlers rely on that and use it without a test.
    MergePageSelection(false);
    UpdateCounters();
    return true;
}

// Runs in both directions. The counts and the times of the measurement are for display, so the
// hours, minutes and frame number are written but not read back.
void CWaveHeaderDlg::doDataExchange(DataExchange& dx)
{
    auto flag = [&dx](int id, bool& value) {
        int v = value ? 1 : 0;
        dx.check(id, v);
        value = v != 0;
    };
    dx.text(IDC_OBJECT, m_strObject);
    dx.text(IDC_OPERATOR, m_strOperator);
    dx.text(IDC_REFERENCE, m_strReference);
    dx.text(IDC_START, m_strStartTime);
    dx.text(IDC_STOP, m_strStopTime);
    dx.text(IDC_SOURCE, m_strSourceFile);
    // The comment box holds plain text of several lines and is exchanged by hand. Its text is
    // replaced only when it differs, since setPlainText also resets the cursor and the undo
    // history. The modified mark is put back afterwards because HeaderEdited depends on it.
    auto* comments = item<QPlainTextEdit>(IDC_COMMENTS);
    if (dx.saving()) {
        m_strComments = comments->toPlainText().toStdString();
    } else if (comments->toPlainText().toStdString() != m_strComments) {
        const bool modified = comments->document()->isModified();
        comments->setPlainText(Q(m_strComments));
        comments->document()->setModified(modified);
    }
    if (!dx.saving()) {
        setItemText(IDC_HOURS, std::to_string(m_nMaxHours));
        setItemText(IDC_MINUTES, std::to_string(m_nMaxMinutes));
        setItemText(IDC_FRAMES, std::to_string(m_nFrames));
    }
    flag(IDC_LOG, m_bLogSpectrum);
    flag(IDC_AVG_SPECTRA, m_bAvgSpectra);
    flag(IDC_AVG_MAP, m_bAvgSpectrogram);
    dx.comboIndex(IDC_WINDOW, m_nWindow);
    dx.comboIndex(IDC_MAP_TYPE, m_nMapType);
}

// Prepares everything the rows need: the formatter's context, the widths of the first two columns,
// the titles and the column widths. It ends by filling the page, so it belongs after the sort
// members have been set.
void CWaveHeaderDlg::BuildColumns()
{
    bool anyStat = false;
    for (int k = 0; k < kStats && m_Host.columns; ++k)
        anyStat = anyStat || m_Host.columns[kFixed + k].shown != 0;
    m_Ctx = TAG_PARAM_CONTEXT{};
    m_Ctx.intervalShown = m_bParamsReady && anyStat;
    m_Ctx.startTime = m_Header.startTime;
    m_Ctx.stopTime = m_Header.stopTime;
    // The longest measuring time in seconds: 1 hour 30 minutes give 5400. If the measurement
    // stopped after 1200 seconds, the 1200 are used instead.
    double duration = (static_cast<double>(m_Header.maxTimeHours) * 60 + m_Header.maxTimeMinutes) * 60;
    const double ran = static_cast<double>(m_Header.stopTime) - m_Header.startTime;
    // A maximum time of 0 sets no limit: the measurement lasted from start to stop. Taken as
    // a length of 0 it would mark every frame as lying far beyond the measurement.
    if (m_Header.stopTime != 0 && (ran < duration || duration == 0.0))
        duration = ran;
    m_Ctx.duration = duration;
    m_Ctx.listRow = 0;
    m_Ctx.frameIndex = 0;
    m_Ctx.paramsReady = m_bParamsReady;
    m_Ctx.intervals = m_Host.intervals;
    const QFontMetrics metrics(m_pList->font());
    if (m_Host.columns) {
        std::string numberText;
        std::string timeText;
        TableSink none(*m_pList);
        // A copy of the context is used for measuring, so the row of -1 and the last frame's index
        // don't stay behind in m_Ctx.
        TAG_PARAM_CONTEXT c = m_Ctx;
        c.listRow = -1;
        if (m_nFrames > 0) {
            c.frameIndex = m_nFrames - 1;
            m_Formatter.GetNameParam(0, nullptr, &numberText, &(*m_pFrames)[m_nFrames - 1], &none, &c);
            m_Formatter.GetNameParam(1, nullptr, &timeText, &(*m_pFrames)[m_nFrames - 1], &none, &c);
        }
        // The number column is measured on the last frame, whose number has the most digits. Both
        // widths are computed afresh and replace the stored ones, so they suit the current font.
        m_Host.columns[0].width = static_cast<std::uint16_t>(NumberColumnWidth(*m_pList, Q(numberText)));
        m_Host.columns[1].width = static_cast<std::uint16_t>(metrics.horizontalAdvance(Q(timeText)) + 12);
    }
    QStringList headers;
    for (int j = 0; j < kFixed; ++j)
        headers << Q(m_Formatter.ColumnName(j));
    // The titles run through the intervals, and within each through the statistics. The column of
    // statistic k in interval q is therefore kFixed + q * kStats + k, which RuleWidth, OnClickList
    // and StoreColumns all assume.
    for (int q = 0; q < 7; ++q)
        for (int k = 0; k < kStats; ++k)
            headers << Q(m_Formatter.ColumnName(kFixed + k) + plat::format(text(20131), q + 1));
    m_pList->setHorizontalHeaderLabels(headers);
    BuildColumnsWidths();
    FillPage();
}

// Gives the width a table column should have, with 0 for hidden. A parameter column appears only
// once the parameters have been calculated, while the first kPlainColumns need no calculation. An
// interval column also needs its interval to be in use and switched on.
int CWaveHeaderDlg::RuleWidth(int c) const
{
    if (!m_Host.columns)
        return 80;
    if (c < kFixed) {
        const auto& d = m_Host.columns[c];
        return d.shown && (c < FrameParamFormatter::kPlainColumns || m_bParamsReady) ? d.width : 0;
    }
    // Splits the column into interval and statistic. With 29 fixed columns and 6 statistics,
    // column 42 gives 13 / 6 = 2 and a remainder of 1: the third interval and the second
    // statistic.
    const int q = (c - kFixed) / kStats, k = (c - kFixed) % kStats;
    const auto& d = m_Host.columns[kFixed + k];
    const bool shown = d.shown && m_bParamsReady && m_Host.intervals && q < m_Host.intervals->count &&
                       m_Host.intervals->view[q] != 0;
    return shown ? d.width : 0;
}

int CWaveHeaderDlg::ColumnWidth(int column) const
{
    return m_pList->isColumnHidden(column) ? 0 : m_pList->columnWidth(column);
}

void CWaveHeaderDlg::SetColumnWidth(int column, int width)
{
    // A shown column is never narrower than its title: the stored widths were set for a
    // smaller font than the one the table may be drawn with. A hidden section has no size
    // hint, so a column that appears (its parameters just calculated) is shown first and
    // measured then.
    m_pList->setColumnHidden(column, width == 0);
    if (width != 0)
        m_pList->setColumnWidth(column, std::max(width, m_pList->horizontalHeader()->sectionSizeHint(column)));
}

// Gives the frame a row shows, which differs from the row number once frames are hidden, the page
// is sorted or a later page is open. A row without a first cell gives 0.
std::uint32_t CWaveHeaderDlg::RowFrame(int row) const
{
    const auto* cell = m_pList->item(row, 0);
    return cell ? cell->data(Qt::UserRole).toUInt() : 0;
}

int CWaveHeaderDlg::SelectedRows() const
{
    return static_cast<int>(m_pList->selectionModel()->selectedRows().size());
}

// Adds or removes one row and leaves the rest of the selection and the current cell alone.
void CWaveHeaderDlg::SelectRow(int row, bool selected)
{
    const auto index = m_pList->model()->index(row, 0);
    m_pList->selectionModel()->select(index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                 QItemSelectionModel::Rows);
}

// Empties the table with the counters held still, since the vanishing selection would otherwise be
// counted as a change by the user. The earlier state of m_bListReady is put back, so a caller that
// had switched it off finds it still off.
void CWaveHeaderDlg::ClearList()
{
    const bool ready = m_bListReady;
    m_bListReady = false;
    m_pList->clearSelection();
    m_pList->setRowCount(0);
    m_bListReady = ready;
}

// With keep set, it only makes sure that marks exist and cover all frames. Otherwise it also
// writes the selection of the rows shown into the marks, overwriting what they held. Hidden frames
// have no row, so their marks survive.
void CWaveHeaderDlg::MergePageSelection(bool keep)
{
    if (!m_pMarks) {
        // The caller gave no marks, so the dialog uses its own, with no frame selected or hidden.
        m_OwnMarks.assign(m_nFrames, 0);
        m_pMarks = &m_OwnMarks;
    }
    if (m_pMarks->size() < m_nFrames)
        m_pMarks->resize(m_nFrames, 0);
    if (keep)
        return;
    const auto* selection = m_pList->selectionModel();
    for (int row = 0; row < m_pList->rowCount(); ++row) {
        const std::uint32_t f = RowFrame(row);
        if (f < m_pMarks->size())
            (*m_pMarks)[f] = selection->isRowSelected(row, {}) ? kSelected : 0;
    }
}

// Translates the host's position into a frame through the order list, because a position names a
// place in the displayed order. A position beyond the list, or a host without one, is taken as the
// frame itself.
std::uint32_t CWaveHeaderDlg::CurrentFrameIndex() const
{
    if (!m_Host.position)
        return 0;
    const std::uint32_t p = *m_Host.position;
    return m_Host.order && p < m_Host.order->size() ? (*m_Host.order)[p] : p;
}

// Rebuilds the rows of the current page from the frames and the marks, restores the selection and
// the sort order, and settles which row is current. Before a call, m_nSelectedOther must include
// the frames selected on this page, because they are subtracted as their rows are made.
void CWaveHeaderDlg::FillPage()
{
    ClearList();
    const std::uint32_t first = m_PageStarts.empty() ? 0 : m_PageStarts[std::min<std::size_t>(m_nPage, m_PageStarts.size() - 1)];
    m_pList->setUpdatesEnabled(false);
    m_nPageRows = m_nPageSize;
    if (m_nPage + 1 == m_nPages) {
        // The last page holds the remainder: 250 visible frames at 100 a page leave 50. A
        // remainder of 0 means a full page, unless no frame is visible at all.
        const std::uint32_t rest = m_nVisible % m_nPageSize;
        m_nPageRows = rest != 0 ? rest : (m_nVisible != 0 ? m_nPageSize : 0);
    }
    m_nCurRow = 0;
    m_bListReady = false;
    TableSink sink(*m_pList);
    const std::uint32_t current = CurrentFrameIndex();
    int row = 0;
    for (std::uint32_t f = first; f < m_nFrames && static_cast<std::uint32_t>(row) < m_nPageRows; ++f) {
        // A hidden frame takes no row, so the loop goes on until the page is full or the file
        // ends.
        if (m_pMarks && f < m_pMarks->size() && (*m_pMarks)[f] == kHidden)
            continue;
        m_Ctx.listRow = row;
        m_Ctx.frameIndex = static_cast<std::int32_t>(f);
        m_Formatter.GetNameParam(FrameParamFormatter::kAllColumns, nullptr, nullptr, &(*m_pFrames)[f], &sink, &m_Ctx);
        // A marked frame becomes a selected row and moves from the count of other pages to the
        // page's own. The test for 0 keeps the unsigned count from wrapping.
        if (m_pMarks && f < m_pMarks->size() && (*m_pMarks)[f] == kSelected) {
            SelectRow(row, true);
            if (m_nSelectedOther > 0)
                --m_nSelectedOther;
        }
        if (f == current)
            m_nCurRow = static_cast<std::uint32_t>(row);
        ++row;
    }
    m_bListReady = true;
    // Row 0 means that the current frame is the first on the page or isn't on it. In both cases
    // the page's first frame becomes the current one; the averaged view shows 1.
    if (m_nCurRow == 0)
        m_nCurFrame = m_bAveraged ? 1 : first + 1;
    // The order list is written before the current frame is shown, because the position stored
    // there is looked up in that list.
    StorePageOrder();
    ShowCurrentFrame();
    // The rows were made in file order, so column 0 ascending needs no sort. After any other sort
    // the current frame sits in a different row and is looked for again.
    if (m_nSortColumn != 0 || m_nSortDir < 0) {
        SortPage();
        for (int r = 0; r < m_pList->rowCount(); ++r)
            if (RowFrame(r) + 1 == m_nCurFrame)
                m_nCurRow = static_cast<std::uint32_t>(r);
    }
    if (m_pList->rowCount() > 0) {
        m_pList->setCurrentCell(static_cast<int>(m_nCurRow), 0, QItemSelectionModel::NoUpdate);
        m_pList->scrollToItem(m_pList->item(static_cast<int>(m_nCurRow), 0));
    }
    if (m_bAveraged)
        enableItem(IDC_SCROLL, false);
    if (m_nFrames > 0)
        setItemText(IDC_CUR_FRAME, std::to_string(m_nCurFrame));
    m_pList->setUpdatesEnabled(true);
    UpdateCounters();
}

// Our choice for sorted pages: the order list holds the page's frames in display order at
// positions page × size + row, so the main window's navigation, the double click and the
// current frame all name the frame the row shows.
void CWaveHeaderDlg::StorePageOrder()
{
    if (!m_Host.order)
        return;
    // Computed in 64 bits because both factors have 32 and the product could wrap. On page index 2
    // at 100 a page, row 5 is position 205. Positions past the end of the list are skipped.
    const std::uint64_t base = std::uint64_t{m_nPage} * m_nPageSize;
    for (int r = 0; r < m_pList->rowCount(); ++r)
        if (base + r < m_Host.order->size())
            (*m_Host.order)[base + r] = RowFrame(r);
}

// Sorts the rows of the page, not the whole file. All cells are taken out, the rows are put in
// order, and the cells go back, so hidden columns and the frame index move along with the text.
void CWaveHeaderDlg::SortPage()
{
    const int rows = m_pList->rowCount();
    const int columns = m_pList->columnCount();
    struct Row {
        std::vector<QTableWidgetItem*> cells;
        bool selected;
    };
    std::vector<Row> all(rows);
    const bool ready = m_bListReady;
    m_bListReady = false;
    for (int r = 0; r < rows; ++r) {
        all[r].selected = m_pList->selectionModel()->isRowSelected(r, {});
        // takeItem hands the item over to this code, and the table gets it back through setItem
        // below. An early return in between would lose the cells.
        for (int c = 0; c < columns; ++c)
            all[r].cells.push_back(m_pList->takeItem(r, c));
    }
    const int x = m_nSortColumn, dir = m_nSortDir, kind = m_nSortKind;
    // The direction is 1 or -1 and turns the comparison round. Rows that compare equal give 0 and
    // so keep their earlier order in both directions. Missing cells compare as empty text.
    std::stable_sort(all.begin(), all.end(), [x, dir, kind](const Row& a, const Row& b) {
        const QString ta = a.cells[x] ? a.cells[x]->text() : QString();
        const QString tb = b.cells[x] ? b.cells[x]->text() : QString();
        return CompareTexts(ta, tb, kind) * dir < 0;
    });
    // The selection belongs to row positions and not to items, so it is cleared and set again on
    // the rows where the selected frames have landed.
    m_pList->clearSelection();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            m_pList->setItem(r, c, all[r].cells[c]);
        if (all[r].selected)
            SelectRow(r, true);
    }
    m_bListReady = ready;
    StorePageOrder();
}

void CWaveHeaderDlg::OnColumnClickList(int x)
{
    if (!m_Host.columns)
        return;
    const auto descriptor = [](int c) { return c < kFixed ? c : kFixed + (c - kFixed) % kStats; };
    const int d = descriptor(x);
    // A second click on the sorted column reverses it. If its record carries no mark, as when the
    // table started with the default order, the direction is taken from m_nSortDir: 1 becomes -1.
    if (x == m_nSortColumn) {
        m_Host.columns[d].sortMark = static_cast<std::int8_t>(m_Host.columns[d].sortMark == 0
                                                                  ? -m_nSortDir : -m_Host.columns[d].sortMark);
        m_nSortDir = m_Host.columns[d].sortMark;
    } else {
        // The old mark is removed before the new one is set. For the same statistic in two
        // intervals both lines address the same record, and the other order would leave it without
        // a mark.
        m_Host.columns[descriptor(m_nSortColumn)].sortMark = 0;
        m_Host.columns[d].sortMark = 1;
        m_nSortDir = 1;
        m_nSortKind = m_Host.columns[d].sortKind;
    }
    m_nSortColumn = x;
    SortPage();
    // The current frame stays current; only its row is found again, and the table scrolls to it.
    for (int r = 0; r < m_pList->rowCount(); ++r) {
        if (RowFrame(r) + 1 == m_nCurFrame) {
            m_nCurRow = static_cast<std::uint32_t>(r);
            m_pList->setCurrentCell(r, 0, QItemSelectionModel::NoUpdate);
            m_pList->scrollToItem(m_pList->item(r, 0));
        }
    }
}

// Shows the full title of the clicked column, which a narrow header may cut off, and for an
// interval column its range in kHz: 10000 to 20000 Hz become 10.000 ... 20.000.
void CWaveHeaderDlg::OnClickList(int column)
{
    std::string name, interval;
    if (column >= 0 && column < m_pList->columnCount()) {
        name = m_pList->horizontalHeaderItem(column)->text().toStdString();
        if (column >= kFixed && m_Host.intervals) {
            const int q = (column - kFixed) / kStats;
            interval = plat::format("%5.3f ... %5.3f", m_Host.intervals->begin[q] * 0.001,
                                    m_Host.intervals->end[q] * 0.001);
        }
    }
    setItemText(IDC_COLUMN, name);
    setItemText(IDC_INTERVAL, interval);
    // The controls are read first so that writing the members back at the end doesn't undo what
    // the user has set. In between, averaging options that the number of selected frames or the
    // map type don't allow are cleared.
    updateData(true);
    if (m_nSelected < 2)
        m_bAvgSpectra = false;
    const bool maps = m_nSelected > 1 && m_nMapType != 0;
    enableItem(IDC_AVG_MAP, maps);
    if (!maps)
        m_bAvgSpectrogram = false;
    updateData(false);
}

void CWaveHeaderDlg::OnItemChangedList()
{
    // While the code itself changes rows, each signal would count a half-built selection. The code
    // that lowers the flag brings the counters up to date itself when it has finished.
    if (!m_bListReady)
        return;
    UpdateCounters();
}

// The total is the selection on other pages plus the rows selected here. While the list isn't
// ready, m_nSelected keeps its value and only the display is renewed.
void CWaveHeaderDlg::UpdateCounters()
{
    const auto s = static_cast<std::uint32_t>(SelectedRows());
    if (m_bListReady)
        m_nSelected = m_nSelectedOther + s;
    enableItem(IDC_AVG_SPECTRA, m_nSelected > 1);
    enableItem(IDC_AVG_MAP, m_nSelected > 1 && m_nMapType != 0);
    setItemText(IDC_SELECTED, std::to_string(m_nSelected));
    setItemText(IDC_PAGE_SELECTED, std::to_string(s));
}

void CWaveHeaderDlg::FillPageCombo()
{
    auto* combo = item<QComboBox>(IDC_PAGE_COMBO);
    combo->clear();
    for (std::uint32_t p = 1; p <= m_nPages; ++p)
        combo->addItem(QString::number(p));
    setItemText(IDC_PAGES, std::to_string(m_nPages));
    UpdatePageButtons();
}

// Brings the page controls into line with m_nPage. Setting the box's index doesn't send activated,
// so this causes no further page change.
void CWaveHeaderDlg::UpdatePageButtons()
{
    enableItem(IDC_PREV, m_nPage > 0);
    enableItem(IDC_NEXT, m_nPage + 1 < m_nPages);
    item<QComboBox>(IDC_PAGE_COMBO)->setCurrentIndex(static_cast<int>(m_nPage));
    // NoUpdate moves the current cell without selecting it; the default would replace the user's
    // selection by this one cell's row.
    if (m_pList->rowCount() > 0)
        m_pList->setCurrentCell(static_cast<int>(m_nCurRow), 0, QItemSelectionModel::NoUpdate);
    m_pList->setFocus();
}

// Tells the host which frame is current, both as a position in the display order and as a frame
// index. Nothing is sent while a file is being opened, in the averaged view or with an empty
// table.
void CWaveHeaderDlg::ShowCurrentFrame()
{
    if (m_bOpening || m_bAveraged || m_pList->rowCount() == 0)
        return;
    updateData(true);
    const std::uint32_t position = m_nPage * m_nPageSize + m_nCurRow;
    if (m_Host.position)
        *m_Host.position = position;
    const std::uint32_t frame = RowFrame(static_cast<int>(m_nCurRow));
    m_nCurFrame = frame + 1;
    if (m_Host.showFrame)
        m_Host.showFrame(frame);
}

// All page changes go through here. The selection is first taken into the marks, then the sort
// order may be reset, and the new page is filled last.
void CWaveHeaderDlg::PageChange(std::uint32_t page, bool resetSort)
{
    // The rows about to vanish now count as lying on other pages. With 3 selected here and 2 on
    // the next page, the count goes from 2 to 5, and FillPage then brings it down to 3.
    m_nSelectedOther += static_cast<std::uint32_t>(SelectedRows());
    if (m_nSelectedOther != 0)
        MergePageSelection(false);
    // Unless the host keeps the sorting, moving to the next or previous page goes back to column 0
    // ascending, in the members and in the records' marks alike. A page picked from the box passes
    // false and keeps the order.
    if (resetSort && !m_Host.saveSort && (m_nSortColumn != 0 || m_nSortDir != 1)) {
        if (m_Host.columns) {
            const int d = m_nSortColumn < kFixed ? m_nSortColumn : kFixed + (m_nSortColumn - kFixed) % kStats;
            m_Host.columns[d].sortMark = 0;
            m_Host.columns[0].sortMark = 1;
            m_nSortKind = m_Host.columns[0].sortKind;
        }
        m_nSortColumn = 0;
        m_nSortDir = 1;
    }
    m_nPage = page;
    FillPage();
    UpdatePageButtons();
}

void CWaveHeaderDlg::OnNextPage()
{
    if (m_nPage + 1 < m_nPages)
        PageChange(m_nPage + 1, true);
}

void CWaveHeaderDlg::OnPrevPage()
{
    if (m_nPage > 0)
        PageChange(m_nPage - 1, true);
}

void CWaveHeaderDlg::OnPageSelChange(int page)
{
    // Picking the page already shown does nothing, so its rows aren't built a second time.
    if (page >= 0 && static_cast<std::uint32_t>(page) < m_nPages && static_cast<std::uint32_t>(page) != m_nPage)
        PageChange(static_cast<std::uint32_t>(page), false);
}

// Averaging needs at least two selected frames. With mapTypeMatters set, the averaged map also
// needs a map type other than 0.
void CWaveHeaderDlg::EnableAveraging(bool mapTypeMatters)
{
    enableItem(IDC_AVG_SPECTRA, m_nSelected > 1);
    const bool maps = m_nSelected > 1 && (!mapTypeMatters || m_nMapType != 0);
    enableItem(IDC_AVG_MAP, maps);
}

// Selects the rows of the page if the page box is ticked, and otherwise all frames that aren't
// hidden. The marks and the table are both brought up to date, and the signals are ignored until
// the counts are right.
void CWaveHeaderDlg::OnSelectAll()
{
    MergePageSelection(true);
    const int rows = m_pList->rowCount();
    m_bListReady = false;
    if (isItemChecked(IDC_IN_PAGE)) {
        for (int r = 0; r < rows; ++r) {
            (*m_pMarks)[RowFrame(r)] = kSelected;
            SelectRow(r, true);
        }
        // All rows of the page are now selected, so they are added to those selected elsewhere.
        // The page box then loses its tick, which makes it valid for one command.
        m_nSelected = static_cast<std::uint32_t>(rows) + m_nSelectedOther;
        checkItem(IDC_IN_PAGE, false);
    } else {
        m_pList->selectAll();
        m_nSelected = 0;
        // Only marks of 0 change, so hidden frames stay hidden and are not counted.
        for (auto& mark : *m_pMarks) {
            if (mark == 0)
                mark = kSelected;
            m_nSelected += mark == kSelected ? 1u : 0u;
        }
        // All rows shown are among the selected frames, so the remainder lies on other pages.
        m_nSelectedOther = m_nSelected - static_cast<std::uint32_t>(rows);
    }
    m_bListReady = true;
    if (m_nMapType == 0)
        m_bAvgSpectrogram = false;
    UpdateCounters();
    EnableAveraging(true);
    m_pList->setFocus();
}

void CWaveHeaderDlg::OnInvertSelection()
{
    // The inversion works on the marks, so the current selection of the page has to be in them
    // first.
    MergePageSelection(false);
    const int rows = m_pList->rowCount();
    m_bListReady = false;
    if (isItemChecked(IDC_IN_PAGE)) {
        // The new total is worked out before the rows change: with 100 rows, 30 of them selected,
        // and 5 selected on other pages, it is 5 + 70 = 75.
        m_nSelected = m_nSelectedOther + static_cast<std::uint32_t>(rows - SelectedRows());
        for (int r = 0; r < rows; ++r) {
            auto& mark = (*m_pMarks)[RowFrame(r)];
            mark = mark == kSelected ? 0 : kSelected;
            SelectRow(r, mark == kSelected);
        }
        checkItem(IDC_IN_PAGE, false);
    } else {
        m_nSelected = 0;
        for (auto& mark : *m_pMarks) {
            // Hidden frames have neither of these two marks and are passed over.
            if (mark == 0 || mark == kSelected)
                mark = mark == 0 ? kSelected : 0;
            m_nSelected += mark == kSelected ? 1u : 0u;
        }
        std::uint32_t onPage = 0;
        // The rows are set from the marks just inverted, and counted so that the selection on
        // other pages can be told from the total.
        for (int r = 0; r < rows; ++r) {
            const bool selected = (*m_pMarks)[RowFrame(r)] == kSelected;
            SelectRow(r, selected);
            onPage += selected ? 1u : 0u;
        }
        m_nSelectedOther = m_nSelected - onPage;
    }
    m_bListReady = true;
    if (m_nSelected < 2)
        m_bAvgSpectra = false;
    if (m_nSelected < 2 || m_nMapType == 0)
        m_bAvgSpectrogram = false;
    UpdateCounters();
    EnableAveraging(true);
    updateData(false);
    m_pList->setFocus();
}

// OK and the filter need at least one visible frame and are not offered for mixed frames.
void CWaveHeaderDlg::EnableFrameButtons()
{
    const bool ok = m_nVisible > 0 && m_nFrames > 0 && !m_bMixedFrames;
    enableItem(1, ok);
    enableItem(IDC_FILTER, ok);
}

// Turns the selected frames into hidden ones and builds the pages again. Paginate must run before
// FillPage because the visible frames, the page starts and perhaps the number of pages have
// changed. The file itself isn't touched.
void CWaveHeaderDlg::OnHideSelected()
{
    MergePageSelection(false);
    for (auto& mark : *m_pMarks)
        if (mark == kSelected)
            mark = kHidden;
    m_nSelected = 0;
    Paginate(m_pMarks);
    // Hiding can remove the last pages, and the page shown may have been one of them.
    m_nPage = std::min(m_nPage, m_nPages - 1);
    FillPage();
    m_nSelected = 0;
    setItemText(IDC_SELECTED, "0");
    setItemText(IDC_PAGE_SELECTED, "0");
    setItemText(IDC_HIDDEN, std::to_string(m_nFrames - m_nVisible));
    enableItem(IDC_AVG_SPECTRA, false);
    enableItem(IDC_AVG_MAP, false);
    EnableFrameButtons();
    FillPageCombo();
}

void CWaveHeaderDlg::OnRestoreHidden()
{
    // The hidden frames come back selected, while frames that were selected before lose their
    // selection.
    for (auto& mark : *m_pMarks)
        mark = mark == kHidden ? kSelected : 0;
    RefreshSelection();
}

void CWaveHeaderDlg::OnVScroll(bool up)
{
    const int rows = m_pList->rowCount();
    if (m_nFrames == 0 || rows == 0)
        return;
    int row = static_cast<int>(m_nCurRow);
    // The up arrow moves to the next row and the down arrow to the previous one, and both go round
    // at the ends. Adding rows before the subtraction keeps row 0 from becoming negative: with 50
    // rows it leads to row 49.
    row = up ? (row + 1) % rows : (row + rows - 1) % rows;
    m_nCurRow = static_cast<std::uint32_t>(row);
    m_pList->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
    m_pList->scrollToItem(m_pList->item(row, 0));
    m_pList->setFocus();
    m_nCurFrame = RowFrame(row) + 1;
    setItemText(IDC_CUR_FRAME, std::to_string(m_nCurFrame));
    ShowCurrentFrame();
}

void CWaveHeaderDlg::OnListDblClk()
{
    updateData(true);
    // The row comes from the table's current cell. The order list then says which frame stands at
    // that position, as the main window would find it.
    const int row = m_pList->currentRow();
    if (row < 0)
        return;
    m_nCurRow = static_cast<std::uint32_t>(row);
    const std::uint32_t position = m_nPageSize * m_nPage + m_nCurRow;
    if (m_Host.position)
        *m_Host.position = position;
    const std::uint32_t frame =
        m_Host.order && position < m_Host.order->size() ? (*m_Host.order)[position] : RowFrame(row);
    setItemText(IDC_CUR_FRAME, std::to_string(frame + 1));
    ShowCurrentFrame();
}

void CWaveHeaderDlg::Message(std::uint32_t id)
{
    prompt().messageBox(text(id), std::string(), plat::MB_OK | plat::MB_ICONERROR);
}

// Looks at the modified marks of the controls and doesn't compare texts. Code that fills these
// fields must therefore preserve or clear the marks deliberately.
bool CWaveHeaderDlg::HeaderEdited() const
{
    for (int id : {IDC_OBJECT, IDC_OPERATOR, IDC_REFERENCE})
        if (item<QLineEdit>(id)->isModified())
            return true;
    return item<QPlainTextEdit>(IDC_COMMENTS)->document()->isModified();
}

// Writes the edited texts into the stored header and the header into the file. Returns whether the
// write succeeded.
bool CWaveHeaderDlg::OnSaveHeader()
{
    updateData(true);
    const std::u16string comments = plat::toUtf16(m_strComments);
    WriteCfgText(comments.c_str(), m_Header.comments, sizeof m_Header.comments);
    // The length is counted in UTF-16 units, not in the bytes of the UTF-8 text. An empty comment
    // gives 0, which SetHeader reads as no comment.
    m_Header.commentLength = static_cast<std::uint32_t>(comments.size());
    WriteCfgText(plat::toUtf16(m_strObject).c_str(), m_Header.objectName, sizeof m_Header.objectName);
    WriteCfgText(plat::toUtf16(m_strOperator).c_str(), m_Header.operatorName, sizeof m_Header.operatorName);
    WriteCfgText(plat::toUtf16(m_strReference).c_str(), m_Header.reference, sizeof m_Header.reference);
    BinaryFile* slot = m_Host.slotFile;
    const bool slotOpen = slot && slot->isOpen();
    // The slot may hold the same recording open for reading. Its path and position are noted and
    // it is closed for the time of the write, so that reading can go on at the same place
    // afterwards.
    const std::uint64_t where = slotOpen ? slot->position() : 0;
    const std::filesystem::path slotPath = slotOpen ? slot->path() : std::filesystem::path{};
    if (slotOpen)
        slot->close();
    bool saved = false;
    SaveFailure failure;
    try {
        BinaryFile file(m_strPath, BinaryFile::Mode::ReadWrite);
        // The header has a fixed place at byte 96 and a fixed size, so it is overwritten where it
        // stands.
        file.seek(96);
        file.write(&m_Header, sizeof m_Header);
        file.flush();
        saved = true;
    } catch (const FileError& e) {
        failure.Keep(e);
    }
    failure.Tell(prompt(), strings());
    // The slot's file comes back read-only where it was, whether or not the save succeeded.
    if (slotOpen) {
        try {
            slot->open(slotPath, BinaryFile::Mode::Read);
            slot->seek(where);
        } catch (const FileError&) {
            Message(9);
        }
    }
    // The modified marks are cleared only after a successful write. After a failed one onOK still
    // finds the header edited and asks again.
    if (saved) {
        for (int id : {IDC_OBJECT, IDC_OPERATOR, IDC_REFERENCE})
            item<QLineEdit>(id)->setModified(false);
        item<QPlainTextEdit>(IDC_COMMENTS)->document()->setModified(false);
    }
    return saved;
}

// Takes the widths the user has dragged back into the column records. A column that isn't shown
// keeps the width stored for it, so it has its old size when it is switched on again.
void CWaveHeaderDlg::StoreColumns()
{
    if (!m_Host.columns)
        return;
    for (int k = 0; k < kFixed; ++k) {
        const int w = ColumnWidth(k);
        auto& d = m_Host.columns[k];
        d.shown = w != 0 && (k < FrameParamFormatter::kPlainColumns || m_bParamsReady) ? 1 : 0;
        if (d.shown)
            d.width = static_cast<std::uint16_t>(w);
    }
    for (int k = 0; k < kStats; ++k) {
        // One record serves the same statistic in all seven intervals, so it takes the widest of
        // them. Starting from the stored width means that the value can grow here but not shrink.
        int widest = m_Host.columns[kFixed + k].width;
        for (int q = 0; q < 7; ++q)
            widest = std::max(widest, ColumnWidth(kFixed + q * kStats + k));
        m_Host.columns[kFixed + k].width = static_cast<std::uint16_t>(widest);
    }
}

void CWaveHeaderDlg::onOK()
{
    updateData(true);
    // The caller reads the marks after OK, so the selection of the last page must be in them.
    MergePageSelection(false);
    // For an edited header, Cancel keeps the dialog open, Yes saves the header first, and No
    // closes without writing it.
    if (HeaderEdited()) {
        const int answer = prompt().messageBox(text(57669), std::string(),
                                               plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
        if (answer == plat::IDCANCEL)
            return;
        if (answer == plat::IDYES)
            OnSaveHeader();
    }
    updateData(false);
    StoreColumns();
    endDialog(plat::IDOK);
}

// Handles the Ctrl shortcuts of the table. Each one returns true even if its command isn't
// possible just now, so the table's own Ctrl+A and Ctrl+C don't step in. Other keys go on to the
// base class.
bool CWaveHeaderDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::ControlModifier) {
            switch (key->key()) {
            case Qt::Key_A:
                if (m_nFrames > 0)
                    OnSelectAll();
                return true;
            case Qt::Key_Delete:
                if (m_nSelected > 0)
                    OnHideSelected();
                return true;
            case Qt::Key_V:
                if (m_nFrames != m_nVisible)
                    OnRestoreHidden();
                return true;
            case Qt::Key_C:
            case Qt::Key_Insert:
                if (CopyAllowed())
                    OnCopyToClipboard();
                return true;
            case Qt::Key_T:
                if (CopyAllowed())
                    OnExportTxt();
                return true;
            case Qt::Key_S:
                if (CopyAllowed())
                    OnExportSta();
                return true;
            case Qt::Key_R:
                if (m_nFrames > 0)
                    OnCalculateParams();
                return true;
            case Qt::Key_P:
                OnSetup();
                return true;
            default:
                break;
            }
        }
    }
    return DialogBase::eventFilter(watched, event);
}

// ---- table exports and frame lists ----

TAG_PARAM_CONTEXT CWaveHeaderDlg::ExportContext() const
{
    // Starts from the context of the table, which carries the measuring times, and sets the parts
    // that depend on the calculated parameters and the chosen columns afresh. The copy can be
    // changed by the export without affecting the table.
    TAG_PARAM_CONTEXT ctx = m_Ctx;
    ctx.listRow = -1;
    ctx.paramsReady = m_bParamsReady;
    bool anyStat = false;
    for (int k = 0; k < kStats && m_Host.columns; ++k)
        anyStat = anyStat || m_Host.columns[kFixed + k].shown != 0;
    ctx.intervalShown = m_bParamsReady && anyStat;
    ctx.intervals = m_Host.intervals;
    return ctx;
}

// Gives the number of rows for the chosen scope: 0 for the selection on this page, 1 for the
// selection in the whole file, otherwise all frames. ExportTable uses it to stop when there is
// nothing to do and to judge the size of a clipboard copy.
std::uint32_t CWaveHeaderDlg::ExportRows() const
{
    switch (m_nCopyScope) {
    case 0: return static_cast<std::uint32_t>(SelectedRows());
    case 1: return m_nSelected;
    default: return m_nFrames;
    }
}

// One page in display order when the table has one page (or the scope is the page);
// otherwise the whole file in file order.
std::vector<std::uint32_t> CWaveHeaderDlg::ExportWalk() const
{
    // These are candidates in the order of output. ExportTable still drops the frames that aren't
    // selected when the scope is 0 or 1.
    std::vector<std::uint32_t> frames;
    if (m_nPages == 1 || (m_nCopyScope == 0 && m_nPage < m_nPages)) {
        for (int r = 0; r < m_pList->rowCount(); ++r)
            frames.push_back(RowFrame(r));
    } else {
        for (std::uint32_t f = 0; f < m_nFrames; ++f)
            frames.push_back(f);
    }
    return frames;
}

// Serves three targets with one loop: the clipboard, a text file and a statistics document. The
// target is opened first, then the optional heading is written, then the frames, and the target is
// completed last.
void CWaveHeaderDlg::ExportTable()
{
    TAG_PARAM_CONTEXT ctx = ExportContext();
    const std::uint32_t rows = ExportRows();
    if (rows < 1 || !m_pFrames)
        return;
    const std::uint32_t selector = m_bAllColumns ? FrameParamFormatter::kAllColumns : FrameParamFormatter::kShownColumns;
    std::unique_ptr<Utf16TextFile> txt;
    std::unique_ptr<TsvStaDocument> sta;
    SaveFailure failure;
    std::filesystem::path path;
    if (m_nExportTarget == 0) {
        // The 512 bytes a line may take are kept as the limit of what a copy may hold.
        const std::uint64_t lines = rows + (m_bCopyHeader ? 7u : 0u);
        // The limit is 8388608 / 512 = 16384 lines. With the heading counted as 7 lines, 16377
        // rows are the most that can be copied.
        if (lines * 512 > kClipboardBytes) {
            prompt().messageBox(text(57751) + "\n   " + text(57752) + "   \n" + text(57753), std::string(),
                                plat::MB_OK | plat::MB_ICONERROR);
            return;
        }
    } else {
        const bool toText = m_nExportTarget == 1;
        // No file dialog or a cancelled one ends the export before anything has been created.
        if (!m_Host.browse ||
            !m_Host.browse(path, false, text(toText ? 57347 : 57350), text(toText ? 57346 : 57349)))
            return;
        try {
            if (toText)
                txt = std::make_unique<Utf16TextFile>(path);
            else
                sta = std::make_unique<TsvStaDocument>(path, TableNames());
        } catch (const FileError& e) {
            failure.Keep(e);
            failure.Tell(prompt(), strings());
            return;
        }
    }
    std::string clip;
    // Exactly one target is active: with a text file open the line goes there, otherwise it is
    // collected for the clipboard. The statistics document takes numbers and doesn't use this.
    auto put = [&](const std::string& line) {
        if (txt)
            txt->writeLine(line);
        else
            clip += line + "\r\n";
    };
    try {
        if (m_bCopyHeader && !sta) {
            std::string legend, last;
            m_Formatter.GetNameParam(selector, &legend, nullptr, nullptr, nullptr, &ctx);
            TAG_PARAM_CONTEXT lastCtx = ctx;
            // The ruler and the column numbers are laid out on the row of the last frame. At least
            // one row is to be exported at this point, so there is a last frame and the index
            // can't fall below 0.
            lastCtx.frameIndex = static_cast<std::int32_t>(m_nFrames - 1);
            m_Formatter.GetNameParam(selector, nullptr, &last, &(*m_pFrames)[m_nFrames - 1], nullptr, &lastCtx);
            const std::string ruler = FrameTableText::Ruler(last);
            put(legend);
            put(ruler);
            put(FrameTableText::ColumnNumbers(last));
            put(ruler);
        }
        // The loop decides by the marks, so the page's current selection has to be written into
        // them first.
        MergePageSelection(false);
        ctx.listRow = 0;
        int caseNumber = 0;
        for (const std::uint32_t f : ExportWalk()) {
            if (f >= m_nFrames || (m_pMarks && (*m_pMarks)[f] != kSelected && m_nCopyScope < 2))
                continue;
            ctx.frameIndex = static_cast<std::int32_t>(f);
            if (sta) {
                // One value for each table column, the same number as TableNames supplies, so
                // values and names stay in step.
                double values[FrameParamFormatter::kTableColumns];
                m_Formatter.CellValues(selector, (*m_pFrames)[f], ctx, values);
                // Cases are numbered from 1 in the order of output, so the numbers have no gaps
                // where frames were skipped.
                ++caseNumber;
                sta->AddCases(caseNumber, 1);
                sta->SetCaseValues(caseNumber, values);
            } else {
                std::string values;
                m_Formatter.GetNameParam(selector, nullptr, &values, &(*m_pFrames)[f], nullptr, &ctx);
                put(values);
            }
        }
        // Closing inside the try block means that an error in writing the last data is reported
        // like any other.
        if (txt)
            txt->close();
    } catch (const FileError& e) {
        failure.Keep(e);
        failure.Tell(prompt(), strings());
        return;
    }
    if (sta) {
        const int cases = static_cast<std::int16_t>(sta->CaseCount());
        const int variables = sta->VariableCount();
        sta->DeleteCases(cases, cases);
        sta->DeleteVariables(variables, variables);
        // The document reports a failed close through its return value and keeps the reason,
        // unlike the text file, which throws.
        if (!sta->Close())
            sta->failure().Tell(prompt(), strings());
    } else if (m_nExportTarget == 0 && !clip.empty()) {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(clip.data(), static_cast<qsizetype>(clip.size())));
    }
}

// Takes the titles as the table shows them, including those of hidden columns, so that a name's
// place in the list is its column number. A missing title gives an empty name.
std::vector<std::string> CWaveHeaderDlg::TableNames() const
{
    std::vector<std::string> names;
    for (int c = 0; c < FrameParamFormatter::kTableColumns; ++c)
        names.push_back(m_pList->horizontalHeaderItem(c) ? m_pList->horizontalHeaderItem(c)->text().toStdString()
                                                         : std::string{});
    return names;
}

void CWaveHeaderDlg::OnCopyToClipboard()
{
    if (m_nSelected == 0 && SelectedRows() == 0)
        return;
    m_nExportTarget = 0;
    ExportTable();
}

void CWaveHeaderDlg::OnExportTxt()
{
    m_nExportTarget = 1;
    ExportTable();
    // The target goes back to the clipboard after the export, whether it succeeded, failed or was
    // cancelled.
    m_nExportTarget = 0;
}

void CWaveHeaderDlg::OnExportSta()
{
    m_nExportTarget = 2;
    ExportTable();
    m_nExportTarget = 0;
}

void CWaveHeaderDlg::OnSaveFrameList()
{
    if (m_nSelected == 0)
        return;
    // The list is made from the marks, which lack the latest changes on the page until this call.
    MergePageSelection(false);
    std::filesystem::path path;
    if (!m_Host.browse || !m_Host.browse(path, false, text(57347), text(57346)))
        return;
    SaveFailure failure;
    try {
        ReplacingFile file(path);
        const std::string list = FrameListFile::Text(*m_pMarks);
        file.write(list.data(), list.size());
        // The commit comes last, so it is reached only if the whole list was written without an
        // error.
        file.commit();
    } catch (const FileError& e) {
        failure.Keep(e);
    }
    failure.Tell(prompt(), strings());
}

void CWaveHeaderDlg::OnLoadFrameList()
{
    if (m_nFrames == 0)
        return;
    std::filesystem::path path;
    if (!m_Host.browse || !m_Host.browse(path, true, text(57347), text(57346)))
        return;
    // The selection and the hidden frames are replaced only once there is a list to read, so
    // a cancelled or failed load leaves the table and its marks as they were.
    std::vector<std::uint8_t> marks(m_nFrames, 0);
    std::vector<FrameListFile::Warning> warnings;
    try {
        // Reads into a local vector sized to this file's frames. Lines that could not be taken as
        // they stand are reported through the warnings, while a FileError ends the load.
        FrameListFile::Load(path, m_nFrames, marks, warnings);
    } catch (const FileError&) {
        Message(9);
        return;
    }
    const bool warn = prompt().messageBox(text(20133), std::string(),
                                          plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES;
    for (const auto& w : warnings) {
        if (!warn)
            break;
        std::string message;
        // The arguments must match the placeholders of each message text: line and number, the
        // same with a text, none, or the line alone.
        switch (w.id) {
        case 20137: message = plat::format(text(w.id), w.line, static_cast<int>(w.number)); break;
        case 20138: message = plat::format(text(w.id), w.line, static_cast<int>(w.number), w.text); break;
        case 20134: message = text(w.id); break;
        default: message = plat::format(text(w.id), w.line); break;
        }
        prompt().messageBox(message, std::string(), plat::MB_OK);
    }
    // Called with keep, so that the marks exist without the page's selection being copied into
    // them; the next line replaces them all.
    MergePageSelection(true);
    *m_pMarks = std::move(marks);
    RefreshSelection();
}

// After the marks were replaced as a whole (restore, list load): count, re-paginate, refill.
void CWaveHeaderDlg::RefreshSelection()
{
    // Reduces the marks to selected or nothing. No frame is hidden after this, which is why the
    // hidden count is simply shown as 0 further down.
    for (auto& mark : *m_pMarks)
        mark = mark == kSelected ? kSelected : 0;
    Paginate(m_pMarks);
    FillPage();
    // FillPage has moved the page's share out of m_nSelectedOther, so the total is the sum of both
    // parts.
    m_nSelected = m_nSelectedOther + static_cast<std::uint32_t>(SelectedRows());
    if (m_pList->rowCount() > 0)
        m_pList->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
    UpdateCounters();
    setItemText(IDC_HIDDEN, "0");
    EnableAveraging(false);
    EnableFrameButtons();
    FillPageCombo();
}

// Common part of saving the selected frames separately and united: the host's saver does the work
// from the marks, and the user then decides whether to go on with the new file.
void CWaveHeaderDlg::RunSaver(const Host::Saver& saver)
{
    MergePageSelection(false);
    const std::string extension = m_strPath.extension().string();
    // The extension includes its dot, so index 3 is the last of its three letters: 'm' for .osm.
    // Anything else is saved as .osc. The length is tested first because the extension may be
    // shorter.
    const bool osm = extension.size() >= 4 && extension[3] == 'm';
    std::filesystem::path written;
    if (!saver || !saver(written, osm ? "osm" : "osc", osm ? kOsmFilter : kOscFilter))
        return;
    if (prompt().messageBox(text(57668), std::string(), plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    m_strPath = written;
    // The dialog ends as if cancelled, so nothing of the present file is taken over. This flag,
    // with the new path in m_strPath, tells the caller to open the other file.
    m_bOpenNewFile = true;
    endDialog(plat::IDCANCEL);
}

void CWaveHeaderDlg::OnSaveSelected()
{
    RunSaver(m_Host.saveSelected);
}

void CWaveHeaderDlg::OnConcatenateSelected()
{
    RunSaver(m_Host.saveUnited);
}

// ---- batch mode recognition ----

void CWaveHeaderDlg::OnAutoRecognize()
{
    updateData(true);
    CProcMan* pm = m_Host.procMan;
    if (!pm || !m_pFrames)
        return;
    // The search needs at least one of the two modes switched on. The user is told so before any
    // time is spent.
    if (!pm->m_BatchRecogSettings.useA0 && !pm->m_BatchRecogSettings.useS0) {
        prompt().messageBox(text(26), std::string(), plat::MB_OK | plat::MB_ICONWARNING);
        return;
    }
    // The run disables the dialog, which takes the keyboard from the table and would hand it
    // to the first control afterwards; the page is filled again at the end. So the keyboard's
    // place, the current row and the page's selection (into the marks) are kept first.
    QWidget* focus = focusWidget() ? focusWidget() : m_pList;
    const int row = m_pList->currentRow();
    // The number of frames serves as "no frame", since the indexes of real frames are all below
    // it. BackToTheTable then finds no match and leaves the row FillPage chose.
    const std::uint32_t currentFrame = row >= 0 ? RowFrame(row) : m_nFrames;
    // The table is filled again at the end, and FillPage subtracts the rows it selects. The page's
    // selection is therefore added to the others now.
    m_nSelectedOther += static_cast<std::uint32_t>(SelectedRows());
    MergePageSelection(false);
    const bool complete = RecognizeFrames();
    // The host hears of a complete run only. A stopped or failed run still returns to the table,
    // which shows the results reached so far.
    if (complete && m_Host.recognitionDone)
        m_Host.recognitionDone();
    BackToTheTable(focus, currentFrame);
}

// Reads the frames one after the other, recognises each and stores the result in its record in
// memory. Returns true only if all frames were done; after a stop or an error the finished frames
// keep their results.
bool CWaveHeaderDlg::RecognizeFrames()
{
    CProcMan* pm = m_Host.procMan;
    constexpr std::uint32_t kBufferSamples = 65536;
    // One buffer serves all frames, so no memory is allocated for samples inside the loop.
    std::vector<std::int16_t> samples(kBufferSamples);
    const int f = m_Host.slot;
    // A run over a long recording takes a while: its own progress window, whose Escape or
    // close box asks whether to stop, and which keeps the windows painted between frames.
    // It goes before the table is filled again, so that the dialog has its controls back.
    constexpr std::uint32_t kRecognizing = 59394;
    DialogProgress progress(strings(), prompt(), this, kRecognizing, true);
    PercentShown shown(&progress, 0);
    // The events are served here, between the frames: each frame's map and search only draw
    // their progress on the status bar, which keeps it from one frame to the next.
    const TfProgress::ScopedNoServing betweenFramesOnly(pm->m_pStatusProgress);
    try {
        BinaryFile file(m_strPath, BinaryFile::Mode::Read);
        for (std::uint32_t i = 0; i < m_nFrames; ++i) {
            // The position first: a pass of the events that it brings draws it and hears a
            // stop, which the question right after then finds without a pass of its own.
            shown.show(i, m_nFrames);
            if (progress.stopRequested())
                return false;
            TAG_OSC_FRAME_INFO& record = (*m_pFrames)[i];
            const std::uint32_t n = record.wave.samples;
            // A frame longer than the buffer ends the run as a read error, never overruns it.
            if (n > kBufferSamples)
                throw FileError(FileError::invalidFile, 0, m_strPath);
            std::fill(samples.begin(), samples.end(), std::int16_t{0});
            // The samples follow directly after the wave header, so the read begins behind it.
            file.seek(record.wave.position() + sizeof(TAG_SDO_WAVE));
            file.readExact(samples.data(), std::size_t{n} * sizeof(std::int16_t));
            pm->PrepareBatchMaps(f, TfSettings::MapWigner, std::span<const std::int16_t>(samples.data(), n));
            pm->RecognizeModesBatch(f, i);
            const LambRecognition& r = pm->m_Recog[f];
            // The file is open for reading only, so the results exist in the frame records and not
            // yet on disk. onCancel warns about this.
            record.wave.thicknessMm = static_cast<float>(r.m_dRecogThickness);
            record.wave.recognizedDistance = static_cast<float>(r.m_dRecogDistance);
            record.wave.recognizedStartUs = static_cast<std::uint32_t>(r.m_nRecogT0);
            // Counts up to the last frame recognised and doesn't go back, so a second run that is
            // stopped early doesn't lower the number.
            m_nRecognized = std::max(m_nRecognized, i + 1);
        }
        return true;
    } catch (const FileError&) {
        Message(11);
    } catch (const std::exception&) {
        Message(11);
    }
    return false;
}

void CWaveHeaderDlg::BackToTheTable(QWidget* focus, std::uint32_t currentFrame)
{
    FillPage();
    UpdatePageButtons();
    // The row is found again by its frame, because sorting by a column that the run has changed
    // can move it. A frame that isn't on the page leaves the current row alone.
    for (int r = 0; r < m_pList->rowCount(); ++r)
        if (RowFrame(r) == currentFrame) {
            m_pList->setCurrentCell(r, 0, QItemSelectionModel::NoUpdate);
            break;
        }
    if (focus && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
}

void CWaveHeaderDlg::onCancel()
{
    // The question comes only while a file is being opened and results exist, since closing would
    // lose them. Any answer but Yes keeps the dialog open.
    constexpr std::uint32_t kRecognisedGoWithTheDialog = 29120;
    if (m_bOpening && m_nRecognized > 0 &&
        prompt().messageBox(plat::format(text(kRecognisedGoWithTheDialog), m_nRecognized), std::string(),
                            plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    DialogBase::onCancel();
}

// Tells whether the chosen scope contains anything to export; the shortcuts for copying and
// exporting ask this first.
bool CWaveHeaderDlg::CopyAllowed() const
{
    return (m_nCopyScope == 0 && SelectedRows() > 0) || (m_nCopyScope == 1 && m_nSelected > 0) ||
           (m_nCopyScope == 2 && m_nFrames > 0);
}

void CWaveHeaderDlg::OnCalculateParams()
{
    updateData(true);
    CProcMan* pm = m_Host.procMan;
    if (!pm || !m_pFrames)
        return;
    // The processing manager gets a view of the caller's vector and not a copy, so the calculated
    // parameters arrive in the records the table shows. The vector must not be resized while the
    // view is in use.
    pm->m_pParamFrames = std::span<TAG_OSC_FRAME_INFO>(m_pFrames->data(), m_nFrames);
    if (m_Host.intervals)
        pm->m_pIntervals = m_Host.intervals;
    try {
        BinaryFile file(m_strPath, BinaryFile::Mode::Read);
        // If the file can't be read, this assignment doesn't take place and the flag keeps its
        // earlier value.
        m_bParamsReady = pm->LoadParamOSC(&file, m_nFrames, m_bLogSpectrum);
    } catch (const FileError&) {
        Message(9);
    }
    // The parameter columns may just have become available, so the widths and the context are
    // renewed before the rows are filled from them.
    BuildColumnsWidths();
    m_nSelectedOther += static_cast<std::uint32_t>(SelectedRows());
    if (m_nSelectedOther != 0)
        MergePageSelection(false);
    FillPage();
    UpdatePageButtons();
}

// Brings the context and the width of each column into line with the parameters and the chosen
// columns. It doesn't fill any rows; a caller that needs new cell texts calls FillPage afterwards.
void CWaveHeaderDlg::BuildColumnsWidths()
{
    bool anyStat = false;
    for (int k = 0; k < kStats && m_Host.columns; ++k)
        anyStat = anyStat || m_Host.columns[kFixed + k].shown != 0;
    m_Ctx.paramsReady = m_bParamsReady;
    m_Ctx.intervalShown = m_bParamsReady && anyStat;
    for (int c = 0; c < FrameParamFormatter::kTableColumns; ++c)
        SetColumnWidth(c, RuleWidth(c));
}

void CWaveHeaderDlg::OnRClickList(const QPoint& at)
{
    QMenu menu(this);
    // The menu is built anew at each click, so the enabled state and the ticks show the present
    // situation. The handlers capture what they need by value or through this.
    auto add = [&](QMenu& into, std::uint32_t textId, bool enabled, auto handler) {
        QAction* a = into.addAction(Q(text(textId)));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    const bool frames = m_nFrames > 0, selected = m_nSelected > 0;
    // Recognition is offered only while the slot shows a frame.
    const bool waveform = m_Host.procMan && m_Host.procMan->m_nState[m_Host.slot] == CProcMan::StateFrame;
    add(menu, 27062, true, [this] { OnSetup(); });
    add(menu, 27063, frames, [this] { OnCalculateParams(); });
    add(menu, 27064, selected, [this] { OnSaveSelected(); });
    add(menu, 27082, m_nSelected >= 2, [this] { OnConcatenateSelected(); });
    add(menu, 27065, waveform, [this] { OnAutoRecognize(); });
    menu.addSeparator();
    add(menu, 27066, selected, [this] { OnSaveFrameList(); });
    add(menu, 27067, frames, [this] { OnLoadFrameList(); });
    menu.addSeparator();
    QMenu* table = menu.addMenu(Q(text(27068)));
    add(*table, 27069, selected, [this] { OnCopyToClipboard(); });
    QMenu* save = table->addMenu(Q(text(27070)));
    add(*save, 27071, selected, [this] { OnExportTxt(); });
    add(*save, 27072, selected, [this] { OnExportSta(); });
    table->addSeparator();
    QAction* header = add(*table, 27073, true, [this] { m_bCopyHeader = !m_bCopyHeader; });
    header->setCheckable(true);
    header->setChecked(m_bCopyHeader);
    table->addSeparator();
    // The three scopes behave like radio buttons although each is a separate check item: the tick
    // is derived from m_nCopyScope whenever the menu opens.
    for (int scope = 0; scope < 3; ++scope) {
        QAction* a = add(*table, 27074 + static_cast<std::uint32_t>(scope), true, [this, scope] { m_nCopyScope = scope; });
        a->setCheckable(true);
        a->setChecked(m_nCopyScope == scope);
    }
    table->addSeparator();
    for (int all = 0; all < 2; ++all) {
        QAction* a = add(*table, 27077 + static_cast<std::uint32_t>(all), true, [this, all] { m_bAllColumns = all != 0; });
        a->setCheckable(true);
        a->setChecked(m_bAllColumns == (all != 0));
    }
    add(menu, 27079, frames, [this] { OnSelectAll(); });
    add(menu, 27080, m_nFrames != m_nVisible, [this] { OnRestoreHidden(); });
    add(menu, 27081, selected, [this] { OnHideSelected(); });
    // The position arrives in coordinates of the table's viewport, without the header, and is
    // converted from there. exec waits until the menu closes, so the local menu lives long enough.
    menu.exec(m_pList->viewport()->mapToGlobal(at));
}

// ---- Setup and Filter ----

void CWaveHeaderDlg::OnSetup()
{
    if (!m_Host.columns)
        return;
    // The setup dialog and the host's preparation work on the real records, so a copy is taken to
    // undo their changes if the answer isn't OK.
    std::vector<TAG_VIEW_COLUMN> before(m_Host.columns, m_Host.columns + FrameParamFormatter::kDescriptors);
    CMainParamDlg dlg(strings(), &prompt(), this);
    dlg.m_bGeneralMode = false;
    dlg.m_pColumns = m_Host.columns;
    dlg.m_nPageSize = m_nPageSize;
    dlg.m_nCorrMax = m_nMaxFreqCorr;
    dlg.m_nCorrMin = m_nMinFreqCorr;
    if (m_Host.intervals) {
        // The intervals are edited in a copy inside the dialog and come back only after OK.
        dlg.m_Intervals = *m_Host.intervals;
        dlg.m_nFirstFreq = SpectralIntervalChain::LowestBegin(*m_Host.intervals);
    }
    if (m_Host.prepareSetup)
        m_Host.prepareSetup(dlg);
    if (DialogRunner::run(dlg) != plat::IDOK) {
        std::copy(before.begin(), before.end(), m_Host.columns);
        return;
    }
    bool edgesChanged = false;
    if (m_Host.intervals) {
        TAG_SPECTRAL_INTERVALS& si = *m_Host.intervals;
        // Only changed edges make the calculated parameters out of date. A different view flag or
        // count by itself doesn't lead to the question at the end. The comparison has to come
        // before the old intervals are overwritten.
        edgesChanged = std::memcmp(si.begin, dlg.m_Intervals.begin, sizeof si.begin) != 0 ||
                       std::memcmp(si.end, dlg.m_Intervals.end, sizeof si.end) != 0;
        // The field lead is not taken from the dialog: it is saved, the structure is replaced as a
        // whole, and the old value is put back.
        const std::uint8_t lead = si.lead;
        si = dlg.m_Intervals;
        si.lead = lead;
    }
    if (m_Host.applySetup)
        m_Host.applySetup(dlg);
    BuildColumnsWidths();
    // The last parameter column goes with the interval statistics.
    if (!m_Ctx.intervalShown || std::none_of(m_Host.columns + kFixed, m_Host.columns + kFixed + kStats,
                                             [](const TAG_VIEW_COLUMN& c) { return c.shown != 0; }))
        SetColumnWidth(kFixed - 1, 0);
    if (edgesChanged &&
        prompt().messageBox(text(57757), std::string(), plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES)
        OnCalculateParams();
}

void CWaveHeaderDlg::OnFilter()
{
    CProcMan* pm = m_Host.procMan;
    if (!pm || !m_Host.saveFiltered)
        return;
    CFilterDlg dlg(strings(), &prompt(), &pm->m_bLaunchFiltered, this);
    // The box in the filter dialog changes the manager's flag at once. The value from before is
    // kept in m_bLaunch and restored if the user cancels.
    dlg.m_bLaunch = pm->m_bLaunchFiltered;
    if (DialogRunner::run(dlg) != plat::IDOK) {
        pm->m_bLaunchFiltered = dlg.m_bLaunch;
        return;
    }
    // The filtered saver leaves out the hidden frames: the page's selection does not matter
    // to it, but the marks must be those the table shows.
    MergePageSelection(false);
    std::filesystem::path written;
    // A saver that returns false leaves the dialog open with its table unchanged.
    if (!m_Host.saveFiltered(written))
        return;
    // Both must hold: the filtered file was saved, and the user wanted to go on with it. Otherwise
    // the dialog simply stays with the present file.
    if (pm->m_bFilteredSaved && pm->m_bLaunchFiltered) {
        // The program goes on with the filtered file: the dialog ends and the main frame
        // opens it in this slot.
        pm->m_bFilteredSaved = 0;
        pm->m_bOpenFiltered = 1;
        m_strPath = written;
        m_bOpenNewFile = true;
        endDialog(plat::IDCANCEL);
    }
}
