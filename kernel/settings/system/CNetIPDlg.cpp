/*
 * Keeps a settings page in step with a private copy of the device table and a few scalar options.
 * The constructor copies the values in, onInitDialog builds the controls and loads them through
 * doDataExchange, and WriteBack copies the members out to a sheet. Tree rows and table entries are
 * matched by position alone, so every handler uses the row number as the table index. Device
 * changes go into devices_ at once, while the scalars reach their members only through a data
 * exchange, which therefore has to run before WriteBack.
 */
#include "kernel/settings/system/CNetIPDlg.h"

#include "common/ui/DialogRunner.h"
#include "kernel/settings/system/CIPInputDlg.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr std::uint32_t kCaption = 25145;
constexpr int kColumnAddress = 1;
constexpr int kColumnLines = 2;

} // namespace

// The two switches are reduced to the check states 0 and 1. A stored 5 becomes 1 here, and
// WriteBack then returns 1, not 5.
CNetIPDlg::CNetIPDlg(const ISettingsUi::GeneralSheet& in, plat::IUserPrompt* prompt)
    : SystemPageBase(kCaption, prompt), devices_(in.netDevices), infoTimeout_(in.infoTimeout),
      startTimeout_(in.general1094), temperature_(in.general1096 != 0 ? 1 : 0), ctsReset_(in.general1100 != 0 ? 1 : 0),
      ctsPort_(static_cast<int>(in.general1104))
{
}

bool CNetIPDlg::onInitDialog()
{
    buildControls();
    // The exchange finds the controls by id, so buildControls has to come first.
    updateData(false);
    // The port list is filled after the first exchange: the port taken back is the entry
    // selected then, the first unless it was changed.
    auto* port = item<QComboBox>(IDC_CTS_PORT);
    // Entry i - 1 carries the label of port i, so index 3 reads "COM 4". The exchange and
    // WriteBack deal in this index, not in the port number.
    for (int i = 1; i <= 10; ++i)
        port->addItem(QString::fromStdString(plat::format("COM %d", i)));
    port->setCurrentIndex(0);
    enableItem(IDC_REMOVE, false);
    enableItem(IDC_EDIT, false);
    FillList();
    return true;
}

void CNetIPDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* group = addItem(26059, new QGroupBox(QString::fromStdString(text(25146)), this));
    auto* glayout = new QGridLayout(group);
    list_ = addItem(IDC_LIST, new QTreeWidget(group));
    list_->setRootIsDecorated(false);
    // Several rows can be marked at once: OnRemove takes them all, OnEdit only the topmost.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setColumnCount(3);
    list_->setHeaderLabels({QString::fromStdString(text(20174)), QString::fromStdString(text(20175)),
                            QString::fromStdString(text(20176))});
    // Dragging a header changes only the visual order. setText uses logical columns, so the column
    // constants stay valid.
    list_->header()->setSectionsMovable(true);
    list_->setColumnWidth(0, 30);
    list_->setColumnWidth(1, 105);
    list_->setColumnWidth(2, 60);
    glayout->addWidget(list_, 0, 0, 4, 1);
    const std::pair<int, std::uint32_t> buttons[] = {{IDC_ADD, 25147}, {IDC_REMOVE, 25148}, {IDC_EDIT, 25156}};
    int row = 0;
    for (const auto& [id, textId] : buttons)
        glayout->addWidget(addItem(id, new QPushButton(QString::fromStdString(text(textId)), group)), row++, 1);
    layout->addWidget(group, 1);
    connect(item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(item<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(item<QPushButton>(IDC_EDIT), &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    // OnEdit works from the selection, not from the item this signal passes.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });

    auto* timeouts = new QGridLayout;
    timeouts->addWidget(addItem(26060, new QLabel(QString::fromStdString(text(25149)), this)), 0, 0);
    timeouts->addWidget(addItem(IDC_START_TIMEOUT, new QLineEdit(this)), 0, 1);
    timeouts->addWidget(addItem(26061, new QLabel(QString::fromStdString(text(25150)), this)), 1, 0);
    timeouts->addWidget(addItem(IDC_INFO_TIMEOUT, new QLineEdit(this)), 1, 1);
    layout->addLayout(timeouts);
    layout->addWidget(addItem(IDC_TEMPERATURE, new QCheckBox(QString::fromStdString(text(25151)), this)));
    auto* cts = addItem(IDC_CTS_RESET, new QCheckBox(QString::fromStdString(text(28312)), this));
    auto* port = addItem(IDC_CTS_PORT, new QComboBox(this));
    // The two controls are hidden but must exist, because onInitDialog and doDataExchange look
    // them up by id.
    cts->hide();
    port->hide();
}

void CNetIPDlg::doDataExchange(DataExchange& dx)
{
    // The upper bound 65535 is the largest value of the 16-bit fields that WriteBack casts the
    // time-outs to. Raising it would let the casts cut values off.
    dx.integer(IDC_INFO_TIMEOUT, infoTimeout_, 1, 65535);
    dx.integer(IDC_START_TIMEOUT, startTimeout_, 1, 65535);
    dx.check(IDC_TEMPERATURE, temperature_);
    dx.check(IDC_CTS_RESET, ctsReset_);
    dx.comboIndex(IDC_CTS_PORT, ctsPort_);
}

// Rebuilds all rows from devices_. Clearing deletes the items, so the selection is lost and item
// pointers obtained earlier become invalid.
void CNetIPDlg::FillList()
{
    list_->clear();
    for (std::size_t r = 0; r < devices_.Count(); ++r) {
        auto* row = new QTreeWidgetItem(list_);
        row->setText(0, QString::number(r + 1));
        row->setText(kColumnAddress, QString::fromStdString(NetDeviceList::AddressText(devices_.Address(r))));
        row->setText(kColumnLines, QString::fromStdString(devices_.LinesText(r)));
    }
}

void CNetIPDlg::selectionChanged()
{
    const bool any = !list_->selectedItems().isEmpty();
    enableItem(IDC_REMOVE, any);
    enableItem(IDC_EDIT, any);
}

void CNetIPDlg::OnAdd()
{
    CIPInputDlg dialog(&prompt(), this);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    // The row is added only once the table has taken the address; otherwise rows and entries would
    // no longer match by position.
    if (!devices_.Add(dialog.address))
        return;
    auto* row = new QTreeWidgetItem(list_);
    // The count already includes the new device: adding to two devices gives row number 3.
    row->setText(0, QString::number(devices_.Count()));
    row->setText(kColumnAddress, QString::fromStdString(dialog.addressText));
}

// Marks one flag per table entry by row position, which relies on the tree having no more rows
// than the table has entries. The rebuild also renumbers: when row 2 of 3 goes, the old row 3
// becomes 2.
void CNetIPDlg::OnRemove()
{
    std::vector<bool> selected(devices_.Count(), false);
    for (int r = 0; r < list_->topLevelItemCount(); ++r)
        selected[static_cast<std::size_t>(r)] = list_->topLevelItem(r)->isSelected();
    devices_.Remove(selected);
    enableItem(IDC_REMOVE, false);
    enableItem(IDC_EDIT, false);
    FillList();
}

void CNetIPDlg::OnEdit()
{
    int first = -1;
    for (int r = 0; r < list_->topLevelItemCount() && first < 0; ++r)
        if (list_->topLevelItem(r)->isSelected())
            first = r;
    // A double click or a direct call can arrive with nothing selected.
    if (first < 0)
        return;
    const auto row = static_cast<std::size_t>(first);
    CIPInputDlg dialog(&prompt(), this);
    dialog.address = devices_.Address(row);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    // The result tells whether the address really differs. If it does not, the lines already
    // reported stay on display.
    const bool changed = devices_.SetAddress(row, dialog.address);
    QTreeWidgetItem* item = list_->topLevelItem(first);
    item->setText(kColumnAddress, QString::fromStdString(dialog.addressText));
    // A new address has not reported its lines yet.
    item->setText(kColumnLines, changed ? QString() : QString::fromStdString(devices_.LinesText(row)));
}

void CNetIPDlg::WriteBack(ISettingsUi::GeneralSheet& out) const
{
    out.netDevices = devices_.Bytes();
    out.infoTimeout = static_cast<std::uint16_t>(infoTimeout_);
    out.general1094 = static_cast<std::uint16_t>(startTimeout_);
    out.general1096 = static_cast<std::uint32_t>(temperature_);
    out.general1100 = static_cast<std::uint32_t>(ctsReset_);
    // A combo box without a selection has index -1, which the unsigned cast would turn into
    // 4294967295; it is stored as 0 instead.
    out.general1104 = static_cast<std::uint32_t>(ctsPort_ < 0 ? 0 : ctsPort_);
}
