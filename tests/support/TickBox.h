#pragma once

#include <QCheckBox>

// Ticks or clears a dialog's check box as the operator does, by a click, and only where it
// is not so already: the dialog's own handlers run as they do for a user. A box the dialog
// does not have is left alone.
template <typename Dialog>
void TickBox(const Dialog& dialog, int id, bool on)
{
    if (auto* box = dialog.template item<QCheckBox>(id); box != nullptr && box->isChecked() != on)
        box->click();
}
