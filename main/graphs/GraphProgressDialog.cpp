/*
 * Holds at most one progress dialog: Open closes an earlier one first, and Close may be called
 * again without harm, as the destructor does.
 */
#include "main/graphs/GraphProgressDialog.h"

#include "common/ui/CLoadProgressDlg.h"

GraphProgressDialog::GraphProgressDialog(const plat::StringTable& strings, QWidget* owner)
    : strings_(strings), owner_(owner)
{
}

GraphProgressDialog::~GraphProgressDialog()
{
    Close();
}

void GraphProgressDialog::Open(const std::string& caption, int lower, int upper)
{
    Close();
    dialog_ = std::make_unique<CLoadProgressDlg>(strings_);
    dialog_->SetRange(lower, upper);
    if (!dialog_->Create(owner_)) {
        // After a failed creation the pointer is null, so later SetPos and Close calls do nothing.
        dialog_.reset();
        return;
    }
    dialog_->setWindowTitle(QString::fromStdString(caption));
}

void GraphProgressDialog::SetPos(int position)
{
    if (dialog_)
        dialog_->SetPos(position);
}

void GraphProgressDialog::Close()
{
    if (dialog_) {
        dialog_->DestroyWindow();
        dialog_.reset();
    }
}
