#include "common/ui/CPrintSetupDlg.h"
#include "common/ui/DialogRunner.h"
#include "wave/shell/CMainFrame.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/FramePrinter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSpinBox>

#include <cmath>
#include <fstream>
#include <optional>
#include <iterator>

#include <gtest/gtest.h>

#include "DataWindowsSupport.h"
#include "ShellFixture.h"
#include "SaveRendering.h"
#include "PdfFile.h"

namespace {

struct PdfPages {
    int count = 0;
    bool landscape = false;
};

// Pages of a PDF file as the writer lays them out: the page objects and their media box.
PdfPages ReadPdf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    PdfPages pages;
    pages.count = static_cast<int>(text.count(QRegularExpression("/Type\\s*/Page[^s]")));
    const QRegularExpressionMatch box =
        QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)").match(text);
    if (box.hasMatch())
        pages.landscape = box.captured(1).toDouble() > box.captured(2).toDouble();
    return pages;
}

// n data windows in the frame's MDI area, titled "Graph 1" …
void AddGraphs(CMainFrame& frame, int n)
{
    for (int i = 1; i <= n; ++i) {
        auto* label = new QLabel(QString("graph %1").arg(i));
        label->resize(200, 120);
        QMdiSubWindow* sub = frame.MdiArea()->addSubWindow(label);
        sub->setWindowTitle(QString("Graph %1").arg(i));
    }
}

// Answers the print setup dialog: every graph to print, the layout and copies given.
DialogRunner::Script PrintAll(int perPage, int copies)
{
    return [perPage, copies](QDialog& dialog) {
        auto& dlg = static_cast<CPrintSetupDlg&>(dialog);
        dlg.MoveAll(true);
        const int radio = perPage == 2   ? CPrintSetupDlg::IDC_TWO_PER_PAGE
                          : perPage == 4 ? CPrintSetupDlg::IDC_FOUR_PER_PAGE
                                         : CPrintSetupDlg::IDC_ONE_PER_PAGE;
        dlg.checkItem(radio, true);
        dlg.item<QSpinBox>(CPrintSetupDlg::IDC_COPIES)->setValue(copies);
        dlg.setItemText(CPrintSetupDlg::IDC_HEADER, "Vessel 7");
        return DialogRunner::pressOk(dialog);
    };
}

// The printer setup as the operator uses it on a machine without printers: printing to a
// PDF file, on the paper given (or the one the setup had).
DialogRunner::Script PrintToFile(const std::filesystem::path& file, std::optional<QPageSize::PageSizeId> paper = {})
{
    return [file, paper](QDialog& dialog) {
        auto& setup = static_cast<QPrintDialog&>(dialog);
        EXPECT_TRUE(setup.testOption(QAbstractPrintDialog::PrintToFile)) << "printing to a file is offered";
        EXPECT_FALSE(setup.testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_FALSE(setup.testOption(QAbstractPrintDialog::PrintPageRange));
        // The setup confirms a choice; it prints nothing.
        auto* buttons = setup.findChild<QDialogButtonBox*>();
        EXPECT_TRUE(buttons && buttons->button(QDialogButtonBox::Ok) &&
                    buttons->button(QDialogButtonBox::Ok)->text() == "OK");
        // The dialog's own choice, which it hands to the printer on OK; shown, the dialog
        // fills its list of destinations.
        setup.show();
        auto* printers = setup.findChild<QComboBox*>("printers");
        auto* name = setup.findChild<QLineEdit*>("filename");
        EXPECT_NE(printers, nullptr);
        EXPECT_NE(name, nullptr);
        if (!printers || !name)
            return DialogRunner::pressCancel(dialog);
        const int pdf = printers->findText(QPrintDialog::tr("Print to File (PDF)"));
        EXPECT_GE(pdf, 0);
        printers->setCurrentIndex(pdf);
        name->setText(QString::fromStdString(file.string()));
        if (paper)
            setup.printer()->setPageSize(QPageSize(*paper));
        return DialogRunner::pressOk(dialog);
    };
}

void SetUpPrintToFile(CMainFrame& frame, const std::filesystem::path& file,
                      std::optional<QPageSize::PageSizeId> paper = {})
{
    DialogRunner::ScopedScript script("QPrintDialog", PrintToFile(file, paper));
    frame.OnCommand(FrameCommands::PrinterSetup);
}

TEST(PrintingTest, PagesOrientationAndJobsByLayout)
{
    struct Case {
        int graphs, perPage, copies;
        int pages;        // per job
        bool landscape;
    };
    const Case cases[] = {
        {5, 2, 1, 3, false},  // graphs 1-2, 3-4, 5; two per page print in portrait
        {4, 4, 1, 1, true},
        {1, 1, 2, 1, true},   // each copy is a job of its own
    };
    for (const Case& c : cases) {
        ShellFixture f;
        AddGraphs(*f.frame, c.graphs);
        SetUpPrintToFile(*f.frame, f.dir / "job.pdf");
        DialogRunner::ScopedScript script("CPrintSetupDlg", PrintAll(c.perPage, c.copies));
        f.frame->OnCommand(FrameCommands::Print);
        EXPECT_EQ(f.frame->PrintJobs(), c.copies) << c.graphs << " at " << c.perPage;
        // Each copy printed to a file has a file of its own: job.pdf, job-2.pdf …
        for (int job = 1; job <= c.copies; ++job) {
            const PdfPages pages = ReadPdf(f.dir / (job == 1 ? "job.pdf" : "job-" + std::to_string(job) + ".pdf"));
            EXPECT_EQ(pages.count, c.pages) << c.graphs << " at " << c.perPage;
            EXPECT_EQ(pages.landscape, c.landscape) << c.graphs << " at " << c.perPage;
        }
        EXPECT_FALSE(std::filesystem::exists(f.dir / ("job-" + std::to_string(c.copies + 1) + ".pdf")));
        EXPECT_EQ(f.prompt.count(), 0u);
        EXPECT_EQ(f.frame->LastPrintSettings().chosenNames.size(), static_cast<std::size_t>(c.graphs));
        EXPECT_EQ(f.frame->LastPrintSettings().header, "Vessel 7");
    }
}

TEST(PrintingTest, TheThreeWindowsOfAFilePrintOnePerPage)
{
    data_windows::Windows w;
    w.Open(data_windows::Tone(2000, 100, 2000, 8000));
    SetUpPrintToFile(*w.frame, w.dir / "graphs.pdf");
    {
        DialogRunner::ScopedScript script("CPrintSetupDlg", PrintAll(1, 1));
        w.frame->OnCommand(FrameCommands::Print);
    }
    EXPECT_EQ(w.frame->PrintJobs(), 1);
    EXPECT_EQ(w.frame->LastPrintSettings().chosenNames,
              (std::vector<std::string>{w.osc->CaptionText(), w.spectrum->CaptionText(), w.map->CaptionText()}));
    const PdfPages pages = ReadPdf(w.dir / "graphs.pdf");
    EXPECT_EQ(pages.count, 3);
    EXPECT_TRUE(pages.landscape);
    // Each page carries its graph as one picture, small enough for any printer.
    std::ifstream in(w.dir / "graphs.pdf", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).count(QRegularExpression("/Subtype\\s*/Image")), 3);
    EXPECT_LT(bytes.size(), 8u << 20);
}

TEST(PrintingTest, NothingChosenPrintsNothingAndCancelKeepsTheSettings)
{
    ShellFixture f;
    AddGraphs(*f.frame, 2);
    SetUpPrintToFile(*f.frame, f.dir / "job.pdf");
    {
        DialogRunner::ScopedScript script("CPrintSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        f.frame->OnPrint();
    }
    EXPECT_EQ(f.frame->PrintJobs(), 0);
    EXPECT_FALSE(std::filesystem::exists(f.dir / "job.pdf"));
    EXPECT_EQ(f.prompt.count(), 0u);
}

TEST(PrintingTest, APrintThatCannotStartSaysSoAndPrintsNothing)
{
    ShellFixture f;
    AddGraphs(*f.frame, 2);
    // Printing into a folder that went away after the setup: the job cannot start.
    std::filesystem::create_directory(f.dir / "stick");
    SetUpPrintToFile(*f.frame, f.dir / "stick" / "job.pdf");
    std::filesystem::remove_all(f.dir / "stick");
    {
        DialogRunner::ScopedScript script("CPrintSetupDlg", PrintAll(1, 2));
        f.frame->OnCommand(FrameCommands::Print);
    }
    EXPECT_EQ(f.frame->PrintJobs(), 0);
    ASSERT_EQ(f.prompt.count(), 1u) << "one message, not one per copy";
    EXPECT_EQ(f.prompt.questions()[0].text, "Print error");
    EXPECT_FALSE(std::filesystem::exists(f.dir / "stick"));
    // The same frame then prints once the file can be written.
    SetUpPrintToFile(*f.frame, f.dir / "job.pdf");
    {
        DialogRunner::ScopedScript script("CPrintSetupDlg", PrintAll(1, 1));
        f.frame->OnCommand(FrameCommands::Print);
    }
    EXPECT_EQ(f.frame->PrintJobs(), 1);
    EXPECT_EQ(ReadPdf(f.dir / "job.pdf").count, 2);
}

// On a machine without printers the first print, before any printer setup, writes a PDF
// file whose name it asks, as printing to a file does after the setup.
TEST(PrintingTest, WithoutAPrinterTheFirstPrintAsksForAPdfFile)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers: the default device is one of them";
    ShellFixture f;
    AddGraphs(*f.frame, 2);
    f.names.push_back(f.dir / "first.pdf");
    {
        DialogRunner::ScopedScript script("CPrintSetupDlg", PrintAll(1, 1));
        f.frame->OnCommand(FrameCommands::Print);
    }
    EXPECT_EQ(f.prompt.count(), 0u) << (f.prompt.count() ? f.prompt.questions()[0].text : "");
    EXPECT_EQ(f.frame->PrintJobs(), 1);
    EXPECT_TRUE(f.names.empty()) << "the name was asked";
    EXPECT_EQ(ReadPdf(f.dir / "first.pdf").count, 2);
    // The next print asks again rather than write over the first file.
    f.names.push_back(f.dir / "second.pdf");
    {
        DialogRunner::ScopedScript script("CPrintSetupDlg", PrintAll(2, 1));
        f.frame->OnCommand(FrameCommands::Print);
    }
    EXPECT_EQ(f.frame->PrintJobs(), 2);
    EXPECT_EQ(ReadPdf(f.dir / "second.pdf").count, 1);
    EXPECT_EQ(ReadPdf(f.dir / "first.pdf").count, 2);
    // Cancelling the name prints nothing and says nothing.
    {
        DialogRunner::ScopedScript script("CPrintSetupDlg", PrintAll(1, 1));
        f.frame->OnCommand(FrameCommands::Print);
    }
    EXPECT_EQ(f.frame->PrintJobs(), 2);
    EXPECT_EQ(f.prompt.count(), 0u);
}

TEST(PrintingTest, FourGraphsFillTheirQuarters)
{
    TempDir dir;
    // The printer itself, writing PDF, as a user's print to file does.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / "q.pdf").string()));
    CPrintSettings settings;
    settings.graphsPerPage = 4;
    std::vector<QLabel> windows(4);
    for (QLabel& w : windows)
        settings.windows.push_back(&w);
    std::vector<QRect> targets;
    ASSERT_TRUE(FramePrinter::PrintPages(printer, settings, "T",
                                         [&](QWidget*, QPainter&, const QRect& r) { targets.push_back(r); }));
    ASSERT_EQ(targets.size(), 4u);
    const QRect page(0, 0, printer.width(), printer.height());
    EXPECT_GT(page.width(), page.height()) << "four per page print in landscape";
    const QPoint middle = targets[0].bottomRight();
    // Upper left, upper right, lower left, lower right, meeting at one point; none reaches
    // into another's quarter.
    EXPECT_LT(targets[0].center().x(), middle.x());
    EXPECT_LT(targets[0].center().y(), middle.y());
    EXPECT_GT(targets[1].center().x(), middle.x());
    EXPECT_LT(targets[1].center().y(), middle.y());
    EXPECT_LT(targets[2].center().x(), middle.x());
    EXPECT_GT(targets[2].center().y(), middle.y());
    EXPECT_GT(targets[3].center().x(), middle.x());
    EXPECT_GT(targets[3].center().y(), middle.y());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(page.contains(targets[i])) << i;
        for (std::size_t j = i + 1; j < 4; ++j)
            EXPECT_FALSE(targets[i].intersects(targets[j])) << i << " and " << j;
    }
    EXPECT_EQ(targets[1].left(), targets[0].right() + 1);
    EXPECT_EQ(targets[2].top(), targets[0].bottom() + 1);
    EXPECT_EQ(ReadPdf(dir / "q.pdf").count, 1);
}

TEST(PrintSetupDlgTest, ChosenNamesThatStillExistAreOfferedAsChosen)
{
    CPrintSetupDlg dlg(kembraStrings());
    QLabel a, b, c;
    CPrintSettings s;
    s.graphsPerPage = 2;
    s.availableNames = {"OSC-1", "Spectrum-1", "Map-1"};
    s.windows = {&a, &b, &c};
    s.chosenNames = {"Map-1", "Gone"};
    dlg.SetSettings(s);
    ASSERT_TRUE(dlg.initDialog());
    EXPECT_EQ(dlg.windowTitle(), "Print setup dailog");
    EXPECT_EQ(dlg.item<QGroupBox>(1163)->title(), "Number of graphs per page");
    EXPECT_EQ(dlg.availableList()->count(), 2);
    ASSERT_EQ(dlg.toPrintList()->count(), 1);
    EXPECT_EQ(dlg.toPrintList()->item(0)->text(), "Map-1");
    EXPECT_TRUE(dlg.isItemChecked(CPrintSetupDlg::IDC_TWO_PER_PAGE));
    EXPECT_TRUE(dlg.item(CPrintSetupDlg::IDC_PAUSE)->isHidden());
    EXPECT_TRUE(dlg.item(CPrintSetupDlg::IDC_SETUP_LINE)->isHidden());
    EXPECT_FALSE(dlg.item(CPrintSetupDlg::IDC_SETUP_LINE)->isEnabled());
    EXPECT_FALSE(dlg.item(CPrintSetupDlg::IDC_COLLATE)->isHidden());
    dlg.availableList()->item(0)->setSelected(true);  // "OSC-1"
    dlg.MoveSelected(true);
    dlg.show();
    dlg.grab().save(RenderPath("kembra-printsetup.png"));
    EXPECT_EQ(DialogRunner::pressOk(dlg), plat::IDOK);
    const CPrintSettings out = dlg.GetSettings();
    EXPECT_EQ(out.chosenNames, (std::vector<std::string>{"Map-1", "OSC-1"}));
    EXPECT_EQ(out.windows, (std::vector<QWidget*>{&c, &a, nullptr}));
}

} // namespace

namespace {

// The paper of a printed file, in points, the shorter side first.
QSizeF PdfPaper(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const QRegularExpressionMatch box = QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)")
                                            .match(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
    if (!box.hasMatch())
        return {};
    const double a = box.captured(1).toDouble();
    const double b = box.captured(2).toDouble();
    return {std::min(a, b), std::max(a, b)};
}

// The printer setup as the operator leaves it: a paper chosen (or none) and Cancel.
DialogRunner::Script CancelledSetup(std::optional<QPageSize::PageSizeId> paper, int* shown)
{
    return [paper, shown](QDialog& dialog) {
        ++*shown;
        if (paper)
            static_cast<QPrintDialog&>(dialog).printer()->setPageSize(QPageSize(*paper));
        return DialogRunner::pressCancel(dialog);
    };
}

TEST(PrintingTest, PrinterSetupChoosesThePaperOnceConfirmedAndStartsFromTheDefaultsUntilThen)
{
    ShellFixture f;
    AddGraphs(*f.frame, 1);
    const QSizeF defaults = QPageSize(QPrinter(QPrinter::HighResolution).pageLayout().pageSize()).size(QPageSize::Point);
    const QSizeF a3 = QPageSize(QPageSize::A3).size(QPageSize::Point);
    const QSizeF a5 = QPageSize(QPageSize::A5).size(QPageSize::Point);
    ASSERT_NE(defaults, a3);
    ASSERT_NE(defaults, a5);
    // Each print goes to a file of its own, set up before it unless the setup is kept.
    int files = 0;
    const auto file = [&] { return f.dir / ("job" + std::to_string(files) + ".pdf"); };
    const auto printedPaper = [&] {
        DialogRunner::ScopedScript script("CPrintSetupDlg", PrintAll(1, 1));
        const int before = f.frame->PrintJobs();
        f.frame->OnCommand(FrameCommands::Print);
        EXPECT_EQ(f.frame->PrintJobs(), before + 1);
        return PdfPaper(file());
    };
    const auto setUp = [&](std::optional<QPageSize::PageSizeId> paper) {
        ++files;
        SetUpPrintToFile(*f.frame, file(), paper);
    };
    const auto near = [](QSizeF a, QSizeF b) {
        return std::abs(a.width() - b.width()) < 1.0 && std::abs(a.height() - b.height()) < 1.0;
    };
    int shown = 0;
    ASSERT_TRUE(f.frame->IsCommandEnabled(FrameCommands::PrinterSetup));
    {
        // Cancelled before any confirmed setup: the paper chosen in it is dropped.
        DialogRunner::ScopedScript script("QPrintDialog", CancelledSetup(QPageSize::A5, &shown));
        f.frame->OnCommand(FrameCommands::PrinterSetup);
    }
    EXPECT_EQ(shown, 1);
    setUp(std::nullopt);
    EXPECT_TRUE(near(printedPaper(), defaults)) << PdfPaper(file()).width();
    setUp(QPageSize::A3);
    EXPECT_TRUE(near(printedPaper(), a3)) << PdfPaper(file()).width();
    {
        // Once confirmed, a cancelled setup changes nothing.
        DialogRunner::ScopedScript script("QPrintDialog", CancelledSetup(std::nullopt, &shown));
        f.frame->OnCommand(FrameCommands::PrinterSetup);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(near(printedPaper(), a3));
}

} // namespace

namespace {

// The straight lines of a printed sheet: rows (and columns) whose longest dark stretch runs
// across most of the sheet, each group of neighbouring ones counted once, at its centre.
struct Rules {
    std::vector<int> rows;
    std::vector<int> columns;
};

// n empty windows in the frame's MDI area: graphs that draw nothing of their own.
void AddBlankGraphs(CMainFrame& frame, int n)
{
    for (int i = 1; i <= n; ++i) {
        auto* blank = new QWidget;
        blank->resize(200, 120);
        QMdiSubWindow* sub = frame.MdiArea()->addSubWindow(blank);
        sub->setWindowTitle(QString("Blank %1").arg(i));
    }
}

Rules FindRules(const QImage& picture)
{
    const QImage sheet = picture.convertToFormat(QImage::Format_Grayscale8);
    const auto dark = [&](int x, int y) { return qGray(sheet.pixel(x, y)) < 170; };
    const auto centres = [](const std::vector<int>& lines) {
        std::vector<int> found;
        for (std::size_t i = 0; i < lines.size();) {
            std::size_t j = i;
            while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
                ++j;
            found.push_back((lines[i] + lines[j]) / 2);
            i = j + 1;
        }
        return found;
    };
    std::vector<int> rows, columns;
    for (int y = 0; y < sheet.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < sheet.width(); ++x) {
            run = dark(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= sheet.width() * 3 / 4)
            rows.push_back(y);
    }
    for (int x = 0; x < sheet.width(); ++x) {
        int run = 0, longest = 0;
        for (int y = 0; y < sheet.height(); ++y) {
            run = dark(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= sheet.height() * 3 / 4)
            columns.push_back(x);
    }
    return {centres(rows), centres(columns)};
}

// The first sheet printed by the Print command, as it comes out of the printer: the graph
// area has its border, and with two or four graphs a page its middle lines divide it where
// the graphs meet, over whatever the graphs draw.
TEST(PrintingTest, ThePrintedSheetFramesTheGraphAreaAndDividesItAtItsMiddle)
{
    struct Case {
        const char* name;
        bool dataWindows; // the three windows of a file, else blank windows
        int perPage;
    };
    const Case cases[] = {
        {"one-per-page", false, 1}, {"two-per-page", false, 2}, {"four-per-page", false, 4}, {"file-four", true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data_windows::Windows w;
        if (c.dataWindows)
            w.Open(data_windows::Tone(2000, 100, 2000, 8000));
        else
            AddBlankGraphs(*w.frame, 4);
        const auto file = w.dir / (std::string(c.name) + ".pdf");
        SetUpPrintToFile(*w.frame, file);
        {
            DialogRunner::ScopedScript script("CPrintSetupDlg", PrintAll(c.perPage, 1));
            w.frame->OnCommand(FrameCommands::Print);
        }
        ASSERT_EQ(w.frame->PrintJobs(), 1);
        const QImage sheet = PdfSheetPicture(file, 1, 100);
        ASSERT_FALSE(sheet.isNull()) << "the printed file cannot be drawn";
        sheet.save(RenderPath(QString("kembra-printed-%1.png").arg(c.name)));
        const Rules rules = FindRules(sheet);
        // Top and bottom, and the middle between them with two or four graphs a page.
        ASSERT_EQ(rules.rows.size(), c.perPage == 1 ? 2u : 3u);
        // Left and right, and the middle with four.
        ASSERT_EQ(rules.columns.size(), c.perPage == 4 ? 3u : 2u);
        if (c.perPage != 1)
            EXPECT_NEAR(rules.rows[1], (rules.rows[0] + rules.rows[2]) / 2, 2);
        if (c.perPage == 4)
            EXPECT_NEAR(rules.columns[1], (rules.columns[0] + rules.columns[2]) / 2, 2);
        // The border lies inside the sheet's margins, around the graphs.
        EXPECT_GT(rules.columns.front(), 0);
        EXPECT_LT(rules.columns.back(), sheet.width() - 1);
        EXPECT_GT(rules.rows.front(), 0);
        EXPECT_LT(rules.rows.back(), sheet.height() - 1);
    }
}

} // namespace
