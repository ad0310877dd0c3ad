/*
 * Builds the common part of a settings page and keeps its list in step with the selection shared
 * through the sheet's data. CreateListArea has to run first, as the list methods use the list it
 * creates, and SetRowChannels must then say which channel each row shows. Activation loads the
 * shared selection into the list and leaving stores it back, translated between rows and channels.
 * Changes made by code to many rows are bracketed by restoring_ and followed by a single
 * OnListChanged. The remaining helpers handle typed text, its error message and the focus around
 * it.
 */
#include "kernel/settings/channels/ChannelPageBase.h"

#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/channels/ChannelList.h"
#include "kernel/settings/channels/PageImages.h"
#include "kernel/settings/core/ChannelSheetData.h"

#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ChannelPageBase::ChannelPageBase(CGenChanSetupMod& sheet, std::uint32_t captionId)
    : DialogBase(sheet.strings(), &sheet.prompt()), sheet_(sheet), captionId_(captionId)
{
    // A dialog is a top-level window by default; the plain widget flag lets the page be embedded
    // in the sheet.
    setWindowFlags(Qt::Widget);
}

QString ChannelPageBase::Caption() const
{
    return QText(captionId_);
}

ChannelSheetData& ChannelPageBase::Data() const
{
    return sheet_.Data();
}

void ChannelPageBase::SetModified()
{
    sheet_.SetModified(this);
}

void ChannelPageBase::Beep()
{
    sheet_.Beep();
}

// Call it once per page, since it installs the page's top-level layout and sets list_ and strip_.
// The list is created before the strip, which takes it as an argument. The returned layout is
// already placed to the right of the list and needs only the page's controls.
QHBoxLayout* ChannelPageBase::CreateListArea(int listId, const std::vector<Column>& columns,
                                             std::uint32_t selectAllText)
{
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    outer->addLayout(row, 1);
    list_ = addItem(listId, new ChannelList(this));
    strip_ = addItem(IDC_STRIP, new ColorStrip(list_, [this](int r) { return StripColour(r); }, this));
    list_->setColumnCount(static_cast<int>(columns.size()));
    QStringList headings;
    for (const Column& c : columns)
        headings << QText(c.heading);
    list_->setHeaderLabels(headings);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int column = static_cast<int>(i);
        // SetColumnText copies this alignment to the cells, so the headings must be set up before
        // rows are filled.
        list_->headerItem()->setTextAlignment(column, columns[i].alignment | Qt::AlignVCenter);
        // A column is at least as wide as its heading: the widths were made for another
        // system's fonts, in which the headings were narrower.
        list_->header()->resizeSection(column, std::max(columns[i].width, list_->header()->sectionSizeHint(column)));
    }
    // The strip stands beside the list and is as high as it; Select all goes below both.
    auto* listColumn = new QVBoxLayout;
    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(2);
    listRow->addWidget(strip_);
    listRow->addWidget(list_, 1);
    listColumn->addLayout(listRow, 1);
    auto* selectAll = addItem(IDC_SELECT_ALL, new QPushButton(QText(selectAllText), this));
    listColumn->addWidget(selectAll, 0, Qt::AlignLeft);
    row->addLayout(listColumn, 1);
    connect(selectAll, &QPushButton::clicked, this, [this] { SelectAll(); });
    // Qt emits this signal for selections made by code as well. Without the flag, restoring a
    // selection would run OnListChanged for each changed row, with the selection half set.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!restoring_)
            OnListChanged();
    });
    auto* controls = new QHBoxLayout;
    row->addLayout(controls);
    return controls;
}

// Entry r is the channel shown in row r. There must be one entry for each list row, because the
// selection methods index this vector by row number.
void ChannelPageBase::SetRowChannels(std::vector<int> rows)
{
    rowChannels_ = std::move(rows);
}

void ChannelPageBase::SetColumnText(int row, int column, const std::string& text)
{
    // A row that doesn't exist is ignored, so callers may pass the result of a failed lookup.
    if (QTreeWidgetItem* item = list_->topLevelItem(row)) {
        item->setText(column, QString::fromStdString(text));
        item->setTextAlignment(column, Qt::Alignment(list_->headerItem()->textAlignment(column)));
    }
}

std::string ChannelPageBase::ColumnText(int row, int column) const
{
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    return item ? item->text(column).toStdString() : std::string();
}

std::vector<int> ChannelPageBase::SelectedRows() const
{
    // The rows come out in ascending order, whatever order they were selected in.
    std::vector<int> rows;
    for (int r = 0; r < list_->topLevelItemCount(); ++r) {
        if (list_->topLevelItem(r)->isSelected())
            rows.push_back(r);
    }
    return rows;
}

std::vector<int> ChannelPageBase::SelectedChannelsOfList() const
{
    std::vector<int> channels;
    for (int r : SelectedRows())
        channels.push_back(rowChannels_[static_cast<std::size_t>(r)]);
    return channels;
}

// The selection is handed over together with the row-to-channel table, so it is kept by channel.
// With channels 2, 5, 7 in the rows and row 1 selected, the flags are false, true, false and stand
// for channel 5.
void ChannelPageBase::SaveSelection()
{
    std::vector<bool> selected(rowChannels_.size(), false);
    for (int r : SelectedRows())
        selected[static_cast<std::size_t>(r)] = true;
    Data().SaveSelection(rowChannels_, selected, list_->TopRow());
}

void ChannelPageBase::RestoreSelection()
{
    const std::vector<bool> selected = Data().SelectedRows(rowChannels_);
    restoring_ = true;
    // Every row is set explicitly, selected or not, so nothing of the list's earlier selection
    // remains. The second bound covers a list with more rows than flags.
    for (int r = 0; r < list_->topLevelItemCount() && static_cast<std::size_t>(r) < selected.size(); ++r)
        list_->topLevelItem(r)->setSelected(selected[static_cast<std::size_t>(r)]);
    restoring_ = false;
    list_->ScrollToRow(Data().StoredTopRow(rowChannels_));
    // The notifications were held back above, so the controls are refreshed here, even if the
    // selection turned out unchanged.
    OnListChanged();
}

void ChannelPageBase::SelectAll()
{
    restoring_ = true;
    for (int r = 0; r < list_->topLevelItemCount(); ++r)
        list_->topLevelItem(r)->setSelected(true);
    restoring_ = false;
    // One refresh for all rows replaces the notifications suppressed in the loop.
    OnListChanged();
}

void ChannelPageBase::OnSetActive()
{
    RestoreSelection();
}

bool ChannelPageBase::OnKillActive()
{
    // The selection is stored before the data exchange, so it is kept even if the exchange fails
    // and the page stays open.
    SaveSelection();
    return updateData(true);
}

void ChannelPageBase::RepaintStrip(bool)
{
    // There is no strip until CreateListArea has run.
    if (strip_)
        strip_->update();
}

ColorStrip::RowColour ChannelPageBase::StripColour(int row) const
{
    // The strip asks by row while colours are stored by channel. A row without a channel entry
    // throws from at(), whereas a channel beyond the records gets colour 0.
    const std::size_t ch = static_cast<std::size_t>(rowChannels_.at(static_cast<std::size_t>(row)));
    const std::uint32_t c = ch < Data().records.size() ? Data().records[ch].colour : 0;
    return {PageImages::ToQColor(c), false};
}

QLineEdit* ChannelPageBase::CreateValueEdit(int id)
{
    auto* edit = addItem(id, new QLineEdit(this));
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(96);
    return edit;
}

QCheckBox* ChannelPageBase::CreateStateBox(int id, const QString& text)
{
    auto* box = addItem(id, new QCheckBox(text, this));
    box->setTristate(true);
    return box;
}

void ChannelPageBase::ShowState(QCheckBox* box, std::int32_t state)
{
    // State 2 is the partial mark, 1 is checked, and every other value shows as unchecked.
    box->setCheckState(state == 2 ? Qt::PartiallyChecked : state == 1 ? Qt::Checked : Qt::Unchecked);
}

ChannelPageBase::Typed ChannelPageBase::TypedText(const QLineEdit* edit)
{
    // Without a selection both ends are the caret position. With "23" selected in "1234" they are
    // 1 and 3, the end lying after the last selected character.
    Typed t{edit->text().toStdString(), edit->cursorPosition(), edit->cursorPosition()};
    if (edit->hasSelectedText()) {
        t.selStart = edit->selectionStart();
        t.selEnd = edit->selectionEnd();
    }
    return t;
}

void ChannelPageBase::ShowFilteredText(QLineEdit* edit, const std::string& text, int selStart, int selEnd)
{
    const QString shown = QString::fromStdString(text);
    if (edit->text() == shown)
        return;
    // setText moves the caret to the end, so the filter's caret or selection has to be applied
    // afterwards. setSelection takes a length: 1 to 3 becomes start 1, length 2.
    edit->setText(shown);
    if (selStart == selEnd)
        edit->setCursorPosition(selStart);
    else
        edit->setSelection(selStart, selEnd - selStart);
}

bool ChannelPageBase::FocusGoesToCancel() const
{
    // Qt switches the focus widget before it sends the focus-out event, so an edit that is just
    // losing the focus can already see where it goes.
    return QApplication::focusWidget() == static_cast<QWidget*>(sheet_.CancelButton());
}

void ChannelPageBase::ReportRange(QLineEdit* edit, std::uint32_t textId, int low, int high)
{
    constexpr std::uint32_t kInputError = 52;
    // The message text takes the lower bound first, then the upper one. The focus is set only
    // after the message box has closed, as the box takes it while open.
    prompt().messageBox(plat::format(text(textId), low, high), text(kInputError), plat::MB_OK | plat::MB_ICONWARNING);
    edit->setFocus(Qt::OtherFocusReason);
    // The edit's own leave step still runs after this and clears its selection.
    QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void ChannelPageBase::keyPressEvent(QKeyEvent* event)
{
    // The page's own dialog handling would take Escape as its own Cancel, which does nothing;
    // ignored, the key reaches the sheet around the page.
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    DialogBase::keyPressEvent(event);
}
