#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The desktop a measurement is first watched with: one page with the activity and the
// averaged amplitude of every channel against time, the maximum amplitudes against time, the
// hits counted on (whose total the view bar shows), the hits per channel and the oscilloscope
// of channel 1, side by side in the main window's work area. The windows are made by the program's own window factory in a main window off
// screen and saved as the program's own window blocks, so that the program shows them as
// soon as it opens the configuration.
class OperatorDesktop {
public:
    struct Place {
        int type;
        int left, top, right, bottom; // in the work area of the program's first window
    };

    static const std::vector<Place>& Layout();

    // Opens the configuration without hardware, makes and places the windows and saves the
    // configuration with their blocks. Needs a QApplication. False, with the reason in
    // *error, when the configuration cannot be read or saved or a window cannot be made.
    static bool WriteInto(const std::filesystem::path& config, std::string* error);
};
