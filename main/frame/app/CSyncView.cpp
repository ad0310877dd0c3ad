/*
 * Lists hits in a table, one row each, taken either live from the kernel or from records a caller
 * hands in. OnNewData drops old rows to keep to a page, gathers the new hits as raw records and
 * appends them to the model in one block; the model gets the cell texts through FormatRow when it
 * needs them. Columns are built from the kernel's export settings, and widths the operator sets go
 * back there through StoreWidths. QueryStart begins a new run: it empties the list and reads the
 * page size and channel count that OnNewData works with.
 */
#include "main/frame/app/CSyncView.h"

#include "main/frame/app/SyncViewModel.h"

#include "common/NoValue.h"
#include "common/RoundToInt.h"
#include "kernel/core/CKernel.h"
#include "kernel/data/CDataMan.h"
#include "kernel/datawiring/CKernelDataLink.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/graphs/CLengthUnits.h"
#include "main/location/LocHitFields.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QItemSelection>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

constexpr std::uint32_t kTitleText = 23057;
constexpr std::uint32_t kBadDateText = 20211;

// Null when the kernel's data manager is absent or of another kind; OnNewData then lists no live
// hits.
CDataMan* DataManOf(CKernel& kernel)
{
    auto* link = dynamic_cast<CKernelDataLink*>(kernel.GetDataManPtr());
    return link != nullptr ? &link->DataMan() : nullptr;
}

// The float field really carries an integer, so the two marks are compared as bit patterns and the
// rest is read as a signed word. The word 0x000005DC, for example, means 1500 mm, though as a
// float it would be almost zero.
std::string CoordinateText(float value, const CLengthUnits& units)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    if (bits == LocHit::kInTwoEvents)
        return "*****";
    if (bits == NO_VALUE_BITS)
        return {};
    // Location writes whole millimetres into the word.
    return units.FormatConverted(double(std::bit_cast<std::int32_t>(value)), false);
}

} // namespace

CSyncView::CSyncView(CKernel& kernel, const CLengthUnits& units, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_kernel(kernel), m_units(units)
{
    setWindowTitle(QString::fromStdString(sorvikStrings().get(kTitleText)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The model keeps raw rows and calls back here for their texts, so formatting uses the columns
    // in force at that moment. SetColumns depends on this.
    m_model = new SyncViewModel([this](const SyncViewModel::Row& row) { return FormatRow(row); }, this);
    m_list = new QTableView(this);
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->horizontalHeader()->setSectionsMovable(true);
    layout->addWidget(m_list);
    resize(700, 300);
    m_list->setWordWrap(false);
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { OnDoubleClick(index.row()); });
    // Lets eventFilter see Ctrl+C before the table handles the key itself.
    m_list->installEventFilter(this);
    // A column the operator sizes keeps its width in the export settings.
    connect(m_list->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // SetColumns sets widths one by one, and each change fires this signal too. Storing then
        // would overwrite the saved widths of columns not yet reached.
        if (!m_settingColumns)
            StoreWidths();
    });
    // Needs both the model and the table, so it comes after they are made.
    BuildColumns();
}

CSyncView::~CSyncView() = default;

int CSyncView::RowCount() const
{
    return m_model->Rows();
}

std::string CSyncView::Text(int row, int column) const
{
    // An index out of range gives an empty text, so OnDoubleClick can pass its row on unchecked.
    if (row < 0 || row >= m_model->Rows() || column < 0 || column >= m_model->columnCount())
        return {};
    return m_model->Cells(row)[std::size_t(column)].toStdString();
}

std::string CSyncView::Title(int column) const
{
    return column >= 0 && column < m_model->columnCount() ? m_model->Titles()[std::size_t(column)].toStdString()
                                                          : std::string();
}

void CSyncView::SetColumns(const std::vector<sync_view::Column>& columns)
{
    // Puts the flag back to its former value however the method is left.
    const QScopedValueRollback<bool> quiet(m_settingColumns, true);
    // The rows listed keep the texts of the columns they were added with.
    m_model->FormatAll();
    // Must follow FormatAll, which works through FormatRow and so still needs the old columns.
    m_columns = columns;
    std::vector<QString> titles;
    for (const sync_view::Column& column : columns)
        titles.push_back(QString::fromStdString(m_units.ApplyUnits(sorvikStrings().get(column.titleId))));
    m_model->SetTitles(std::move(titles));
    // The titles give the model its columns, so widths can be set only after them.
    for (int c = 0; c < int(columns.size()); ++c)
        m_list->setColumnWidth(c, columns[std::size_t(c)].width);
}

void CSyncView::BuildColumns()
{
    // Empties the list first, whereas SetLocationColumns changes the columns and keeps the rows
    // already there.
    m_model->Clear();
    SetColumns(sync_view::Columns(m_kernel.H_GetExportInfo(), m_schemeType));
}

void CSyncView::SetLocationColumns(int schemeType)
{
    m_schemeType = schemeType;
    SetColumns(sync_view::Columns(m_kernel.H_GetExportInfo(), schemeType));
}

void CSyncView::QueryStart()
{
    m_model->Clear();
    // At least 1, so that a page size of 0 from the kernel still leaves room for a row.
    m_pageSize = int(std::max<std::uint32_t>(m_kernel.H_GetPageSize(), 1));
    // Record numbers start again at 0, so a number OnNewData returned earlier no longer identifies
    // a row after this.
    m_recordNumber = 0;
    m_channelCount = m_kernel.H_GetMaxChannel();
}

// Null records or an n of 0 or less mean live hits, fetched from the data manager, and the result
// is then 0. Otherwise the result is the record number of the first row added, which ReplaceRows
// takes to find that row again.
int CSyncView::OnNewData(const TAG_EV_DATA_OUT* records, int n, bool select, const long* waves)
{
    const bool online = records == nullptr || n <= 0;
    CDataMan* dm = online ? DataManOf(m_kernel) : nullptr;
    std::uint32_t newHits = 0;
    const std::uint16_t* order = nullptr;
    if (online) {
        // While the list is hidden, a live call ends here and adds nothing.
        if (!isVisible() || m_channelCount == 0 || dm == nullptr)
            return 0;
        // Entry i of the order names the channel of the i-th new hit; the hits themselves are
        // stored per channel.
        order = dm->D_GetEvOrder(&newHits);
        if (order == nullptr || newHits == 0)
            return 0;
        n = int(newHits);
    }
    // As used below, deleteRows counts old rows to drop from the front and skip counts new hits at
    // the front that get no row. With n = 5 and skip = 2, hits 2, 3 and 4 are candidates for rows.
    const sync_view::Room room = sync_view::MakeRoom(RowCount(), n, m_pageSize);
    if (room.deleteRows > 0) {
        // Painting stops between the drop and the append and resumes further down under the same
        // condition. A return added in between would leave the list frozen.
        m_list->setUpdatesEnabled(false);
        m_model->DropFront(room.deleteRows);
    }
    // The new rows are gathered first and handed to the list in one block; their texts are
    // formatted when they come into sight.
    std::vector<SyncViewModel::Row> added;
    added.reserve(std::size_t(std::min(n - room.skip, m_pageSize)));
    const auto add = [&](const TAG_EV_DATA_OUT& hit, long wave) {
        SyncViewModel::Row& row = added.emplace_back();
        row.record = m_recordNumber;
        // The new row is already counted in added, hence the -1: with 10 rows listed the first new
        // one gets index 10, which CellText shows as 11.
        row.index = RowCount() + int(added.size()) - 1;
        row.origin = m_timeOrigin;
        row.wave = wave;
        row.hit = hit;
    };
    int first = 0;
    if (online) {
        // Each channel's new hits in the order they arrived.
        std::vector<std::uint32_t> next(m_channelCount, 0);
        for (int i = 0; i < n; ++i) {
            const std::uint32_t k = order[i];
            if (k >= m_channelCount || !m_kernel.H_IsShowedChannel(int(k)))
                continue;
            std::uint32_t count = 0;
            const TAG_EV_DATA_OUT* hits = dm->D_GetEvData(k, &count);
            // A hit beyond the channel's new records adds no row.
            if (hits != nullptr && next[k] < count) {
                // A skipped hit gets no row but still moves the cursor. With skip = 1 and an order
                // of 2, 2, the first pass only advances, and the second adds hit 1; otherwise it
                // would show hit 0. Live hits carry -1 as their wave.
                if (i >= room.skip)
                    add(hits[next[k]], -1);
                ++next[k];
            }
        }
    } else {
        if (select)
            m_list->clearSelection();
        for (int i = room.skip; i < n; ++i) {
            // Skipped records use up no number. With the counter at 40, n = 5 and skip = 2,
            // records[2] becomes number 40, the result is 40 and the counter ends at 43.
            if (i == room.skip)
                first = m_recordNumber;
            add(records[i], waves != nullptr ? waves[i] : -1);
            ++m_recordNumber;
        }
    }
    // Read before Append, because the new block starts at the old row count.
    const int firstAdded = RowCount();
    const int addedRows = int(added.size());
    m_model->Append(added);
    // Every row of a selected set stays selected, not only the last.
    if (select && addedRows > 0 && m_model->columnCount() > 0)
        m_list->selectionModel()->select(
            QItemSelection(m_model->index(firstAdded, 0), m_model->index(firstAdded + addedRows - 1, 0)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (room.deleteRows > 0)
        m_list->setUpdatesEnabled(true);
    m_list->scrollToBottom();
    return first;
}

// Overwrites consecutive rows from the one holding this record number, and gives that row's
// position, or -1 when it is no longer listed or records is null. It never adds rows: with 3 rows
// and a match at row 1, n = 5 replaces rows 1 and 2 and ignores the rest.
int CSyncView::ReplaceRows(const TAG_EV_DATA_OUT* records, int n, int record, const long* waves)
{
    const int found = m_model->FindRow(record);
    if (found < 0 || records == nullptr)
        return -1;
    for (int i = 0; i < n && found + i < RowCount(); ++i) {
        // The row keeps its record number and index; its texts come from the new record.
        SyncViewModel::Row row = m_model->RowAt(found + i);
        row.origin = m_timeOrigin;
        row.wave = waves != nullptr ? waves[i] : -1;
        row.hit = records[i];
        m_model->Replace(found + i, std::move(row));
    }
    return found;
}

// One cell per entry of m_columns, in the same order. ColumnOf relies on this when its result is
// used as a cell index.
std::vector<QString> CSyncView::FormatRow(const SyncViewModel::Row& row) const
{
    std::vector<QString> cells;
    cells.reserve(m_columns.size());
    for (const sync_view::Column& column : m_columns)
        cells.push_back(QString::fromStdString(CellText(row, column.key)));
    return cells;
}

// The key names the kind of value, not the column's position; an unknown key gives an empty cell.
std::string CSyncView::CellText(const SyncViewModel::Row& row, int key) const
{
    const TAG_EV_DATA_OUT& h = row.hit;
    const std::uint32_t ch = h.channel;
    const std::int32_t gain = h.gain;
    // This word feeds three columns: case 20 reads it as a coordinate, while 23 and 24 pass its
    // raw bits on. A numeric conversion instead of bit_cast would change the pattern.
    const auto xBits = std::bit_cast<std::uint32_t>(h.x);
    auto localTime = [&](std::tm* out) {
        const std::time_t t = std::time_t(h.sec);
        // A null result means the time cannot be expressed as a calendar date; date and time cells
        // then both show the bad-date text.
        return localtime_r(&t, out) != nullptr;
    };
    switch (key) {
    case 0: return std::to_string(row.index + 1);
    case 1:
    case 2: {
        std::tm tm{};
        if (!localTime(&tm))
            return sorvikStrings().get(kBadDateText);
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as year 24 and month 01.
        return key == 1 ? plat::format("%02d.%02d.%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100)
                        : plat::format("%02d:%02d:%02d.%06d", tm.tm_hour, tm.tm_min, tm.tm_sec, int(h.usec));
    }
    // Widened before subtracting, so second 100 against an origin of 160 gives -60 and does not
    // wrap.
    case 3: return std::to_string(std::int64_t(h.sec) - std::int64_t(row.origin));
    case 4: return m_kernel.H_GetChanString(ch, 0, 1, -1);
    case 5: return std::to_string(h.amplitude);
    case 6: return plat::format("%.1f", m_kernel.Calc_Exact_Amp_mkV(std::int16_t(h.amplitude), ch, gain));
    case 7: return plat::format("%.1f", m_kernel.Calc_Exact_Amp_dB(h.amplitude, ch, gain));
    case 8:
    case 9: {
        double rms = 0;
        // The figure wanted comes back through rms, and the return value is not used. Key 8 shows
        // it as it is; key 9 divides the amplitude by it, or shows 0.0 when it is 0.
        m_kernel.Calc_Exact_AmpRms_dB(m_kernel.ConvertEnergy(&h), h.duration, ch, gain, &rms);
        if (key == 8)
            return plat::format("%.1f", rms);
        const double mkv = m_kernel.Calc_Exact_Amp_mkV(std::int16_t(h.amplitude), ch, gain);
        return plat::format("%.1f", rms != 0 ? mkv / rms : 0.0);
    }
    case 10: {
        const double mkv = m_kernel.Calc_Exact_Amp_mkV(std::int16_t(h.amplitude), ch, gain);
        // Amplitude per count: 50 over 20 counts gives 2.500, and no counts gives 0.000.
        return plat::format("%.3f", h.counts != 0 ? mkv / h.counts : 0.0);
    }
    case 25: {
        const std::uint32_t threshold = m_kernel.H_GetChannelThresh(std::int32_t(ch));
        // Natural logarithm of amplitude over threshold, divided by the counts: 1000 over 100 with
        // 10 counts gives 0.23026. The three tests keep out a division by zero and the logarithm
        // of zero; the cast to double avoids an integer quotient.
        const double v = h.counts != 0 && threshold != 0 && h.amplitude != 0
                             ? std::log(double(h.amplitude) / threshold) / h.counts
                             : 0.0;
        return plat::format("%.5f", v);
    }
    case 11: return plat::format("%.2e", m_kernel.ConvertEnergy(&h));
    case 12: {
        const double e = m_kernel.ConvertEnergy(&h);
        return e == 0 ? "0" : sync_view::EnergyText(m_kernel.Calc_Exact_Ener_J(e, ch, 0, 0));
    }
    case 13: return plat::format("%.1f", m_kernel.Calc_Exact_Ener_dB(m_kernel.ConvertEnergy(&h), ch, gain));
    case 14: return plat::format("%.1f", m_kernel.Calc_Exact_Ener_MARSE(m_kernel.ConvertEnergy(&h), ch, gain));
    case 15: return std::to_string(h.duration);
    case 16: return std::to_string(h.riseTime);
    case 17: return std::to_string(h.counts);
    // Counts per 1000 units of duration, rounded: 20 counts over 500 give 40. A duration of 0
    // shows 0.
    case 18: return std::to_string(h.duration != 0 ? RoundToInt(h.counts * 1000.0 / h.duration) : 0);
    case sync_view::kFlagsKey: return sync_view::FlagsText(h.flags, row.wave);
    case 20: return CoordinateText(h.x, m_units);
    case 21: return CoordinateText(h.y, m_units);
    case 22: return CoordinateText(h.z, m_units);
    case 23: return sync_view::LocAmplitudeText(xBits, h.flags, h.reserved1);
    case 24: return sync_view::TadText(xBits, h.reserved2);
    default: return {};
    }
}

int CSyncView::ColumnOf(int key) const
{
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].key == key)
            return int(c);
    return -1;
}

void CSyncView::OnDoubleClick(int row)
{
    // Does nothing unless waveforms are loaded and an openWave callback is set.
    if (m_kernel.m_bOscLoaded.load() == 0 || !openWave)
        return;
    const int flags = ColumnOf(sync_view::kFlagsKey);
    if (flags < 0)
        return;
    // The wave number is read back from the text of the flags cell, so this works only while that
    // column is shown, and FlagsText and WaveOfFlags must agree on the format.
    const long wave = sync_view::WaveOfFlags(Text(row, flags));
    // The list gets out of the way only when the waveform was really opened.
    if (wave >= 0 && openWave(wave))
        showMinimized();
}

std::string CSyncView::SelectedText() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model need not give rows in list order, so they are sorted before copying.
    std::sort(rows.begin(), rows.end());
    std::string text;
    for (int row : rows) {
        // Cells come in the model's column order, even when the operator has dragged the headings.
        // Each cell, the last included, is followed by a tab.
        for (const QString& cell : m_model->Cells(row)) {
            text += cell.toStdString();
            text += '\t';
        }
        text += "\r\n";
    }
    return text;
}

void CSyncView::CopySelection() const
{
    const std::string text = SelectedText();
    // Without a selection the clipboard keeps what it had.
    if (!text.empty())
        QApplication::clipboard()->setText(QString::fromStdString(text));
}

bool CSyncView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_C && (key->modifiers() & Qt::ControlModifier) != 0) {
            CopySelection();
            // Stops the key here, so the table's own copying does not run after it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Writes every listed column, not only the one just resized, straight into the kernel's export
// block, from which the columns are built the next time.
void CSyncView::StoreWidths()
{
    std::uint8_t* info = m_kernel.H_GetExportInfo();
    if (info == nullptr)
        return;
    for (int c = 0; c < int(m_columns.size()); ++c) {
        // Two 16-bit words, so the width is held to 65535: a width of 120 is stored as 1 and 120.
        // They are copied bytewise, because the block is a plain byte array and the offset need
        // not be aligned.
        const std::uint16_t entry[2] = {1, std::uint16_t(std::clamp(m_list->columnWidth(c), 0, 0xFFFF))};
        std::memcpy(info + sync_view::ColumnEntryOffset(m_columns[std::size_t(c)].key), entry, sizeof entry);
    }
}
