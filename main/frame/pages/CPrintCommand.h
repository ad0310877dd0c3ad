#pragma once

#include "common/ui/CPrintSettings.h"

#include <string>
#include <vector>

class CGraphPrinter;
class CMsgMan;
class IPrintHost;
namespace plat {
class IUserPrompt;
class StringTable;
}

// The Print command: the print settings dialog chooses and orders the windows, then each
// copy is printed as a job of its own. The choices (header, footer, graphs per page and the
// titles chosen) last until the program ends.
class CPrintCommand {
public:
    CPrintCommand(IPrintHost& host, CGraphPrinter& printer, const plat::StringTable& strings,
                  plat::IUserPrompt* prompt);

    // The number of jobs printed.
    int OnPrint();

    std::string header;
    std::string footer;
    int graphsPerPage = 1;
    std::vector<std::string> chosenTitles;

private:
    IPrintHost& host_;
    CGraphPrinter& printer_;
    const plat::StringTable& strings_;
    plat::IUserPrompt* prompt_;
};
