#pragma once

#include <QIcon>

// The 16 × 16 pictures of the tool-bar buttons, drawn in code.
class ToolIcons {
public:
    // The main tool bar's picture by image index 0 to 22.
    static QIcon Main(int image);
    // The file reading panel's picture by command (faster, slower, cancel, pause, continue).
    static QIcon Reading(int id);
    // The calibration panel's picture by command (the three stages, start, stop, pause,
    // continue).
    static QIcon Calibration(int id);
};
