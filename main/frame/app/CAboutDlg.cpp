/*
 * Builds a small fixed-size box and fills in its texts in a second step. The constructor creates
 * the widgets without wording and registers them under item numbers; onInitDialog then sets the
 * texts through those numbers. A number used there must therefore have been registered by the
 * constructor.
 */
#include "main/frame/app/CAboutDlg.h"

#include "main/datafiles/SorvikStrings.h"
#include "main/frame/services/AppStringIds.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Made without a parent: the dialog takes ownership once the label's layout belongs to the
// dialog's own.
QLabel* Label(Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = new QLabel;
    label->setAlignment(alignment);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    auto* icon = new QLabel;
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48));
    auto* product = addItem(IDC_PRODUCT, Label());
    QFont large = product->font();
    // Scales the label's default font, so 10 points become 15.
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    product->setFont(large);

    auto* names = new QVBoxLayout;
    names->addWidget(product);
    names->addWidget(addItem(IDC_SYSTEM, Label()));
    names->addWidget(addItem(IDC_VERSION, Label()));
    auto* head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addLayout(names, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    // Registered as item 1 so that onInitDialog can replace the standard caption.
    addItem(1, buttons->button(QDialogButtonBox::Ok));
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogBase::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addSpacing(8);
    layout->addWidget(addItem(IDC_RIGHTS, Label()));
    layout->addWidget(addItem(IDC_ADDRESS, Label()));
    layout->addWidget(buttons);
    // Keeps the dialog at its layout's size hint, so it follows the texts set later and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool CAboutDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(app_ids::ABOUT_CAPTION)));
    setItemTextId(IDC_VERSION, sorvik_ids::PROGRAM_VERSION);
    setItemTextId(IDC_RIGHTS, app_ids::ABOUT_RIGHTS);
    setItemTextId(1, app_ids::ABOUT_OK);
    setItemTextId(IDC_SYSTEM, app_ids::ABOUT_SYSTEM);
    setItemTextId(IDC_ADDRESS, app_ids::ABOUT_ADDRESS);
    setItemTextId(IDC_PRODUCT, app_ids::ABOUT_PRODUCT);
    return true;
}
