/*
 * Gives a dialog its closing button row, wired to accept and reject.
 */
#include "main/graphs/DialogButtons.h"

#include "common/ui/DialogBase.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

void DialogButtons::AddOkCancel(DialogBase& dialog, QBoxLayout& layout)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    dialog.addItem(1, box->button(QDialogButtonBox::Ok));
    dialog.addItem(2, box->button(QDialogButtonBox::Cancel));
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &DialogBase::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &DialogBase::reject);
    // The box was created without a parent; the widget that holds the layout takes ownership of
    // it.
    layout.addWidget(box);
}
