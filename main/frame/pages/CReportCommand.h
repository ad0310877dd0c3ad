#pragma once

#include "common/TagMeasHeader.h"

#include <ctime>
#include <functional>

class CReportPrinter;
class IReportSources;
class QPrinter;
class QWidget;
namespace plat {
class IUserPrompt;
class StringTable;
}

// The "Print protocol" command: the report's preview, then on "Print" its text file beside
// the data file and, after the print dialog, the printed pages.
class CReportCommand {
public:
    // The print dialog: the printer to print on, or null when it was cancelled.
    using PrintDialog = std::function<QPrinter*()>;

    CReportCommand(IReportSources& sources, CReportPrinter& printer, const plat::StringTable& strings,
                   plat::IUserPrompt* prompt, PrintDialog printDialog);

    // The number of pages printed (0 when closed or cancelled).
    int PrintProtocol(const TAG_MEAS_HEADER& header, std::time_t now, QWidget* parent = nullptr);

private:
    IReportSources& sources_;
    CReportPrinter& printer_;
    const plat::StringTable& strings_;
    plat::IUserPrompt* prompt_;
    PrintDialog printDialog_;
};
