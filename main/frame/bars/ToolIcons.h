#pragma once

#include <QIcon>

// The 16 × 16 pictures of the tool-bar buttons, drawn in code.
class ToolIcons {
public:
    // The main tool bar's picture by image index 0 to 22.
    static QIcon Main(int image);
    // The file reading panel's picture by command (faster, slower, cancel, pause, continue).
    static QIcon Reading(int id);
};
