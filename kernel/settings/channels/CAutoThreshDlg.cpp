/*
 * Shows five threshold parameters in a dialog and hands the edited values back. The constructor
 * copies them into fields, onInitDialog builds the controls and loads them, and doDataExchange
 * ties the fields to the controls in both directions. The caller runs the dialog and calls Store
 * after OK; until then its own values are untouched.
 */
#include "kernel/settings/channels/CAutoThreshDlg.h"
#include "platform/UserPrompt.h"

#include "kernel/settings/core/TextFilters.h"
#include "platform/Format.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr std::uint32_t kCaption = 25100;
constexpr std::int32_t kLargest = 100;

// Values above 2147483647 turn negative here; the opposite cast in Store restores the same bits.
std::int32_t asInt(std::uint32_t v)
{
    return static_cast<std::int32_t>(v);
}
} // namespace

CAutoThreshDlg::CAutoThreshDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, bool enabled,
                               std::uint32_t excess, std::uint32_t increase, std::string bufferLength,
                               std::uint32_t change, std::uint32_t minimum, QWidget* parent)
    : DialogBase(strings, prompt, parent), enabled_(enabled), excess_(asInt(excess)), increase_(asInt(increase)),
      change_(asInt(change)), minimum_(asInt(minimum)), buffer_(std::move(bufferLength))
{
}

bool CAutoThreshDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kCaption)));
    auto* grid = new QGridLayout(this);
    auto label = [this](int id, std::uint32_t textId) {
        return addItem(id, new QLabel(QString::fromStdString(text(textId)), this));
    };
    // Created ahead of the rows, because the loop below only places it in the grid while it
    // creates the other controls itself.
    auto* buffer = addItem(IDC_BUFFER, new QComboBox(this));
    for (int i = 1; i <= 32; ++i)
        buffer->addItem(QString::number(i));
    // A unitId of 0 means that the row has no unit label in the third column.
    struct Row {
        int labelId;
        std::uint32_t labelText;
        int control;
        int unitId;
        std::uint32_t unitText;
    } rows[] = {
        {26048, 25105, IDC_BUFFER, 0, 0},           {26046, 25103, IDC_EXCESS, 26049, 25106},
        {26052, 25110, IDC_MINIMUM, 26053, 25111},  {26047, 25104, IDC_INCREASE, 26050, 25107},
        {26051, 25108, IDC_CHANGE, 26035, 25109},
    };
    int line = 0;
    for (const Row& r : rows) {
        grid->addWidget(label(r.labelId, r.labelText), line, 0);
        QWidget* control = r.control == IDC_BUFFER ? static_cast<QWidget*>(buffer) : addItem(r.control, new QLineEdit(this));
        control->setFixedWidth(60);
        // Only the value controls follow enabled_; OK and Cancel stay usable, so the values can be
        // viewed at any time.
        control->setEnabled(enabled_);
        grid->addWidget(control, line, 1);
        if (r.unitId)
            grid->addWidget(label(r.unitId, r.unitText), line, 2);
        ++line;
    }
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = addItem(plat::IDOK, buttons->addButton(QString::fromStdString(text(25101)), QDialogButtonBox::AcceptRole));
    auto* cancel = addItem(plat::IDCANCEL, buttons->addButton(QString::fromStdString(text(25102)), QDialogButtonBox::RejectRole));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { onOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { onCancel(); });
    // line is now one past the last parameter row, and the buttons span all three columns.
    grid->addWidget(buttons, line, 0, 1, 3);
    updateData(false);
    // doDataExchange does not load the combo box, so its choice is made here. A stored length
    // outside 1 to 32, such as "40", is not found and the first entry, "1", is shown; saving then
    // stores that.
    const int index = buffer->findText(QString::fromStdString(buffer_));
    buffer->setCurrentIndex(index < 0 ? 0 : index);
    return true;
}

void CAutoThreshDlg::doDataExchange(DataExchange& dx)
{
    dx.integer(IDC_EXCESS, excess_, 0, kLargest);
    dx.integer(IDC_MINIMUM, minimum_, 0, kLargest);
    dx.integer(IDC_INCREASE, increase_, 0, kLargest);
    dx.integer(IDC_CHANGE, change_, 0, kLargest);
    // The buffer length travels as text and in the saving direction only.
    if (dx.saving())
        buffer_ = item<QComboBox>(IDC_BUFFER)->currentText().toStdString();
}

void CAutoThreshDlg::Store(std::uint32_t params[5]) const
{
    // This order is the constructor's, not that of the rows on screen. The buffer length is turned
    // from text back into a number, "8" into 8.
    params[0] = static_cast<std::uint32_t>(excess_);
    params[1] = static_cast<std::uint32_t>(increase_);
    params[2] = static_cast<std::uint32_t>(TextFilters::DecimalValue(buffer_));
    params[3] = static_cast<std::uint32_t>(change_);
    params[4] = static_cast<std::uint32_t>(minimum_);
}
