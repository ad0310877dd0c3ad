/*
 * Shows three time values of each channel in a list and in edits, and writes a typed value into
 * the records of the selected channels. Taking the focus stores the list's selection and the
 * edit's text, typing updates only the list cells, and losing the focus checks the text and writes
 * it to the stored channels. The remembered texts and the pending flags link these steps, so they
 * rely on running in that order. OK and Apply run the focus-loss step for values still pending. A
 * value of 0 doubles as the mark for "nothing common to show".
 */
#include "kernel/settings/channels/CTimeSetupMod.h"

#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/channels/ChannelList.h"
#include "kernel/settings/core/ChannelSheetData.h"
#include "kernel/settings/core/TextFilters.h"
#include "platform/Format.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr std::uint32_t kCaption = 25000;
// These bounds only fill the message of a rejected value. Whether a text is accepted is decided by
// IsValidText, so a change to the range has to be made in both places.
constexpr int kLowest = 1;
constexpr int kHighest = 65535;
} // namespace

CTimeSetupMod::CTimeSetupMod(CGenChanSetupMod& sheet) : ChannelPageBase(sheet, kCaption) {}

const CTimeSetupMod::Value& CTimeSetupMod::ValueOf(Kind kind)
{
    // Indexed directly by Kind, so the entries must stay in the order of the enum. The column of
    // -1 marks the value that has no column in the list; the other columns match the order of the
    // headings in onInitDialog.
    static const Value values[kKinds] = {
        {IDC_SCETO, 1, 7}, {IDC_RTTO, -1, 0}, {IDC_DEAD, 2, 5}, {IDC_MAXDUR, 3, 8}};
    return values[kind];
}

std::int32_t& CTimeSetupMod::Field(TAG_CHANNEL_CFG& r, Kind kind)
{
    switch (kind) {
    case kSceto: return r.sceto;
    case kRtto: return r.rtto;
    case kDead: return r.deadTime;
    default: return r.maxDuration;
    }
}

QLineEdit* CTimeSetupMod::Edit(Kind kind) const
{
    return item<QLineEdit>(ValueOf(kind).id);
}

bool CTimeSetupMod::onInitDialog()
{
    QHBoxLayout* controls = CreateListArea(IDC_LIST,
                                           {{20204, Qt::AlignLeft, 90},
                                            {20205, Qt::AlignLeft, 80},
                                            {20206, Qt::AlignLeft, 80},
                                            {20207, Qt::AlignLeft, 80}},
                                           25001);
    auto* grid = new QGridLayout;
    controls->addLayout(grid);
    struct Label {
        int id;
        std::uint32_t text;
        Kind kind;
    } labels[] = {{26000, 25002, kSceto}, {26001, 25003, kRtto}, {26002, 25004, kDead}, {26003, 25005, kMaxDur}};
    int line = 0;
    for (const Label& l : labels) {
        auto* label = addItem(l.id, new QLabel(QText(l.text), this));
        auto* edit = addItem(ValueOf(l.kind).id, new QLineEdit(this));
        edit->setFixedWidth(80);
        grid->addWidget(label, line, 0);
        grid->addWidget(edit, line, 1);
        ++line;
        // The hidden edit has to exist because EnableEdits and UpdateControls walk through all
        // kinds and dereference each edit. Leaving the loop here gives it neither the event filter
        // nor the change handler, so it never writes to a record.
        if (l.kind == kRtto) {
            label->hide();
            edit->hide();
            continue;
        }
        edit->installEventFilter(this);
        // textEdited reports only the operator's typing. The setText calls in UpdateControls, in
        // the filter and in the commit therefore don't come back into OnEditChange.
        connect(edit, &QLineEdit::textEdited, this, [this, k = l.kind] { OnEditChange(k); });
    }
    grid->setRowStretch(line, 1);

    ChannelSheetData& d = Data();
    std::vector<int> rows(d.ChannelCount());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // On this page row i shows channel i. The other methods still go through RowChannels, as
        // the shared selection is kept by channel.
        rows[i] = static_cast<int>(i);
        List()->addTopLevelItem(new QTreeWidgetItem);
        const TAG_CHANNEL_CFG& r = d.records[i];
        SetColumnText(static_cast<int>(i), 0, " " + d.channelNames[i]);
        SetColumnText(static_cast<int>(i), 1, plat::format("%d", r.sceto));
        SetColumnText(static_cast<int>(i), 2, plat::format("%d", r.deadTime));
        SetColumnText(static_cast<int>(i), 3, plat::format("%d", r.maxDuration));
    }
    SetRowChannels(rows);
    // While a visible edit holds an invalid text, the list ignores mouse and key input, so the
    // selection the text was typed for can't be changed there.
    List()->allowSelectionChange = [this] { return ValidateEdits(); };
    // The edits stay disabled until the page is activated: restoring the selection then runs
    // UpdateControls, which decides by the number of selected rows.
    EnableEdits(false);
    return true;
}

void CTimeSetupMod::EnableEdits(bool enable)
{
    for (int k = 0; k < kKinds; ++k)
        Edit(static_cast<Kind>(k))->setEnabled(enable);
}

bool CTimeSetupMod::IsValidText(const std::string& text) const
{
    return TextFilters::IsValidTime(text);
}

bool CTimeSetupMod::ValidateEdits()
{
    for (Kind k : {kSceto, kDead, kMaxDur}) {
        if (!IsValidText(Edit(k)->text().toStdString()))
            return false;
    }
    return true;
}

void CTimeSetupMod::UpdateControls()
{
    const std::vector<int> rows = SelectedRows();
    EnableEdits(Data().EditingAllowed(static_cast<int>(rows.size())));
    // An edit shows a value only if all selected channels share it. With 5, 5, 7 the third row
    // sets value to 0 and the edit is left empty; once 0, it stays 0 whatever follows. No
    // selection, or a common value of 0, also gives an empty edit.
    for (int k = 0; k < kKinds; ++k) {
        const Kind kind = static_cast<Kind>(k);
        std::int32_t value = 0;
        bool first = true;
        for (int row : rows) {
            const std::int32_t v = Field(Data().records[static_cast<std::size_t>(RowChannels()[row])], kind);
            if (first)
                value = v;
            else if (v != value)
                value = 0;
            first = false;
        }
        Edit(kind)->setText(value != 0 ? QString::number(value) : QString());
    }
}

bool CTimeSetupMod::eventFilter(QObject* watched, QEvent* event)
{
    if (Detached())
        return ChannelPageBase::eventFilter(watched, event);
    // The events are only observed here. The base class still gets them, so the edit's own focus
    // handling runs as usual.
    for (Kind k : {kSceto, kDead, kMaxDur}) {
        if (watched != Edit(k))
            continue;
        if (event->type() == QEvent::FocusIn)
            OnEditSetFocus(k);
        else if (event->type() == QEvent::FocusOut)
            OnEditKillFocus(k);
    }
    return ChannelPageBase::eventFilter(watched, event);
}

void CTimeSetupMod::OnEditSetFocus(Kind kind)
{
    // The channels the edit will change are the ones selected now.
    std::vector<bool> selected(RowChannels().size(), false);
    for (int row : SelectedRows())
        selected[static_cast<std::size_t>(row)] = true;
    Data().SaveSelection(RowChannels(), selected, List()->TopRow());
    // Remembering the shown text gives the focus-loss step something to work on even if nothing is
    // typed. An empty edit, as for differing values, leaves it nothing to write.
    remembered_[kind] = Edit(kind)->text().toStdString();
    pending_[kind] = false;
}

// Previews the typed value in the list without touching the records. The filtered text goes into
// the kind's column of every selected row; if nothing is left of it, each row shows its stored
// value again. The commit later reads remembered_, which is why it takes the filtered text and not
// the raw one.
void CTimeSetupMod::OnEditChange(Kind kind)
{
    QLineEdit* edit = Edit(kind);
    const Typed typed = TypedText(edit);
    const TextFilters::Filtered f = TextFilters::Digits(typed.text, typed.selStart, typed.selEnd);
    const int column = ValueOf(kind).column;
    for (int row : SelectedRows()) {
        if (!f.text.empty()) {
            SetColumnText(row, column, f.text);
        } else {
            SetColumnText(row, column,
                          plat::format("%d", Field(Data().records[static_cast<std::size_t>(RowChannels()[row])], kind)));
        }
    }
    remembered_[kind] = f.text;
    pending_[kind] = true;
    ShowFiltered(edit, f);
    SetModified();
}

// Commits one value. Nothing is written if the focus moves to Cancel or if the remembered text is
// empty, so clearing an edit leaves the records as they were. An invalid text is reported, the
// focus returns to the edit, and pending_ stays as it is.
void CTimeSetupMod::OnEditKillFocus(Kind kind)
{
    if (FocusGoesToCancel() || remembered_[kind].empty())
        return;
    QLineEdit* edit = Edit(kind);
    if (!IsValidText(remembered_[kind])) {
        ReportRange(edit, ValueOf(kind).errorText, kLowest, kHighest);
        return;
    }
    const auto value = static_cast<std::int32_t>(TextFilters::DecimalValue(remembered_[kind]));
    // The text is rebuilt from the number, so the edit and the list show it in plain form, without
    // leading zeros.
    const QString text = QString::number(value);
    edit->setText(text);
    // The targets come from the selection stored when the edit took the focus, not from the rows
    // selected in the list now.
    for (int ch : Data().SelectedChannels()) {
        TAG_CHANNEL_CFG& r = Data().records[static_cast<std::size_t>(ch)];
        Field(r, kind) = value;
        r.changedTime = 1;
        // Records are addressed by channel and list cells by row, so the channel is looked up
        // again. A channel without a row gives an index past the last row, which SetColumnText
        // ignores.
        const auto row = std::find(RowChannels().begin(), RowChannels().end(), ch) - RowChannels().begin();
        SetColumnText(static_cast<int>(row), ValueOf(kind).column, text.toStdString());
    }
    pending_[kind] = false;
}

bool CTimeSetupMod::OnKillActive()
{
    if (!ValidateEdits()) {
        // Moving the focus off an edit that has it triggers its focus-loss step, which reports the
        // invalid value and takes the focus back. The page then stays active.
        item(IDC_SELECT_ALL)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    SaveSelection();
    return true;
}

void CTimeSetupMod::OnOKStep()
{
    // A value still being typed is committed (or reported) as leaving its edit would.
    for (Kind k : {kSceto, kDead, kMaxDur}) {
        // The flag is set by typing and cleared by a successful commit, so values that were merely
        // shown are not written again.
        if (pending_[k])
            OnEditKillFocus(k);
    }
}
