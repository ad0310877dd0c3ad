#pragma once

#include "main/frame/pages/CGraphPrinter.h"
#include "main/frame/pages/CPrintCommand.h"
#include "main/frame/pages/CReportCommand.h"
#include "main/frame/pages/CReportPrinter.h"
#include "main/frame/pages/IPrintHost.h"
#include "main/frame/pages/IPrintLegend.h"
#include "main/frame/pages/IReportSources.h"

#include <functional>
#include <memory>
#include <vector>

class CMainApp;
class CMainFrame;
class CMyWnd;
class CommandHandlers;
class QPrinter;

// The frame's side of printing: the frame's printer and its setup, printing the graph windows
// through the print settings dialog, and the test report of the measurement. The print
// choices (header, footer, graphs per page, the windows last chosen) and the printer chosen
// last until the program ends.
class FramePrinting final : private IPrintHost, private IPrintLegend, private IReportSources {
public:
    // The desktop's print dialog on a printer: setupOnly for Printer setup, otherwise the
    // dialog before the test report is printed. True when the operator confirmed it. Unset:
    // the desktop's dialog; tests answer it with PDF files of their own.
    using PrintDialog = std::function<bool(QPrinter& printer, bool setupOnly)>;
    // The device one job of the Print command goes to, given the frame's printer. Unset: the
    // frame's printer itself.
    using JobDevice = std::function<QPrinter*(QPrinter& printer)>;

    FramePrinting(CMainApp& app, CMainFrame& frame);
    ~FramePrinting() override;

    void RegisterCommands(CommandHandlers& handlers);
    // The number of print jobs started.
    int OnPrint();
    void OnPrinterSetup();
    // The number of report pages printed.
    int PrintProtocol();

    PrintDialog printDialog;
    JobDevice jobDevice;
    // The location manager's summary of the leaks and defective areas its groups found, with
    // CR LF or LF line ends. Unset: a frame without location, whose report has no results.
    std::function<std::string(bool crlf)> defectSummary;
    // The header of the measurement the test report describes, null when there is none to
    // describe. Unset: the frame's header.
    std::function<const TAG_MEAS_HEADER*()> reportedHeader;

private:
    // IPrintHost
    std::vector<Printable> PrintableWindows() override;
    int ChannelCount() override;
    std::string ChannelName(int channel) override;
    int JobCount(int copies) override;
    QPrinter* JobPrinter() override;
    QWidget* DialogParent() override;

    // IPrintLegend
    bool IsRMSOff() override;
    int MaxChannel() override;
    bool IsShowedChannel(int channel) override;
    std::uint32_t ChannelColor(int channel) override;

    // IReportSources
    std::string ReportDefects(bool crlf) override;
    IPrintWindow* PictureWindow(QSize& clientSize) override;

    class PrintWindow;

    // The printer of the frame, made when first needed: asking the print system for its
    // printers takes time.
    QPrinter& Printer();
    bool RunPrintDialog(QPrinter& printer, bool setupOnly);
    QPrinter* ProtocolPrinter();
    // The system's name and the print font as they are now.
    void RefreshSystem();
    PrintWindow& Adapter(CMyWnd& window);

    CMainApp& m_app;
    CMainFrame& m_frame;
    CGraphPrinter m_graphPrinter;
    CPrintCommand m_print;
    CReportPrinter m_reportPrinter;
    CReportCommand m_report;
    std::unique_ptr<QPrinter> m_printer;
    // Set until the operator confirms a printer in Printer setup: until then every setup
    // starts from the system's default printer.
    bool m_defaultPrinter = true;
    std::unique_ptr<QPrinter> m_protocolPrinter;
    std::vector<std::unique_ptr<PrintWindow>> m_adapters;
};
