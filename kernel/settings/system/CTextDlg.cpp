/*
 * Shows two check lists over two groups of words in a settings record and writes the ticks back on
 * request. Both lists share the same texts, and ListSlot turns a list position into the slot of
 * its word. Ticking changes only the widgets; the record is first written in OnOKStep.
 */
#include "kernel/settings/system/CTextDlg.h"

#include "kernel/settings/core/ExportChecks.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::uint32_t kCaption = 79;
// The list texts by position.
constexpr std::array<std::uint32_t, export_checks::kListEntries> kEntries = {
    21082, 91,    94,    95,    21083, 21001, 21004, 21002, 81,    21216, 21090, 21091, 21015,
    21016, 21017, 21018, 21014, 21024, 21012, 21085, 21105, 21095, 21096, 21097, 21098, 21099};

} // namespace

// The record is held by reference, so it must outlive the page.
CTextDlg::CTextDlg(ExportBlock::Bytes& record, plat::IUserPrompt* prompt) : SystemPageBase(kCaption, prompt), record_(record)
{
}

bool CTextDlg::onInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    const struct {
        int labelId;
        std::uint32_t labelText;
        int listId;
        int group;
    } lists[] = {{26055, 25129, IDC_FILTER_LIST, export_checks::kFilterListGroup},
                 {26056, 25130, IDC_SYNC_LIST, export_checks::kSyncListGroup}};
    auto* columns = new QHBoxLayout;
    for (const auto& l : lists) {
        auto* column = new QVBoxLayout;
        column->addWidget(addItem(l.labelId, new QLabel(QString::fromStdString(text(l.labelText)), this)));
        auto* list = addItem(l.listId, new QListWidget(this));
        column->addWidget(list);
        columns->addLayout(column);
        // Entries are added in position order because OnOKStep pairs item p with ListSlot(p)
        // again; sorting the list would break that.
        for (int p = 0; p < export_checks::kListEntries; ++p)
            AddItem(list, text(kEntries[static_cast<std::size_t>(p)]), export_checks::ListSlot(p), l.group);
    }
    layout->addLayout(columns);
    return true;
}

void CTextDlg::AddItem(QListWidget* list, const std::string& label, int slot, int group)
{
    auto* entry = new QListWidgetItem(QString::fromStdString(label), list);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    // Only the low 16 bits decide the tick: 0x00500001 is ticked, 0x00500000 is not.
    const bool ticked = (export_checks::Word(record_, group, slot) & 0xFFFFu) != 0;
    entry->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QListWidget* CTextDlg::List(int group) const
{
    // Any group other than the filter group yields the second list.
    return item<QListWidget>(group == export_checks::kFilterListGroup ? IDC_FILTER_LIST : IDC_SYNC_LIST);
}

void CTextDlg::OnOKStep()
{
    for (int group : {export_checks::kFilterListGroup, export_checks::kSyncListGroup}) {
        QListWidget* list = List(group);
        for (int p = 0; p < export_checks::kListEntries && p < list->count(); ++p) {
            const int slot = export_checks::ListSlot(p);
            // The old word is passed along because it also carries the column width, which a new
            // tick must not lose.
            const std::uint32_t old = export_checks::Word(record_, group, slot);
            export_checks::SetWord(record_, group, slot,
                                   export_checks::ListWord(old, list->item(p)->checkState() == Qt::Checked));
        }
    }
}
