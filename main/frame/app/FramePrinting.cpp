#include "main/frame/app/FramePrinting.h"

#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/pages/IPrintWindow.h"
#include "main/frame/services/SystemName.h"
#include "main/graphs/CMyWnd.h"
#include "main/graphs/IGraphDrawObjects.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ctime>

namespace {

// The picture window of the test object, which the test report prints under its text.
constexpr int kPictureWindowType = 33;
// The print font: the fourth of the shared drawing objects' fonts.
constexpr unsigned kPrintFontIndex = 3;
constexpr std::uint32_t kPdfFilter = 29006;
constexpr int kPdfResolution = 300;

// The font's height is in screen pixels; in points it keeps its size on paper.
QFont ToPrintFont(const GdiFont& font)
{
    QFont printFont(QString::fromStdString(font.faceName));
    if (font.height != 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
        printFont.setPointSizeF(std::abs(font.height) * 72.0 / dpi);
    }
    printFont.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
    printFont.setItalic(font.italic);
    printFont.setUnderline(font.underline);
    printFont.setStrikeOut(font.strikeOut);
    return printFont;
}

// A printer of the system's default; without any printer on the machine, a PDF file.
std::unique_ptr<QPrinter> MakePrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        printer->setOutputFormat(QPrinter::PdfFormat);
    return printer;
}

} // namespace

// A graph window as a printed sheet sees it.
class FramePrinting::PrintWindow final : public IPrintWindow {
public:
    explicit PrintWindow(CMyWnd& window) : m_window(window) {}

    CMyWnd& Window() const { return m_window; }
    std::string Title() const override { return m_window.TitleText(); }
    bool Draw(QPainter& painter, const QRect& rect, bool print) override { return m_window.Draw(painter, rect, print); }
    bool IsTableWindow() const override { return m_window.IsTableWindow(); }

private:
    CMyWnd& m_window;
};

FramePrinting::FramePrinting(CMainApp& app, CMainFrame& frame)
    : m_app(app), m_frame(frame), m_graphPrinter(*this, {}, QFont()),
      m_print(*this, m_graphPrinter, sorvikStrings(), &app.Prompt()), m_reportPrinter(*this, {}, QFont()),
      m_report(*this, m_reportPrinter, sorvikStrings(), &app.Prompt(), [this] { return ProtocolPrinter(); })
{
}

FramePrinting::~FramePrinting() = default;

void FramePrinting::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::Print, [this] { OnPrint(); });
    handlers.Set(main_cmd::PrinterSetup, [this] { OnPrinterSetup(); });
    handlers.Set(main_cmd::PrintProtocol, [this] { PrintProtocol(); });
}

int FramePrinting::OnPrint()
{
    RefreshSystem();
    const int jobs = m_print.OnPrint();
    m_adapters.clear();
    return jobs;
}

void FramePrinting::OnPrinterSetup()
{
    // Until a printer has once been confirmed, every setup starts from the system's default
    // printer, and a cancelled one leaves that.
    if (m_defaultPrinter)
        m_printer.reset();
    if (RunPrintDialog(Printer(), true))
        m_defaultPrinter = false;
    else if (m_defaultPrinter)
        m_printer.reset();
}

int FramePrinting::PrintProtocol()
{
    const TAG_MEAS_HEADER* header = reportedHeader ? reportedHeader() : &m_frame.MeasHeader();
    // A hot key may ask before anything was recorded or reviewed.
    if (header == nullptr)
        return 0;
    RefreshSystem();
    const int pages = m_report.PrintProtocol(*header, std::time(nullptr), &m_frame);
    m_protocolPrinter.reset();
    m_adapters.clear();
    return pages;
}

void FramePrinting::RefreshSystem()
{
    const std::string name = SystemName(m_app.Kernel().GetSystemType());
    const QFont font = ToPrintFont(m_frame.Environment().objects.Font(kPrintFontIndex));
    m_graphPrinter.SetSystem(name, font);
    m_reportPrinter.SetSystem(name, font);
}

QPrinter& FramePrinting::Printer()
{
    if (!m_printer)
        m_printer = MakePrinter();
    return *m_printer;
}

bool FramePrinting::RunPrintDialog(QPrinter& printer, bool setupOnly)
{
    if (printDialog)
        return printDialog(printer, setupOnly);
    QPrintDialog dialog(&printer, &m_frame);
    // A PDF file is one of the printers to choose, as on any desktop of this system.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, !setupOnly);
    return DialogRunner::run(dialog) == plat::IDOK;
}

QPrinter* FramePrinting::ProtocolPrinter()
{
    m_protocolPrinter = MakePrinter();
    return RunPrintDialog(*m_protocolPrinter, false) ? m_protocolPrinter.get() : nullptr;
}

FramePrinting::PrintWindow& FramePrinting::Adapter(CMyWnd& window)
{
    m_adapters.push_back(std::make_unique<PrintWindow>(window));
    return *m_adapters.back();
}

std::vector<IPrintHost::Printable> FramePrinting::PrintableWindows()
{
    // Every graph window, shown or hidden, the topmost first.
    m_adapters.clear();
    const std::vector<CMyWnd*>& graphs = m_frame.Windows();
    QList<QMdiSubWindow*> stack = m_frame.MdiArea().subWindowList(QMdiArea::StackingOrder);
    std::reverse(stack.begin(), stack.end());
    std::vector<Printable> printable;
    for (QMdiSubWindow* child : stack) {
        auto* window = qobject_cast<CMyWnd*>(child);
        if (window == nullptr || std::find(graphs.begin(), graphs.end(), window) == graphs.end())
            continue;
        printable.push_back({window, &Adapter(*window), window->TitleText()});
    }
    return printable;
}

int FramePrinting::ChannelCount()
{
    return static_cast<int>(m_app.Kernel().H_GetMaxChannel());
}

std::string FramePrinting::ChannelName(int channel)
{
    return m_app.Kernel().H_GetChanString(static_cast<std::uint32_t>(channel), 0, 1, -1);
}

int FramePrinting::JobCount(int copies)
{
    QPrinter& printer = Printer();
    if (jobDevice || printer.outputFormat() != QPrinter::PdfFormat)
        return copies;
    // A file holds one copy. It is named at every print, as the desktop's print dialog asks,
    // so that one print does not silently replace the last.
    const std::string proposed = printer.outputFileName().isEmpty()
                                     ? SystemName(m_app.Kernel().GetSystemType()) + "output.pdf"
                                     : printer.outputFileName().toStdString();
    std::filesystem::path file;
    if (m_app.PromptFileName(file, 0, sorvikStrings().get(kPdfFilter), "pdf", proposed, {}) != plat::IDOK)
        return 0;
    printer.setOutputFileName(QString::fromStdString(file.string()));
    // The windows go on the sheet as pictures: at a printer's full resolution each would take
    // megabytes of the file.
    printer.setResolution(kPdfResolution);
    return 1;
}

QPrinter* FramePrinting::JobPrinter()
{
    QPrinter& printer = Printer();
    if (jobDevice)
        return jobDevice(printer);
    // A printer the print system does not know has no settings to print with.
    return printer.isValid() ? &printer : nullptr;
}

QWidget* FramePrinting::DialogParent()
{
    return &m_frame;
}

bool FramePrinting::IsRMSOff()
{
    return m_app.Kernel().H_IsRMSOff() != 0;
}

int FramePrinting::MaxChannel()
{
    return ChannelCount();
}

bool FramePrinting::IsShowedChannel(int channel)
{
    return m_app.Kernel().H_IsShowedChannel(channel) != 0;
}

std::uint32_t FramePrinting::ChannelColor(int channel)
{
    return m_app.Kernel().H_GetChannelColor(static_cast<std::uint32_t>(channel));
}

std::string FramePrinting::ReportDefects(bool crlf)
{
    return defectSummary ? defectSummary(crlf) : std::string();
}

IPrintWindow* FramePrinting::PictureWindow(QSize& clientSize)
{
    CMyWnd* window = m_frame.FindWindowByType(kPictureWindowType);
    if (window == nullptr)
        return nullptr;
    const QWidget* client = window->widget();
    clientSize = client != nullptr ? client->size() : window->size();
    return &Adapter(*window);
}
