/*
 * Lets the user manage a list of named profiles held in table_, a private copy of the sheet's
 * names, chosen index and channel records. Handlers change the table first and then redraw the
 * list from it, so the table decides what is shown. The selected profile, which the buttons act
 * on, is tracked separately from the current one, whose name stands above the list. While FillList
 * runs, filling_ silences the list's signals, so code that needs the buttons refreshed calls
 * selectionChanged itself. WriteBack copies the table out.
 */
#include "kernel/settings/system/CProfileDlg.h"

#include "kernel/strings/LumbraStrings.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

CProfileDlg::CProfileDlg(const ISettingsUi::ProfilesSheet& sheet, plat::IUserPrompt* prompt)
    : DialogBase(lumbraStrings(), prompt), table_(sheet.names, sheet.chosen, sheet.records), newConfig_(sheet.mode != 0),
      dataFileShown_(sheet.dataFileShown), setup_(sheet.setup)
{
}

bool CProfileDlg::onInitDialog()
{
    buildControls();
    // Must precede FillList, so that the list shows the adjusted names.
    table_.MakeNamesUnique();
    FillList();
    // The row shown selected offers what a selected row offers (Setup first of all).
    selectionChanged();
    // Profiles of a recorded file's configuration are only looked at.
    enableItem(plat::IDOK, !dataFileShown_);
    enableItem(IDC_ADD, !dataFileShown_);
    return true;
}

void CProfileDlg::buildControls()
{
    setWindowTitle(QString::fromStdString(text(25120)));
    auto* grid = new QGridLayout(this);
    grid->addWidget(addItem(26054, new QLabel(QString::fromStdString(text(25127)), this)), 0, 0);
    grid->addWidget(addItem(IDC_CURRENT_NAME, new QLabel(QString::fromStdString(text(25128)), this)), 0, 1);
    list_ = addItem(IDC_LIST, new QTreeWidget(this));
    list_->setRootIsDecorated(false);
    list_->setHeaderHidden(true);
    list_->setColumnCount(1);
    list_->setColumnWidth(0, 180);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    grid->addWidget(list_, 1, 0, 7, 2);
    const struct {
        int id;
        std::uint32_t textId;
    } buttons[] = {{plat::IDOK, 25121},       {plat::IDCANCEL, 25122}, {IDC_MAKE_CURRENT, 25123},
                   {IDC_ADD, 25124},          {IDC_REMOVE, 25125},     {IDC_SETUP, 25126}};
    // The six buttons take grid rows 1 to 6, which leaves row at 7, the last of the seven rows the
    // list spans.
    int row = 1;
    for (const auto& b : buttons)
        grid->addWidget(addItem(b.id, new QPushButton(QString::fromStdString(text(b.textId)), this)), row++, 2);
    // The height the buttons leave goes to the list, in a row of its own below the last
    // button, not to the line of the current profile above it.
    grid->setRowStretch(row, 1);
    // These three need a selected row, so they stay off until selectionChanged enables them.
    for (int id : {IDC_MAKE_CURRENT, IDC_REMOVE, IDC_SETUP})
        enableItem(id, false);
    item<QPushButton>(plat::IDOK)->setDefault(true);
    connect(item<QPushButton>(plat::IDOK), &QPushButton::clicked, this, [this] { onOK(); });
    connect(item<QPushButton>(plat::IDCANCEL), &QPushButton::clicked, this, [this] { onCancel(); });
    connect(item<QPushButton>(IDC_MAKE_CURRENT), &QPushButton::clicked, this, [this] { OnMakeCurrent(); });
    connect(item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(item<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(item<QPushButton>(IDC_SETUP), &QPushButton::clicked, this, [this] { OnSetup(); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!filling_)
            selectionChanged();
    });
    // itemChanged also fires when code alters an item, as setFlags does in FillList. Without the
    // filling_ test each such change would count as a finished edit and start another rebuild.
    connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* entry) {
        if (!filling_)
            OnEndLabelEdit(entry->text(0).toStdU16String());
    });
    resize(380, 300);
}

// Changes the table only. The list keeps the old text until FillList is called.
bool CProfileDlg::SetName(std::size_t index, const std::optional<std::u16string>& name)
{
    return table_.SetName(index, name);
}

void CProfileDlg::FillList()
{
    filling_ = true;
    list_->clear();
    for (const std::u16string& name : table_.Names()) {
        auto* entry = new QTreeWidgetItem(list_, {QString::fromStdU16String(name)});
        entry->setTextAlignment(0, Qt::AlignCenter);
        entry->setFlags(entry->flags() | Qt::ItemIsEditable);
    }
    // The index is not checked here, so the table must hold at least one profile and a valid
    // current index.
    setItemText(IDC_CURRENT_NAME, plat::toUtf8(table_.Names()[table_.Current()]));
    if (QTreeWidgetItem* selected = list_->topLevelItem(static_cast<int>(table_.Selected()))) {
        selected->setSelected(true);
        list_->setCurrentItem(selected);
    }
    filling_ = false;
}

// Takes the selected row into the table and sets the buttons to match. An empty selection changes
// nothing, so the table keeps its last selected profile. With profile 0 current and row 2
// selected, Make current is enabled; with a single profile, Remove is not.
void CProfileDlg::selectionChanged()
{
    const auto rows = list_->selectedItems();
    if (rows.isEmpty())
        return;
    table_.Select(static_cast<std::size_t>(list_->indexOfTopLevelItem(rows.front())));
    enableItem(IDC_MAKE_CURRENT, table_.Selected() != table_.Current() && !dataFileShown_);
    enableItem(IDC_REMOVE, table_.Count() > 1 && !dataFileShown_);
    enableItem(IDC_SETUP, true);
}

void CProfileDlg::selectRow(std::size_t row)
{
    table_.Select(row);
    FillList();
    // FillList selects the row with the signals silenced, so the buttons have to be refreshed by
    // hand.
    selectionChanged();
}

void CProfileDlg::OnMakeCurrent()
{
    // Takes no index: it relies on the selection that selectionChanged or selectRow last gave to
    // the table.
    table_.MakeCurrent();
    setItemText(IDC_CURRENT_NAME, plat::toUtf8(table_.Names()[table_.Current()]));
    enableItem(IDC_MAKE_CURRENT, false);
}

void CProfileDlg::OnAdd()
{
    table_.Add();
    // The new profile is taken to be the last one: with three profiles before, row 3 is selected
    // and opened for renaming.
    table_.Select(table_.Count() - 1);
    FillList();
    selectionChanged();
    list_->setFocus();
    // The in-place editor is opened only when the dialog is on screen.
    if (QTreeWidgetItem* added = list_->topLevelItem(static_cast<int>(table_.Count() - 1)); added && isVisible())
        list_->editItem(added, 0);
}

void CProfileDlg::OnRemove()
{
    if (!table_.Remove())
        return;
    // FillList does not trigger selectionChanged, so both buttons stay off until the selection
    // next changes.
    enableItem(IDC_MAKE_CURRENT, false);
    enableItem(IDC_REMOVE, false);
    FillList();
}

void CProfileDlg::OnEndLabelEdit(const std::optional<std::u16string>& typed)
{
    // A cancelled or emptied edit keeps the old name; the list always shows the table's names.
    if (typed && !typed->empty())
        table_.SetName(table_.Selected(), *typed);
    // Redrawing from the table makes the list right whatever SetName did with the typed text, so
    // its result is not needed.
    selectRow(table_.Selected());
}

// Hands a copy of the selected profile's records to the callback and stores it only when the
// callback returns true, so a cancelled setup leaves the table as it was. The index is taken
// beforehand, so the result goes back to the same profile.
void CProfileDlg::OnSetup()
{
    // Calling an empty std::function would throw.
    if (!setup_)
        return;
    const std::size_t profile = table_.Selected();
    std::vector<TAG_CHANNEL_CFG> records = table_.ProfileRecords(profile);
    if (setup_(records))
        table_.SetProfileRecords(profile, records);
}

void CProfileDlg::WriteBack(ISettingsUi::ProfilesSheet& out) const
{
    out.names = table_.Names();
    // The current profile is reported, not the one selected in the list.
    out.chosen = static_cast<std::uint32_t>(table_.Current());
    out.records = table_.Records();
}
