/*
 * Asks for one device address and returns it both as a number and as text. The caller sets address
 * before the dialog opens, and onInitDialog shows it in the edit. OK parses the typed text into
 * address and rebuilds addressText from it; Cancel leaves both as they were.
 */
#include "kernel/settings/system/CIPInputDlg.h"

#include "kernel/strings/LumbraStrings.h"
#include "kernel/settings/core/NetDeviceList.h"
#include "platform/UserPrompt.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

CIPInputDlg::CIPInputDlg(plat::IUserPrompt* prompt, QWidget* parent) : DialogBase(lumbraStrings(), prompt, parent) {}

bool CIPInputDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(25142)));
    auto* layout = new QVBoxLayout(this);
    auto* edit = addItem(IDC_ADDRESS, new QLineEdit(QString::fromStdString(NetDeviceList::AddressText(address)), this));
    // The pattern limits the typing to four fields of up to three digits, and it lets fields be
    // empty. It still accepts 999, so the limit of 255 is applied in ParseAddress.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(R"(\d{0,3}(\.\d{0,3}){0,3})"), edit));
    edit->setMinimumWidth(160);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = addItem(plat::IDOK, buttons->addButton(QString::fromStdString(text(25143)), QDialogButtonBox::AcceptRole));
    auto* cancel =
        addItem(plat::IDCANCEL, buttons->addButton(QString::fromStdString(text(25144)), QDialogButtonBox::RejectRole));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { onOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { onCancel(); });
    layout->addWidget(buttons);
    return true;
}

std::uint32_t CIPInputDlg::ParseAddress(const std::string& text)
{
    std::uint32_t fields[4] = {0, 0, 0, 0};
    int field = 0;
    for (char c : text) {
        if (c == '.') {
            // A fourth dot ends the parsing, which also keeps the index inside the four fields.
            if (++field == 4)
                break;
        } else if (c >= '0' && c <= '9') {
            // Limiting after each digit also prevents overflow on long digit runs: 300 goes 3, 30,
            // 255. Characters other than digits and dots are skipped. The text "1.2.3" leaves the
            // last field 0 and gives 0x01020300.
            fields[field] = std::min<std::uint32_t>(fields[field] * 10 + static_cast<std::uint32_t>(c - '0'), 255);
        }
    }
    return fields[0] << 24 | fields[1] << 16 | fields[2] << 8 | fields[3];
}

void CIPInputDlg::onOK()
{
    address = ParseAddress(itemText(IDC_ADDRESS));
    addressText = NetDeviceList::AddressText(address);
    DialogBase::onOK();
}
