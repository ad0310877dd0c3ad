/*
 * Builds the report preview in code and shows m_strText in it. The constructor creates the widgets
 * and connects the buttons to accept and reject; onInitDialog sets the captions and starts the
 * exchange that puts the text into the edit.
 */
#include "main/frame/pages/CPrintProtocolDlg.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPrintProtocolDlg::CPrintProtocolDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    setObjectName("CPrintProtocolDlg");
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    // Items 1 and 2 are the ids under which onInitDialog sets the button texts, so the two places
    // have to agree.
    auto* print = addItem(1, new QPushButton(this));
    auto* close = addItem(2, new QPushButton(this));
    print->setDefault(true);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    auto* edit = addItem(IDC_REPORT_TEXT, new QPlainTextEdit(this));
    edit->setReadOnly(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(edit);
    connect(print, &QPushButton::clicked, this, &CPrintProtocolDlg::accept);
    connect(close, &QPushButton::clicked, this, &CPrintProtocolDlg::reject);
    resize(480, 500);
}

bool CPrintProtocolDlg::onInitDialog()
{
    setWindowTitle("Print protocol");
    setItemText(1, "Print");
    setItemText(2, "Close");
    // Fills the edit from m_strText, so the caller has to set the text before the dialog is
    // initialised.
    updateData(false);
    return true;
}

void CPrintProtocolDlg::doDataExchange(DataExchange& dx)
{
    // The edit is read-only: the text goes out only, so its CR LF line ends stay as composed.
    if (!dx.saving())
        item<QPlainTextEdit>(IDC_REPORT_TEXT)->setPlainText(QString::fromStdString(m_strText));
}
