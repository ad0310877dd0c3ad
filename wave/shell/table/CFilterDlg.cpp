/*
 * Asks a question with two buttons and a check box that switches a flag belonging to the caller.
 * The constructor makes and connects the controls, and onInitDialog gives them their texts. A
 * click on the box changes the caller's flag at once, without waiting for the dialog to be
 * accepted.
 */
#include "wave/shell/table/CFilterDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The flag is not owned: it may be null, but otherwise must outlive the dialog.
CFilterDlg::CFilterDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, int* launchFlag, QWidget* parent)
    : DialogBase(strings, prompt, parent), m_pLaunchFlag(launchFlag)
{
    setObjectName("CFilterDlg");
    auto* root = new QVBoxLayout(this);
    root->addWidget(addItem(IDC_QUESTION, new QLabel));
    root->addWidget(addItem(IDC_LAUNCH, new QCheckBox));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(addItem(1, new QPushButton));
    buttons->addWidget(addItem(2, new QPushButton));
    root->addLayout(buttons);
    connect(item<QPushButton>(1), &QPushButton::clicked, this, &CFilterDlg::accept);
    connect(item<QPushButton>(2), &QPushButton::clicked, this, &CFilterDlg::reject);
    connect(item<QCheckBox>(IDC_LAUNCH), &QCheckBox::clicked, this, &CFilterDlg::OnLaunchClicked);
}

bool CFilterDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(25281)));
    setItemTextId(1, 25282);
    setItemTextId(2, 25283);
    setItemTextId(IDC_LAUNCH, 25284);
    setItemTextId(IDC_QUESTION, 25285);
    updateData(false);
    return true;
}

void CFilterDlg::doDataExchange(DataExchange& dx)
{
    dx.check(IDC_LAUNCH, m_bLaunch);
}

// Flips the flag instead of copying the box, so 0 becomes 1 and any other value 0. Rejecting the
// dialog does not take the change back.
void CFilterDlg::OnLaunchClicked()
{
    if (m_pLaunchFlag)
        *m_pLaunchFlag = *m_pLaunchFlag == 0 ? 1 : 0;
}
