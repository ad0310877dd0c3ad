/*
 * Takes one measurement header through preview, text file and printing. The file is written before
 * the print dialog is asked for, so cancelling that dialog still leaves the saved report.
 */
#include "main/frame/pages/CReportCommand.h"

#include "main/frame/pages/CPrintProtocolDlg.h"
#include "main/frame/pages/CReportPrinter.h"
#include "main/frame/pages/CTestReport.h"
#include "main/frame/pages/IReportSources.h"
#include "main/frame/pages/PrintFailure.h"
#include "common/ui/DialogRunner.h"

CReportCommand::CReportCommand(IReportSources& sources, CReportPrinter& printer, const plat::StringTable& strings,
                               plat::IUserPrompt* prompt, PrintDialog printDialog)
    : sources_(sources), printer_(printer), strings_(strings), prompt_(prompt), printDialog_(std::move(printDialog))
{
}

int CReportCommand::PrintProtocol(const TAG_MEAS_HEADER& header, std::time_t now, QWidget* parent)
{
    const CTestReport::Fields fields = CTestReport::Read(header);
    CPrintProtocolDlg dialog(strings_, prompt_, parent);
    dialog.m_strText = CTestReport::Text(fields, sources_.ReportDefects(true), now);
    if (DialogRunner::run(dialog) != 1)
        return 0;
    // A folder that cannot take the file leaves the report unsaved; printing goes on.
    CTestReport::WriteTextFile(fields, dialog.m_strText);
    // An empty printDialog_ counts as a cancelled dialog.
    QPrinter* printer = printDialog_ ? printDialog_() : nullptr;
    if (!printer)
        return 0;
    const int pages = printer_.PrintJob(fields, now, *printer);
    // Zero pages means that painting could not begin on this printer.
    if (pages == 0)
        PrintFailure::Tell(*printer, strings_, prompt_);
    return pages;
}
