#pragma once

class DialogBase;
class QBoxLayout;

// The OK (1) and Cancel (2) buttons at the foot of a dialog, routed through its OK and
// Cancel handling.
class DialogButtons {
public:
    static void AddOkCancel(DialogBase& dialog, QBoxLayout& layout);
};
