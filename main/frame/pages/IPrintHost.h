#pragma once

#include <string>
#include <vector>

class IPrintWindow;
class QPrinter;
class QWidget;

// What the print command needs of the frame: its windows in the MDI order (topmost first),
// shown or hidden, the channel count, and the printer for each job.
class IPrintHost {
public:
    virtual ~IPrintHost() = default;

    struct Printable {
        QWidget* widget = nullptr;
        IPrintWindow* window = nullptr;
        std::string title;
    };
    virtual std::vector<Printable> PrintableWindows() = 0;
    virtual int ChannelCount() = 0;
    // A channel as the print settings dialog's channel list names it.
    virtual std::string ChannelName(int channel) = 0;
    // How many jobs print the copies asked for: one a copy on a printer; into a file, one,
    // once the operator has named the file (0 when they cancel that).
    virtual int JobCount(int copies) = 0;
    // The printer a job prints on; null when there is none ("Printer error").
    virtual QPrinter* JobPrinter() = 0;
    virtual QWidget* DialogParent() = 0;
};
