#pragma once

#include <functional>

class DialogBase;
class QVBoxLayout;

// The face of the channel dialogs: the selected list on the left and the available list on
// the right (both with several items selectable), the four move buttons between them, and OK
// and Cancel one above the other at the dialog's right.
class ChannelListsLayout {
public:
    enum ControlIds : int {
        IDC_SELECTED = 1105,
        IDC_AVAILABLE = 1106,
        IDC_ADD = 1132,
        IDC_ADD_ALL = 1133,
        IDC_REMOVE = 1134,
        IDC_REMOVE_ALL = 1135,
    };

    // What the buttons do; a double click in a list moves as its single-move button does.
    struct Moves {
        std::function<void()> add, remove, addAll, removeAll;
    };

    // Lays the dialog out; the column under OK and Cancel is returned for further controls.
    static QVBoxLayout* Build(DialogBase& dialog, int selectedGroup, bool selectedSorted, int availableGroup,
                              const Moves& moves);
};
