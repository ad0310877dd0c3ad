/*
 * Runs one Print command: the remembered choices and the host's printable windows go into the
 * settings dialog, and the confirmed settings come back as widgets that are matched to their print
 * windows. CGraphPrinter then prints the same window list once for each job. The choices are
 * remembered as soon as the dialog is confirmed, even if nothing is printed afterwards.
 */
#include "main/frame/pages/CPrintCommand.h"

#include "main/frame/pages/CGraphPrinter.h"
#include "main/frame/pages/IPrintHost.h"
#include "main/frame/pages/PrintFailure.h"
#include "common/CMsgMan.h"
#include "common/ui/CPrintSetupDlg.h"
#include "common/ui/DialogRunner.h"

#include <algorithm>

namespace {
constexpr std::uint32_t kPrinterError = 20323;
}

CPrintCommand::CPrintCommand(IPrintHost& host, CGraphPrinter& printer, const plat::StringTable& strings,
                             plat::IUserPrompt* prompt)
    : host_(host), printer_(printer), strings_(strings), prompt_(prompt)
{
}

int CPrintCommand::OnPrint()
{
    const auto printable = host_.PrintableWindows();
    CPrintSettings settings;
    settings.header = header;
    settings.footer = footer;
    settings.graphsPerPage = graphsPerPage;
    settings.chosenNames = chosenTitles;
    for (const auto& window : printable) {
        settings.availableNames.push_back(window.title);
        settings.windows.push_back(window.widget);
    }
    // Each channel starts with its flag at 1. A negative channel count is raised to 0, as the cast
    // would otherwise turn it into a huge size.
    settings.channelFlags.assign(static_cast<std::size_t>(std::max(host_.ChannelCount(), 0)), 1);
    CPrintSetupDlg dialog(strings_, prompt_, host_.DialogParent(), CPrintSetupDlg::Program::Sorvik);
    dialog.channelName = [this](int channel) { return host_.ChannelName(channel); };
    dialog.SetSettings(settings);
    // Leaving the dialog in another way keeps the choices of the last confirmed one.
    if (DialogRunner::run(dialog) != 1)
        return 0;
    settings = dialog.GetSettings();
    header = settings.header;
    footer = settings.footer;
    graphsPerPage = settings.graphsPerPage;
    chosenTitles = settings.chosenNames;
    std::vector<IPrintWindow*> windows;
    for (QWidget* widget : settings.windows) {
        // The dialog knows only widgets, so each is looked up in the list taken before it opened.
        // A null or unknown widget becomes a null entry and keeps its place in the order, so the
        // printer has to accept nulls between windows.
        const auto it = std::find_if(printable.begin(), printable.end(),
                                     [widget](const IPrintHost::Printable& p) { return widget && p.widget == widget; });
        windows.push_back(it == printable.end() ? nullptr : it->window);
    }
    if (std::none_of(windows.begin(), windows.end(), [](IPrintWindow* w) { return w != nullptr; }))
        return 0;
    int jobs = 0;
    const int count = host_.JobCount(settings.copies);
    for (int copy = 0; copy < count; ++copy) {
        QPrinter* printer = host_.JobPrinter();
        if (!printer) {
            CMsgMan(strings_, prompt_).ErrMsg(kPrinterError);
            // The jobs already printed still count in the result.
            break;
        }
        // A job that cannot start is said, not dropped without a sign; the next would fail
        // the same way.
        if (printer_.PrintGraphs({graphsPerPage, header, footer}, windows, *printer) == 0) {
            PrintFailure::Tell(*printer, strings_, prompt_);
            break;
        }
        ++jobs;
    }
    return jobs;
}
