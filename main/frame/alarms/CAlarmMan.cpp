/*
 * Edits a working copy of the alarm records through a table in which row k shows record k.
 * SetAlarmData fills the copy before the dialog runs, onInitDialog builds the rows from it, and
 * the button handlers change the records first and the table afterwards. Handlers that change the
 * number of records rebuild the rows, which loses the selection, so they restore or reset it; Edit
 * and the moves rewrite the texts in place. The caller reads the result through AlarmData, so
 * nothing here touches the frame's list.
 */
#include "main/frame/alarms/CAlarmMan.h"

#include "common/CfgText.h"
#include "common/ui/DialogRunner.h"
#include "main/frame/alarms/AlarmFile.h"
#include "main/frame/alarms/AlarmStringIds.h"
#include "main/frame/alarms/CAlarmParamDlg.h"
#include "main/frame/alarms/IAlarmKernel.h"
#include "main/frame/alarms/IAlarmLocation.h"
#include "main/datafiles/PathUtf8.h"
#include "platform/Format.h"
#include "platform/SoundPlayer.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include <algorithm>
#include <new>

namespace {

const char* const kNo = "--";
const char* const kYes = "+";
// Shown for something that is switched on but cannot take effect at present, such as a sound whose
// file does not exist.
const char* const kNotWorking = "-- ( + )";

} // namespace

CAlarmMan::CAlarmMan(const plat::StringTable& strings, plat::IUserPrompt* prompt, IAlarmKernel& kernel,
                     IAlarmLocation& location, plat::ISoundPlayer& player, CLengthUnits::UnitSource units,
                     AlarmFileChooser chooser, QWidget* parent)
    : DialogBase(strings, prompt, parent), kernel_(kernel), location_(location), player_(player),
      units_(std::move(units)), chooser_(std::move(chooser))
{
    auto* layout = new QGridLayout(this);
    auto* table = addItem(IDC_LIST, new QTreeWidget);
    table->setRootIsDecorated(false);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setColumnCount(kColumns);
    // Dragging a heading changes the visual order alone; the column numbers used in this class are
    // logical and stay the same.
    table->header()->setSectionsMovable(true);
    // Every column is fitted to its texts; a stretched last column would carry its
    // right-aligned heading and texts off to the table's far edge.
    table->header()->setStretchLastSection(false);
    table->setMinimumSize(640, 240);
    layout->addWidget(table, 0, 0, 8, 1);
    const std::pair<int, void (CAlarmMan::*)()> buttons[] = {
        {IDC_ADD, &CAlarmMan::OnAdd},           {IDC_EDIT, &CAlarmMan::OnEdit},
        {IDC_REMOVE, &CAlarmMan::OnRemove},     {IDC_SELECT_ALL, &CAlarmMan::OnSelectAll},
        {IDC_MAKE_COPY, &CAlarmMan::OnMakeCopy}, {IDC_MOVE_UP, &CAlarmMan::OnMoveUp},
        {IDC_MOVE_DOWN, &CAlarmMan::OnMoveDown}, {IDC_LOAD, &CAlarmMan::OnLoad},
        {IDC_SAVE, &CAlarmMan::OnSave},
    };
    int row = 0;
    for (const auto& [id, handler] : buttons) {
        auto* button = addItem(id, new QPushButton);
        connect(button, &QPushButton::clicked, this, handler);
        // Two buttons to a row beside the table: index 0 goes to row 0, column 1, and index 8
        // (IDC_SAVE) to row 4, column 1. That leaves row 6 free for OK and Cancel; a longer table
        // of buttons must not reach it.
        layout->addWidget(button, row / 2, 1 + row % 2);
        ++row;
    }
    auto* ok = addItem(1, new QPushButton);
    auto* cancel = addItem(2, new QPushButton);
    layout->addWidget(ok, 6, 1);
    layout->addWidget(cancel, 6, 2);
    connect(ok, &QPushButton::clicked, this, &DialogBase::accept);
    connect(cancel, &QPushButton::clicked, this, &DialogBase::reject);
    // The slot drops the signal's arguments: OnEdit works on the selection and not on the item
    // that was clicked.
    connect(table, &QTreeWidget::itemDoubleClicked, this, &CAlarmMan::OnEdit);
    auto* remove = new QShortcut(QKeySequence::Delete, table, this, &CAlarmMan::OnRemove);
    // Limits the Delete key to the time when the table itself has the focus.
    remove->setContext(Qt::WidgetShortcut);
}

QTreeWidget& CAlarmMan::list() const
{
    return *item<QTreeWidget>(IDC_LIST);
}

// Changes the records but not the table, so it belongs before the dialog is run. `alarms` must not
// point into the working list, which is cleared before the copy is made.
int CAlarmMan::SetAlarmData(std::uint32_t count, const TAG_ALARM* alarms)
{
    m_Alarms.clear();
    // Returning here lets a caller pass a null pointer with a count of 0, as the frame's command
    // does to release the records.
    if (count == 0)
        return 1;
    try {
        m_Alarms.assign(alarms, alarms + count);
    } catch (const std::bad_alloc&) {
        kernel_.MemFailed("CAlarmMan::SetAlarmData", std::size_t(count) * sizeof(TAG_ALARM));
        return 0;
    }
    return 1;
}

bool CAlarmMan::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(alarm_ids::MANAGER_CAPTION)));
    const std::pair<int, std::uint32_t> texts[] = {
        {IDC_EDIT, 23694}, {1, 23695},           {2, 23696},         {IDC_ADD, 23697}, {IDC_REMOVE, 23698},
        {IDC_SELECT_ALL, 23699}, {IDC_MAKE_COPY, 23700}, {IDC_LOAD, 23701}, {IDC_SAVE, 23702},
    };
    for (const auto& [id, stringId] : texts)
        setItemTextId(id, stringId);
    setItemText(IDC_MOVE_UP, "/\\");
    setItemText(IDC_MOVE_DOWN, "\\/");
    QStringList headings;
    // Column k takes string 20037 + k, so the nine headings are 20037 to 20045 and must keep the
    // order of rowTexts.
    for (int column = 0; column < kColumns; ++column)
        headings << QString::fromStdString(text(alarm_ids::COLUMN_ON + static_cast<std::uint32_t>(column)));
    list().setHeaderLabels(headings);
    const Qt::Alignment alignments[kColumns] = {Qt::AlignHCenter, Qt::AlignLeft,  Qt::AlignHCenter,
                                                Qt::AlignRight,   Qt::AlignHCenter, Qt::AlignHCenter,
                                                Qt::AlignRight,   Qt::AlignRight,   Qt::AlignRight};
    // Must come before buildRows, because setRowTexts copies the alignment of its cells from the
    // header item.
    for (int column = 0; column < kColumns; ++column)
        list().headerItem()->setTextAlignment(column, alignments[column]);
    m_Selection.clear();
    buildRows();
    return true;
}

bool CAlarmMan::canPlay(const TAG_ALARM& alarm) const
{
    const std::string path = ReadCfgUtf8(alarm.soundFile, sizeof alarm.soundFile);
    // The cheap tests stand first: the kernel is asked about the file only when sound is switched
    // on and a path is present, and the player only when the file exists.
    return alarm.playSound && !path.empty() && kernel_.IsFileExist(plat::toUtf16(path)) && player_.hasOutputDevice();
}

// Decides whether the alarm's picture area can be found and, if so, fills both texts. On false
// `areaText` may already have been written to, so callers must not use the texts then.
bool CAlarmMan::areaValid(const TAG_ALARM& alarm, std::string* groupText, std::string* areaText) const
{
    const int groups = location_.GroupCount();
    if (!alarm.picture || alarm.group >= groups || alarm.area == -1)
        return false;
    // AreaName may replace this with another group, which is why the range is checked again after
    // the call and the text is built from `group` and not from `alarm.group`.
    int group = alarm.group;
    // Area -2 stands for all areas of the group and has no name to look up; -1 was refused above.
    if (alarm.area == -2) {
        *areaText = text(alarm_ids::AREA_ALL);
    } else if (!location_.AreaName(alarm.group, alarm.area, areaText, &group) || group < 0 || group >= groups) {
        return false;
    }
    *groupText = plat::format("%d.%s / %d", group + 1, location_.GroupName(group), groups);
    return true;
}

std::vector<std::string> CAlarmMan::rowTexts(const TAG_ALARM& alarm) const
{
    std::string groupText, areaText;
    const bool play = canPlay(alarm);
    const bool area = areaValid(alarm, &groupText, &areaText);
    if (!area)
        groupText.clear(), areaText.clear();
    // One effect that can take place is enough. An enabled alarm with a missing sound file still
    // shows "+" in the first column if it sends a marker; with no marker and no valid area it
    // shows "-- ( + )".
    const bool works = play || alarm.sendMarker || area;
    // One text per column, in heading order. There must be kColumns of them, since setRowTexts
    // indexes the result by column without a check.
    return {
        !alarm.enabled ? kNo : (works ? kYes : kNotWorking),
        ReadCfgUtf8(alarm.name, sizeof alarm.name),
        !alarm.playSound ? kNo : (play ? kYes : kNotWorking),
        ReadCfgUtf8(alarm.soundFile, sizeof alarm.soundFile),
        alarm.sendMarker ? kYes : kNo,
        !alarm.picture ? kNo : (area ? kYes : kNotWorking),
        groupText,
        areaText,
        area ? (alarm.areaAction == 0 ? "On" : "Off") : "",
    };
}

// The row must exist both in the table and in the working list; neither is checked.
void CAlarmMan::setRowTexts(int row)
{
    QTreeWidgetItem* entry = list().topLevelItem(row);
    const auto texts = rowTexts(m_Alarms[static_cast<std::size_t>(row)]);
    for (int column = 0; column < kColumns; ++column) {
        entry->setText(column, QString::fromStdString(texts[static_cast<std::size_t>(column)]));
        entry->setTextAlignment(column, Qt::Alignment(list().headerItem()->textAlignment(column)));
    }
}

// Gives an empty string for a row the table does not have.
std::string CAlarmMan::RowText(int row, int column) const
{
    const QTreeWidgetItem* entry = list().topLevelItem(row);
    return entry ? entry->text(column).toStdString() : std::string();
}

void CAlarmMan::buildRows()
{
    // Deletes the items and their selection with them, so a handler that wants to keep the
    // selection must read it before this call.
    list().clear();
    for (std::size_t k = 0; k < m_Alarms.size(); ++k) {
        list().addTopLevelItem(new QTreeWidgetItem);
        setRowTexts(static_cast<int>(k));
    }
    // New rows bring texts the columns were not fitted to (a group's or an area's name is
    // often wider than its heading): they are fitted again, so that each text reads whole.
    fitColumns();
}

// Keeps the items and so their selection, but relies on the table and the working list having the
// same length. Column widths are left as they are.
void CAlarmMan::refreshRows()
{
    for (int row = 0; row < list().topLevelItemCount(); ++row)
        setRowTexts(row);
}

void CAlarmMan::fitColumns()
{
    for (int column = 0; column < kColumns; ++column) {
        list().resizeColumnToContents(column);
        const int header = list().header()->sectionSizeHint(column);
        // The larger of the two widths is taken so that a column of short texts such as "+" still
        // shows its whole heading.
        list().setColumnWidth(column, std::max(list().columnWidth(column), header));
    }
}

std::vector<int> CAlarmMan::SelectedRows() const
{
    std::vector<int> rows;
    // Scanning from the top yields ascending rows whatever order they were selected in; OnRemove's
    // binary search depends on this.
    for (int row = 0; row < list().topLevelItemCount(); ++row)
        if (list().topLevelItem(row)->isSelected())
            rows.push_back(row);
    return rows;
}

// Replaces the selection, skipping rows that do not exist. The table scrolls to each row in turn,
// so the last one given is sure to be in view.
void CAlarmMan::SelectRows(const std::vector<int>& rows)
{
    list().clearSelection();
    for (const int row : rows)
        if (QTreeWidgetItem* entry = list().topLevelItem(row)) {
            entry->setSelected(true);
            list().scrollToItem(entry);
        }
}

void CAlarmMan::OnAdd()
{
    CAlarmParamDlg dialog(strings(), &prompt(), kernel_, location_, player_, units_, chooser_, this);
    if (DialogRunner::run(dialog) != 1)
        return;
    // Value-initialised, so no field starts out indeterminate before the dialog fills the record.
    TAG_ALARM record{};
    dialog.GetAlarm(record);
    try {
        m_Alarms.push_back(record);
    } catch (const std::bad_alloc&) {
        kernel_.MemFailed("CAlarmMan::OnAdd", (m_Alarms.size() + 1) * sizeof(TAG_ALARM));
        return;
    }
    // Read before buildRows clears the table. The new record is appended, so the old row numbers
    // still fit and the new row joins the earlier selection.
    m_Selection = SelectedRows();
    buildRows();
    m_Selection.push_back(static_cast<int>(m_Alarms.size()) - 1);
    SelectRows(m_Selection);
}

void CAlarmMan::OnEdit()
{
    const auto rows = SelectedRows();
    if (rows.size() != 1)
        return;
    // The reference is held while the parameters dialog runs, so nothing may add or remove records
    // until it closes. GetAlarm then writes straight into the working list; on cancel the record
    // stays untouched.
    TAG_ALARM& record = m_Alarms[static_cast<std::size_t>(rows[0])];
    CAlarmParamDlg dialog(strings(), &prompt(), kernel_, location_, player_, units_, chooser_, this);
    dialog.SetAlarm(record);
    if (DialogRunner::run(dialog) != 1)
        return;
    dialog.GetAlarm(record);
    refreshRows();
    fitColumns();
    SelectRows(rows);
}

void CAlarmMan::OnRemove()
{
    const auto rows = SelectedRows();
    if (rows.empty())
        return;
    const std::string question = plat::format(text(alarm_ids::DELETE_SELECTED), static_cast<int>(rows.size()));
    if (prompt().messageBox(question, {}, plat::MB_OKCANCEL | plat::MB_ICONQUESTION) != 1)
        return;
    std::vector<TAG_ALARM> kept;
    // Builds the remaining list in its old order: with rows 1 and 3 of five selected, records 0, 2
    // and 4 are kept.
    for (std::size_t k = 0; k < m_Alarms.size(); ++k)
        if (!std::binary_search(rows.begin(), rows.end(), static_cast<int>(k)))
            kept.push_back(m_Alarms[k]);
    m_Alarms = std::move(kept);
    m_Selection.clear();
    buildRows();
}

void CAlarmMan::OnSelectAll()
{
    list().selectAll();
    m_Selection = SelectedRows();
}

void CAlarmMan::OnMakeCopy()
{
    const auto rows = SelectedRows();
    if (rows.empty())
        return;
    // Built aside and moved in when complete, so a failed allocation leaves the working list and
    // the table as they were.
    std::vector<TAG_ALARM> grown;
    try {
        grown = m_Alarms;
        for (const int row : rows)
            grown.push_back(m_Alarms[static_cast<std::size_t>(row)]);
    } catch (const std::bad_alloc&) {
        kernel_.MemFailed("CAlarmMan::OnMakeCopy", (m_Alarms.size() + rows.size()) * sizeof(TAG_ALARM));
        return;
    }
    // The copies follow the old records in ascending row order: with rows 1 and 3 of four
    // selected, they become rows 4 and 5, and these are selected instead of the originals.
    const int first = static_cast<int>(m_Alarms.size());
    m_Alarms = std::move(grown);
    buildRows();
    m_Selection.clear();
    for (int k = 0; k < static_cast<int>(rows.size()); ++k)
        m_Selection.push_back(first + k);
    SelectRows(m_Selection);
}

void CAlarmMan::move(int step)
{
    auto rows = SelectedRows();
    const int count = static_cast<int>(m_Alarms.size());
    // Flags by position are carried along with the records, so that the selection can be restored
    // at its new rows afterwards.
    std::vector<bool> selected(static_cast<std::size_t>(count), false);
    for (const int row : rows)
        selected[static_cast<std::size_t>(row)] = true;
    // Blocks are moved one by one; a block at the edge it moves towards stays.
    for (int start = 0; start < count;) {
        if (!selected[static_cast<std::size_t>(start)]) {
            ++start;
            continue;
        }
        int end = start;
        while (end + 1 < count && selected[static_cast<std::size_t>(end + 1)])
            ++end;
        // A block can move if there is a row beyond it on the side it moves towards; that row is
        // unselected or it would belong to the block.
        const bool canMove = step < 0 ? start > 0 : end + 1 < count;
        if (canMove) {
            // The neighbour jumps over the whole block in one rotation. With rows 1 and 2 of A B C
            // D selected, up gives B C A D and down gives A D B C.
            auto begin = m_Alarms.begin();
            if (step < 0)
                std::rotate(begin + start - 1, begin + start, begin + end + 1);
            else
                std::rotate(begin + start, begin + end + 1, begin + end + 2);
            // The old flags are cleared in a loop of their own before the new ones are set,
            // because the two ranges overlap in blocks longer than one row.
            for (int k = start; k <= end; ++k)
                selected[static_cast<std::size_t>(k)] = false;
            for (int k = start; k <= end; ++k)
                selected[static_cast<std::size_t>(k + step)] = true;
        }
        // After a move down, position end + 1 holds the block's last record and is flagged; it
        // must be skipped or that record would move again. With rows 0 and 2 of A B C D selected,
        // the scan resumes at 2 and the result is B A D C, rows 1 and 3 selected.
        start = end + 1 + (canMove && step > 0 ? 1 : 0);
    }
    rows.clear();
    for (int k = 0; k < count; ++k)
        if (selected[static_cast<std::size_t>(k)])
            rows.push_back(k);
    // The number of rows is unchanged, so rewriting the texts is enough.
    refreshRows();
    m_Selection = rows;
    SelectRows(rows);
}

void CAlarmMan::OnMoveUp()
{
    move(-1);
}

void CAlarmMan::OnMoveDown()
{
    move(+1);
}

bool CAlarmMan::chooseFile(std::filesystem::path& path, bool open) const
{
    // Without a chooser the answer is the same as a cancelled prompt, and the handlers then return
    // without a change.
    return chooser_ && chooser_(path, open, text(alarm_ids::ALARM_FILE_FILTER), text(alarm_ids::ALARM_FILE_EXT));
}

void CAlarmMan::showFileCaption(const std::filesystem::path& path)
{
    setWindowTitle(QString::fromStdString(m_strCaption + " - " + PathUtf8(path)));
}

void CAlarmMan::OnLoad()
{
    std::filesystem::path path;
    if (!chooseFile(path, true))
        return;
    // A failed load keeps the working list, so the table still matches it and needs no rebuild. A
    // successful one replaces the records here, while the frame's list waits for OK.
    if (!alarm_file::Load(path, kernel_, m_Alarms))
        return;
    showFileCaption(path);
    m_Selection.clear();
    buildRows();
}

void CAlarmMan::OnSave()
{
    std::filesystem::path path;
    if (!chooseFile(path, false))
        return;
    // Writes the working list as it stands, including changes not yet confirmed with OK.
    if (!alarm_file::Save(path, kernel_, m_Alarms))
        return;
    showFileCaption(path);
}
