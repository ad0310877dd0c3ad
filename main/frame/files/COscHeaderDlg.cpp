/*
 * Shows the head of a waveform file with a paged table of its waves, and lets the operator pick
 * the current one. The constructor makes the widgets; the caller then sets the header, wave count
 * and wave data, and onInitDialog adds texts and values and shows page 0. ShowPage fills the table
 * from waves_ as divided by pages_, then brings the pager into line. The spin box and a double
 * click both set m_nCurWave, a wave number counted from 1, which showCurrent displays. Widgets are
 * looked up by id, so each must be added before it is used.
 */
#include "main/frame/files/COscHeaderDlg.h"

#include "main/datafiles/FileStrings.h"
#include "main/datafiles/MeasHeaderTexts.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace {

enum : int {
    IDS_MEAS_GROUP = 28026, IDS_MAX_TIME = 28027, IDS_HOURS = 28028, IDS_MINUTES = 28029, IDS_START = 28030,
    IDS_STOP = 28031, IDS_DATA_NAME = 28032, IDS_WAVES_GROUP = 28033, IDS_WAVES = 28034, IDS_CUR_WAVE = 28035,
    // IDS_OBJECT stands for four ids, 28037 to 28040, reached below as IDS_OBJECT + 1 to + 3. That
    // is why IDS_PAGER is 28041; a new id must not fall between.
    IDS_GENERAL_GROUP = 28036, IDS_OBJECT = 28037, IDS_PAGER = 28041,
};

constexpr std::pair<int, std::uint32_t> kTexts[] = {
    {IDS_MEAS_GROUP, 23096}, {IDS_MAX_TIME, 23097}, {IDS_HOURS, 23098}, {IDS_MINUTES, 23099},
    {IDS_START, 23100}, {IDS_STOP, 23101}, {IDS_DATA_NAME, 23102}, {IDS_WAVES_GROUP, 23103},
    {IDS_WAVES, 23104}, {IDS_CUR_WAVE, 23105}, {COscHeaderDlg::IDC_OPEN_DATA, 23106},
    {COscHeaderDlg::IDC_READ_SETTINGS, 23107}, {IDS_GENERAL_GROUP, 23108}, {IDS_OBJECT, 23109},
    {IDS_OBJECT + 1, 23110}, {IDS_OBJECT + 2, 23111}, {IDS_OBJECT + 3, 23112},
    {CHeaderDlgBase::IDC_HARD_DETAILS, 23113}, {COscHeaderDlg::IDC_PREV, 23114}, {IDS_PAGER, 23115},
    {COscHeaderDlg::IDC_NEXT, 23116}, {1, 23093}, {2, 23094}, {CHeaderDlgBase::IDC_SAVE, 23095},
};

// Columns whose cells sort as whole numbers; the others as text (column 0 by wave number).
bool NumericColumn(int column)
{
    // The numbers refer to the order of the cells in RowTexts, so moving a cell there means
    // changing this test too.
    return column == 0 || (column >= 3 && column <= 7);
}

} // namespace

COscHeaderDlg::COscHeaderDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : CHeaderDlgBase(strings, prompt, parent)
{
    build();
}

QTableWidget* COscHeaderDlg::list() const
{
    return item<QTableWidget>(IDC_LIST);
}

void COscHeaderDlg::build()
{
    auto* meas = addItem(IDS_MEAS_GROUP, new QGroupBox);
    auto* measGrid = new QGridLayout(meas);
    measGrid->addWidget(addItem(IDS_MAX_TIME, new QLabel), 0, 0);
    auto* time = new QHBoxLayout;
    time->addWidget(readOnlyEdit(IDC_MAX_HOURS));
    time->addWidget(addItem(IDS_HOURS, new QLabel));
    time->addWidget(readOnlyEdit(IDC_MAX_MINUTES));
    time->addWidget(addItem(IDS_MINUTES, new QLabel));
    measGrid->addLayout(time, 0, 1);
    const int rows[][2] = {{IDS_START, IDC_START}, {IDS_STOP, IDC_STOP}, {IDS_DATA_NAME, IDC_DATA_NAME}};
    for (int r = 0; r < 3; ++r) {
        measGrid->addWidget(addItem(rows[r][0], new QLabel), r + 1, 0);
        measGrid->addWidget(readOnlyEdit(rows[r][1]), r + 1, 1);
    }

    auto* wavesGroup = addItem(IDS_WAVES_GROUP, new QGroupBox);
    auto* wavesGrid = new QGridLayout(wavesGroup);
    wavesGrid->addWidget(addItem(IDS_WAVES, new QLabel), 0, 0);
    wavesGrid->addWidget(readOnlyEdit(IDC_WAVES), 0, 1);
    wavesGrid->addWidget(addItem(IDS_CUR_WAVE, new QLabel), 1, 0);
    wavesGrid->addWidget(readOnlyEdit(IDC_CUR_WAVE), 1, 1);
    auto* spin = addItem(IDC_SPIN, new QSpinBox);
    wavesGrid->addWidget(spin, 1, 2);
    wavesGrid->addWidget(addItem(IDC_OPEN_DATA, new QCheckBox), 2, 0, 1, 3);
    wavesGrid->addWidget(addItem(IDC_READ_SETTINGS, new QCheckBox), 3, 0, 1, 3);

    auto* general = makeGeneralInfo(IDS_GENERAL_GROUP, IDS_OBJECT);

    auto* table = addItem(IDC_LIST, new QTableWidget(0, COLUMNS));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionsMovable(true);
    table->verticalHeader()->hide();
    table->setMinimumSize(760, 220);
    // Lets eventFilter see the table's keys before the table does, for copying whole rows.
    table->installEventFilter(this);
    const int widths[COLUMNS] = {28, 122, 44, 38, 46, 46, 48, 46, 50, 46, 46};
    for (int c = 0; c < COLUMNS; ++c)
        table->setColumnWidth(c, widths[c] * 3 / 2);

    auto* pager = new QHBoxLayout;
    pager->addWidget(addItem(IDS_PAGER, new QLabel));
    pager->addWidget(addItem(IDC_PREV, new QPushButton));
    pager->addWidget(addItem(IDC_PAGE_LIST, new QComboBox));
    pager->addWidget(addItem(IDC_NEXT, new QPushButton));
    pager->addWidget(readOnlyEdit(IDC_PAGES));

    auto* buttons = makeButtons();

    auto* layout = new QGridLayout(this);
    layout->addWidget(meas, 0, 0);
    layout->addWidget(wavesGroup, 1, 0);
    layout->addWidget(general, 0, 1, 2, 1);
    layout->addWidget(table, 2, 0, 1, 2);
    layout->addLayout(pager, 3, 0, 1, 2);
    layout->addWidget(buttons, 4, 0, 1, 2);

    connectCommonButtons();
    connect(item<QPushButton>(IDC_PREV), &QPushButton::clicked, this, [this] {
        if (page_ > 0)
            ShowPage(page_ - 1);
    });
    connect(item<QPushButton>(IDC_NEXT), &QPushButton::clicked, this, [this] {
        if (page_ + 1 < Pages())
            ShowPage(page_ + 1);
    });
    // activated comes only from the operator's choice, not from setCurrentIndex. Picking the page
    // already shown does nothing, so its sorting and current row stay.
    connect(item<QComboBox>(IDC_PAGE_LIST), &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && static_cast<std::uint32_t>(index) != page_)
            ShowPage(static_cast<std::uint32_t>(index));
    });
    // valueChanged also fires when code sets the value, which is why fillPage and onRowActivated
    // block the spin box's signals first.
    connect(spin, &QSpinBox::valueChanged, this, [this](int row) { onSpin(row); });
    connect(table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { onRowActivated(row); });
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(c); });
}

void COscHeaderDlg::SetHeader(const TAG_MEAS_HEADER& header)
{
    header_ = header;
}

void COscHeaderDlg::SetWaveCount(std::uint32_t waves)
{
    pages_ = OscWavePages(m_nPerPage, waves);
}

void COscHeaderDlg::SetWaveData(const std::vector<TAG_SDO_WAVE>* waves)
{
    // Only the pointer is kept, so the vector must stay alive while the dialog uses it. Null is
    // allowed and gives an empty table.
    waves_ = waves;
}

int COscHeaderDlg::RowsShown() const
{
    return list()->rowCount();
}

std::string COscHeaderDlg::timeCell(const TAG_SDO_WAVE& wave) const
{
    // Widened to 64 bits before subtracting, so times far apart cannot overflow. A wave dated
    // before the start gets the bad-date text instead of a negative offset.
    const std::int64_t sinceStart = std::int64_t{wave.time.sec} - header_.startTime;
    const std::time_t t = wave.time.sec;
    std::tm local{};
    if (sinceStart < 0 || localtime_r(&t, &local) == nullptr)
        return text(file_ids::BAD_DATE_OR_TIME);
    // Local clock time with microseconds, then whole seconds since the start: with a start of
    // 1000, a wave at 1065 ends in 65, padded to five places.
    return plat::format("%02d:%02d:%02d.%06d %5u", local.tm_hour, local.tm_min, local.tm_sec, wave.time.usec,
                        static_cast<std::uint32_t>(sinceStart));
}

std::vector<std::string> COscHeaderDlg::RowTexts(std::uint32_t index) const
{
    const TAG_SDO_WAVE& w = (*waves_)[index];
    // Without a channelName callback the channel is shown as a number from 1, so channel 0 reads
    // 1. A mark of 1 then makes it <1>, a mark of 2 [1].
    std::string channel = channelName ? channelName(w.channel) : plat::format("%d", w.channel + 1);
    if (w.mark == 1)
        channel = plat::format("<%s>", channel);
    else if (w.mark == 2)
        channel = plat::format("[%s]", channel);
    const bool bracket = w.thresholdFollows != 0;
    // One cell for each of the COLUMNS columns, in the table's order; fillPage indexes the result
    // by column without checking its size.
    return {
        plat::format("%d", static_cast<int>(index + 1)),
        timeCell(w),
        channel,
        plat::format("%02d", w.group),
        plat::format("%d", static_cast<int>(w.rateKHz)),
        plat::format("%d", static_cast<int>(w.samples)),
        plat::format("%d", static_cast<int>(w.durationUs)),
        w.preTriggerOff ? std::string("-  ") : plat::format("%d", w.preTrigger),
        w.sync >= 0 && w.sync <= 3 ? text(file_ids::SYNC_ASYNC + static_cast<std::uint32_t>(w.sync)) : std::string(),
        plat::format(bracket ? "< %.2f >" : "%.2f", static_cast<double>(w.thresholdDb)),
        plat::format(bracket ? "< %d >" : "%d", w.thresholdAdc),
    };
}

bool COscHeaderDlg::onInitDialog()
{
    for (const auto& [id, stringId] : kTexts) {
        // A group box carries its text as a title, so the loop tries that type first and treats
        // the id as an ordinary item when the lookup gives null.
        if (auto* box = item<QGroupBox>(id))
            box->setTitle(QString::fromStdString(text(stringId)));
        else
            setItemTextId(id, stringId);
    }
    auto* table = list();
    // The heading texts lie one after another in the string table from FIRST_WAVE_COLUMN. Each
    // heading is set before its size hint is asked for, because the hint depends on the text.
    for (int c = 0; c < COLUMNS; ++c) {
        table->setHorizontalHeaderItem(
            c, new QTableWidgetItem(QString::fromStdString(text(file_ids::FIRST_WAVE_COLUMN + static_cast<std::uint32_t>(c)))));
        // The template's widths fit its font; a heading never shows cut.
        table->setColumnWidth(c, std::max(table->columnWidth(c), table->horizontalHeader()->sectionSizeHint(c)));
    }
    setWindowTitle(QString::fromStdString(text(file_ids::OSC_HEADER_TITLE) + m_strPath));

    const auto& h = header_;
    setItemText(IDC_MAX_HOURS, std::to_string(h.stopAtTime ? h.maxTimeHours : 0));
    setItemText(IDC_MAX_MINUTES, std::to_string(h.stopAtTime ? h.maxTimeMinutes : 0));
    setItemText(IDC_START, MeasHeaderTexts::Time(h.startTime, false));
    setItemText(IDC_STOP, MeasHeaderTexts::NotClosed(h, m_strPath) ? MeasHeaderTexts::NotClosedText()
                                                                    : MeasHeaderTexts::Time(h.stopTime, true));
    setItemText(IDC_DATA_NAME, h.noDataFile == 0 ? MeasHeaderTexts::Field(h.dataFileName, sizeof h.dataFileName)
                                                 : text(file_ids::DATA_NOT_RECORDED));
    showGeneralInfo();
    lockGeneralInfo(m_bLockInfo != 0);
    if (m_bNoFileOptions) {
        enableItem(IDC_OPEN_DATA, false);
        enableItem(IDC_READ_SETTINGS, false);
    }
    const std::string dataName = MeasHeaderTexts::Field(h.dataFileName, sizeof h.dataFileName);
    const std::string oscName = MeasHeaderTexts::Field(h.oscFileName, sizeof h.oscFileName);
    m_strFoundDataPath = findDataFile ? findDataFile(m_strPath, dataName, oscName) : std::string();
    // The option is cleared as well as greyed, so a choice carried over from before cannot ask for
    // a data file that was not recorded or not found.
    if (h.noDataFile != 0 || m_strFoundDataPath.empty()) {
        m_bOpenDataFile = 0;
        enableItem(IDC_OPEN_DATA, false);
    }
    // Puts the flags into the check boxes, so it must follow the change of m_bOpenDataFile above.
    updateData(false);
    enableItem(IDC_HARD_DETAILS, !m_strHardInfo.empty());
    ShowPage(0);
    return true;
}

void COscHeaderDlg::doDataExchange(DataExchange& dx)
{
    dx.check(IDC_OPEN_DATA, m_bOpenDataFile);
    dx.check(IDC_READ_SETTINGS, m_bReadSettings);
}

void COscHeaderDlg::ShowPage(std::uint32_t page)
{
    page_ = page;
    // fillPage may cut the wave list and go back to page 0, so the pager is updated after it, from
    // the final page and page count.
    fillPage();
    updatePager();
}

void COscHeaderDlg::fillPage()
{
    auto* table = list();
    // With sorting on, setting a cell could move its row while the rest of the row is still being
    // filled.
    table->setSortingEnabled(false);
    table->setRowCount(0);
    // A wave count of 0 leaves no rows to fill, so RowTexts never follows the null pointer.
    if (waves_ == nullptr)
        SetWaveCount(0);
    // A wave with a channel outside the file's configuration ends the list before it.
    if (waves_ != nullptr && pages_.TruncateAtInvalid(*waves_, page_, m_nChannels)) {
        prompt().messageBox(text(file_ids::INVALID_WAVE_CHANNEL), {}, plat::MB_OK | plat::MB_ICONWARNING);
        // The shortened list may no longer reach the page asked for, so the first page is shown
        // instead, after the same check.
        page_ = 0;
        pages_.TruncateAtInvalid(*waves_, 0, m_nChannels);
    }
    const std::uint32_t rows = pages_.RowsOn(page_);
    table->setRowCount(static_cast<int>(rows));
    for (std::uint32_t r = 0; r < rows; ++r) {
        const std::uint32_t index = pages_.FirstIndex(page_) + r;
        const auto cells = RowTexts(index);
        for (int c = 0; c < COLUMNS; ++c) {
            auto* cell = new QTableWidgetItem;
            // Stored as a number, so that 10 sorts after 9; as text it would come before.
            if (NumericColumn(c))
                cell->setData(Qt::DisplayRole, QString::fromStdString(cells[static_cast<std::size_t>(c)]).toLongLong());
            else
                cell->setText(QString::fromStdString(cells[static_cast<std::size_t>(c)]));
            // The wave number, counted from 1, travels with the cell when rows are sorted.
            // onRowActivated reads it back, since the row's place no longer tells it.
            cell->setData(Qt::UserRole, index + 1);
            table->setItem(static_cast<int>(r), c, cell);
        }
    }
    // A channel's name with its radio module may be longer than the template's column: the
    // column widens to show it whole.
    const int channelColumn = 2;
    // QTableView makes sizeHintForColumn protected; the call through the base class, where it is
    // public, reaches the same virtual function.
    const int channelWidth = static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(channelColumn);
    if (channelWidth > table->columnWidth(channelColumn))
        table->setColumnWidth(channelColumn, channelWidth);
    m_nCurWave = pages_.FirstIndex(page_) + 1;
    auto* spin = item<QSpinBox>(IDC_SPIN);
    // Without the blocker the new range or value could run onSpin, which scrolls the table and
    // moves its current cell.
    const QSignalBlocker quiet(spin);
    spin->setRange(0, rows > 0 ? static_cast<int>(rows) - 1 : 0);
    spin->setValue(0);
    showCurrent();
}

void COscHeaderDlg::showCurrent()
{
    const bool any = Waves() > 0;
    setItemText(IDC_WAVES, std::to_string(Waves()));
    // fillPage leaves m_nCurWave at 1 even for an empty list, so the field is blanked here when
    // there are no waves.
    setItemText(IDC_CUR_WAVE, any ? std::to_string(m_nCurWave) : std::string());
    enableItem(1, any);
    enableItem(IDC_SPIN, any);
    enableItem(IDC_PAGE_LIST, any);
}

void COscHeaderDlg::updatePager()
{
    auto* pagesList = item<QComboBox>(IDC_PAGE_LIST);
    const QSignalBlocker quiet(pagesList);
    // The entries are rebuilt only when the number of pages has changed, for example after
    // fillPage cut the list.
    if (pagesList->count() != static_cast<int>(Pages())) {
        pagesList->clear();
        for (std::uint32_t p = 1; p <= Pages(); ++p)
            pagesList->addItem(QString::number(p));
    }
    pagesList->setCurrentIndex(static_cast<int>(page_));
    setItemText(IDC_PAGES, std::to_string(Pages()));
    enableItem(IDC_PREV, page_ != 0);
    enableItem(IDC_NEXT, page_ + 1 < Pages());
}

void COscHeaderDlg::onSpin(int row)
{
    if (row < 0 || row >= RowsShown())
        return;
    list()->scrollToItem(list()->item(row, 0));
    list()->setCurrentCell(row, 0);
    m_nCurWave = pages_.FirstIndex(page_) + static_cast<std::uint32_t>(row) + 1;
    showCurrent();
}

void COscHeaderDlg::onRowActivated(int row)
{
    auto* cell = list()->item(row, 0);
    if (cell == nullptr)
        return;
    m_nCurWave = cell->data(Qt::UserRole).toUInt();
    auto* spin = item<QSpinBox>(IDC_SPIN);
    const QSignalBlocker quiet(spin);
    // The wave's place within its page, counted from 0: with 100 waves per page, wave 203 gives
    // 202 % 100 = 2.
    spin->setValue(static_cast<int>((m_nCurWave - 1) % pages_.PerPage()));
    showCurrent();
}

void COscHeaderDlg::sortByColumn(int column)
{
    // A second click on the same heading reverses the order; another heading starts ascending.
    // Only the shown page is sorted, and a page filled later is back in file order.
    sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
    sortColumn_ = column;
    list()->sortItems(column, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

std::string COscHeaderDlg::SelectedRowsText() const
{
    std::string lines;
    auto* table = list();
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!table->item(r, 0) || !table->item(r, 0)->isSelected())
            continue;
        // Columns go out in their logical order even when the operator has dragged the headings,
        // and rows in the order on screen. A tab follows each cell, the last one too.
        for (int c = 0; c < COLUMNS; ++c)
            lines += table->item(r, c)->text().toStdString() + "\t";
        lines += "\r\n";
    }
    return lines;
}

bool COscHeaderDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Handled here because the table's own Ctrl+C copies just the current cell; returning true
        // keeps that from running and replacing the text.
        if (key->key() == Qt::Key_C && (key->modifiers() & Qt::ControlModifier)) {
            QApplication::clipboard()->setText(QString::fromStdString(SelectedRowsText()));
            return true;
        }
    }
    return CHeaderDlgBase::eventFilter(watched, event);
}
