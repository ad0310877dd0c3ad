/*
 * Edits the preamplifier gain and the zero shift of several channels at once, beside a list that
 * shows both values per channel. Typed text is filtered and written to the records and the list at
 * once; when the field loses the focus, the last accepted text is range checked and stored again.
 * The selection saved on focus entry ties these two steps together. UpdateControls refills the
 * fields from the records, and the sheet asks OnKillActive before it leaves the page.
 */
#include "kernel/settings/channels/CGainDefDlg.h"

#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/channels/ChannelList.h"
#include "kernel/settings/core/ChannelSheetData.h"
#include "kernel/settings/core/TextFilters.h"
#include "platform/Format.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr std::uint32_t kCaption = 25076;
constexpr std::uint32_t kInvalidGpre = 53;
constexpr std::uint32_t kInvalidShift = 54;
} // namespace

CGainDefDlg::CGainDefDlg(CGenChanSetupMod& sheet) : ChannelPageBase(sheet, kCaption) {}

QLineEdit* CGainDefDlg::Edit(Kind kind) const
{
    return item<QLineEdit>(kind == kGpre ? IDC_GPRE : IDC_SHIFT);
}

bool CGainDefDlg::onInitDialog()
{
    QHBoxLayout* controls = CreateListArea(
        IDC_LIST, {{20144, Qt::AlignLeft, 90}, {20145, Qt::AlignLeft, 80}, {20146, Qt::AlignLeft, 80}}, 25077);
    auto* grid = new QGridLayout;
    controls->addLayout(grid);
    grid->addWidget(addItem(26038, new QLabel(QText(25078), this)), 0, 0);
    grid->addWidget(addItem(IDC_GPRE, new QLineEdit(this)), 0, 1);
    grid->addWidget(addItem(28112, new QLabel(QText(25079), this)), 1, 0);
    grid->addWidget(addItem(IDC_SHIFT, new QLineEdit(this)), 1, 1);
    grid->setRowStretch(2, 1);
    for (Kind k : {kGpre, kShift}) {
        Edit(k)->setFixedWidth(80);
        Edit(k)->installEventFilter(this);
        // textEdited fires for typing but not for setText, so refilling a field from
        // UpdateControls or OnEditKillFocus does not come back into OnEditChange.
        connect(Edit(k), &QLineEdit::textEdited, this, [this, k] { OnEditChange(k); });
    }
    ChannelSheetData& d = Data();
    std::vector<int> rows(d.ChannelCount());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<int>(i);
        List()->addTopLevelItem(new QTreeWidgetItem);
        SetColumnText(static_cast<int>(i), 0, " " + d.channelNames[i]);
        SetColumnText(static_cast<int>(i), 1, Shown(i, kGpre));
        SetColumnText(static_cast<int>(i), 2, Shown(i, kShift));
    }
    // Row i shows channel i. OnEditKillFocus relies on this mapping when it uses a channel number
    // as a row.
    SetRowChannels(rows);
    // The list's hook answers with the validity of both fields, so a bad number is dealt with
    // before other channels are selected.
    List()->allowSelectionChange = [this] { return ValidateEdits(); };
    Edit(kGpre)->setEnabled(false);
    Edit(kShift)->setEnabled(false);
    return true;
}

bool CGainDefDlg::IsValidValue(Kind kind, const std::string& text)
{
    return kind == kGpre ? TextFilters::IsValidGpre(text) : TextFilters::IsValidShift(text);
}

bool CGainDefDlg::ValidateEdits()
{
    return IsValidValue(kGpre, Edit(kGpre)->text().toStdString()) &&
           IsValidValue(kShift, Edit(kShift)->text().toStdString());
}

// The shift is kept in an unsigned 16-bit field and must be read back as signed: a stored 65531 is
// shown as -5.
std::string CGainDefDlg::Shown(std::size_t channel, Kind kind) const
{
    const TAG_CHANNEL_CFG& r = Data().records[channel];
    return kind == kGpre ? plat::format("%d", r.preGain) : plat::format("%d", static_cast<std::int16_t>(r.zeroShift));
}

// Keeps the channel gain equal to its own part plus the preamplifier gain. The old preGain must be
// taken out before it is overwritten: with gain 60 and preGain 10, storing 20 gives 60 - 10 + 20 =
// 70. A shift leaves the gain alone.
void CGainDefDlg::Store(std::size_t channel, Kind kind, long long value)
{
    TAG_CHANNEL_CFG& r = Data().records[channel];
    if (kind == kGpre) {
        r.gain -= r.preGain;
        r.preGain = static_cast<std::uint16_t>(value);
        r.gain += r.preGain;
    } else {
        r.zeroShift = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    }
}

void CGainDefDlg::UpdateControls()
{
    const std::vector<int> rows = SelectedRows();
    const bool allowed = Data().EditingAllowed(static_cast<int>(rows.size()));
    for (Kind k : {kGpre, kShift}) {
        Edit(k)->setEnabled(allowed);
        std::string common;
        bool first = true;
        // A field shows a value only if every selected row has it. Rows 10, 10, 20 end with an
        // empty text, and a later 10 cannot restore it, because it differs from the empty text and
        // clears again. No selection also gives an empty field.
        for (int row : rows) {
            const std::string v = Shown(static_cast<std::size_t>(RowChannels()[row]), k);
            if (first)
                common = v;
            else if (v != common)
                common.clear();
            first = false;
        }
        Edit(k)->setText(QString::fromStdString(common));
    }
}

bool CGainDefDlg::eventFilter(QObject* watched, QEvent* event)
{
    // After the sheet has detached its pages, focus events during closing must no longer validate
    // or store anything.
    if (Detached())
        return ChannelPageBase::eventFilter(watched, event);
    for (Kind k : {kGpre, kShift}) {
        if (watched != Edit(k))
            continue;
        if (event->type() == QEvent::FocusIn)
            OnEditSetFocus(k);
        else if (event->type() == QEvent::FocusOut)
            OnEditKillFocus(k);
    }
    return ChannelPageBase::eventFilter(watched, event);
}

void CGainDefDlg::OnEditSetFocus(Kind kind)
{
    std::vector<bool> selected(RowChannels().size(), false);
    for (int row : SelectedRows())
        selected[static_cast<std::size_t>(row)] = true;
    // The selection goes into the sheet data here, and OnEditKillFocus later asks the same data
    // which channels to write.
    Data().SaveSelection(RowChannels(), selected, List()->TopRow());
    // Leaving without typing then works on the text found on entry; an empty one, as for mixed
    // values, makes OnEditKillFocus do nothing.
    accepted_[kind] = Edit(kind)->text().toStdString();
}

void CGainDefDlg::OnEditChange(Kind kind)
{
    QLineEdit* edit = Edit(kind);
    const Typed typed = TypedText(edit);
    const TextFilters::Filtered f = TextFilters::Digits(typed.text, typed.selStart, typed.selEnd, kind == kShift);
    const int column = kind == kGpre ? 1 : 2;
    for (int row : SelectedRows()) {
        const auto ch = static_cast<std::size_t>(RowChannels()[row]);
        // An emptied field stores nothing: the column falls back to the value still in the record.
        if (!f.text.empty()) {
            SetColumnText(row, column, f.text);
            Store(ch, kind, TextFilters::DecimalValue(f.text));
        } else {
            SetColumnText(row, column, Shown(ch, kind));
        }
    }
    SetModified();
    accepted_[kind] = f.text;
    ShowFiltered(edit, f);
}

void CGainDefDlg::OnEditKillFocus(Kind kind)
{
    // On the way to Cancel the number is not checked, so a bad entry cannot hold the operator in
    // the dialog with a range message.
    if (FocusGoesToCancel() || accepted_[kind].empty())
        return;
    QLineEdit* edit = Edit(kind);
    if (!IsValidValue(kind, accepted_[kind])) {
        if (kind == kGpre)
            ReportRange(edit, kInvalidGpre, 0, 65535);
        else
            ReportRange(edit, kInvalidShift, -32767, 32767);
        return;
    }
    const long long value = TextFilters::DecimalValue(accepted_[kind]);
    std::string shown;
    for (int ch : Data().SelectedChannels()) {
        Store(static_cast<std::size_t>(ch), kind, value);
        shown = Shown(static_cast<std::size_t>(ch), kind);
        SetColumnText(ch, kind == kGpre ? 1 : 2, shown);
    }
    // With no channel to write, shown stays empty, and neither the field nor the modified state is
    // touched.
    if (!shown.empty()) {
        edit->setText(QString::fromStdString(shown));
        SetModified();
    }
}

bool CGainDefDlg::OnKillActive()
{
    if (!ValidateEdits()) {
        // Moving the focus sends a field that had it a FocusOut, so OnEditKillFocus can report the
        // allowed range for the rejected text.
        item(IDC_SELECT_ALL)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    SaveSelection();
    return true;
}

void CGainDefDlg::OnOKStep()
{
    // The edits are already in the records, since Store wrote them during typing; only the
    // inherited data exchange remains to be run.
    updateData(true);
}
