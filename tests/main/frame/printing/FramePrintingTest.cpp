// Printing and the test report as the operator reaches them in the running program: Printer
// setup and Print from the main window's menu, Print protocol from a hot key (its menu item
// stays disabled), the dialogs answered by scripts and the printer dialogs by PDF files in a
// temporary folder.
#include "ActivateWindow.h"
#include "PdfFile.h"
#include "TempDir.h"
#include "Utf16Text.h"
#include "common/CfgText.h"
#include "common/ui/CPrintSetupDlg.h"
#include "common/ui/DialogRunner.h"
#include "main/frame/alarms/CFrameAlarms.h"
#include "main/frame/alarms/TagHotKey.h"
#include "main/frame/app/FrameAlarms.h"
#include "main/frame/app/FramePrinting.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/pages/CPrintProtocolDlg.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CMyWnd.h"
#include "main/post/criteria/CStatCriterionDlg.h"
#include "main/frame/app/FrameCriteria.h"
#include "main/frame/app/FrameDiagramWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/graphs/CLocDynWnd.h"
#include "tests/main/frame/MainFrameRun.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "SaveRendering.h"

#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kHotKeysBlock = 31;

void Render(QDialog& dialog, const QString& file)
{
    dialog.adjustSize();
    QImage image(dialog.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    dialog.render(&image);
    image.save(file);
}

constexpr int kPaperDpi = 300;

// Device pixels of the printed sheet in points.
double Points(double devicePixels)
{
    return devicePixels * 72.0 / kPaperDpi;
}

// The dark ink of a printed window's X axis at one end of the axis: the axis line is the
// lowest row dark over more than half the width; below it, in the last (or first) sixteenth of
// its length, clear of the end's own tick stroke, lie the end's label and nothing else. The
// height of that ink in the window's own pixels, 0 when there is none.
int EndLabelHeight(const QImage& window, bool right)
{
    const QImage gray = window.convertToFormat(QImage::Format_Grayscale8);
    const auto dark = [&gray](int x, int y) { return gray.constScanLine(y)[x] < 128; };
    int lineRow = -1, lineLeft = 0, lineRight = 0;
    for (int y = gray.height() - 1; y >= 0 && lineRow < 0; --y)
        for (int x = 0, run = 0; x < gray.width(); ++x) {
            run = dark(x, y) ? run + 1 : 0;
            if (run > gray.width() / 2 && run > lineRight - lineLeft)
                lineRow = y, lineLeft = x - run + 1, lineRight = x;
        }
    if (lineRow < 0)
        return 0;
    const int reach = (lineRight - lineLeft) / 16;
    const int from = right ? lineRight - reach : lineLeft + 3;
    const int to = right ? lineRight - 3 : lineLeft + reach;
    int first = -1, last = -1;
    for (int y = lineRow + 2; y < gray.height(); ++y)
        for (int x = from; x <= to; ++x)
            if (dark(x, y)) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

class FramePrintingTest : public ::testing::Test {
protected:
    using Session = std::function<void(CMainFrame&, CMainMenu&, FramePrinting&, MainFrameHost&)>;

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server";
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.path().string()));
    }

    void WriteConfiguration(const std::map<std::uint32_t, std::vector<std::uint8_t>>& blocks = {})
    {
        main_frame_run::WriteConfiguration(home / "sorvik.cfg", blocks);
    }

    // Runs the program with the operator's main frame; the session runs once the frame shows.
    void RunProgram(const Session& session)
    {
        CMainApp::Options options;
        options.commandLine = "/p";
        options.currentFolder = home.path();
        options.chooser = &chooser;
        main_frame_run::Run(std::move(options), prompt, [&](CMainApp&, CMainFrame& frame, MainFrameHost& host) {
            ASSERT_NE(host.Printing(), nullptr);
            auto* menu = frame.findChild<CMainMenu*>();
            ASSERT_NE(menu, nullptr);
            session(frame, *menu, *host.Printing(), host);
        });
    }

    static void Trigger(CMainMenu& menu, int id) { main_frame_run::Trigger(menu, id); }

    // Opens graph windows of the types; their titles.
    static std::vector<std::string> OpenWindows(CMainFrame& frame, std::initializer_list<int> types)
    {
        std::vector<std::string> titles;
        for (int type : types) {
            frame.ToggleGraphWindow(type, 1);
            if (CMyWnd* window = frame.FindWindowByType(type))
                titles.push_back(window->TitleText());
        }
        return titles;
    }

    // Moves the windows with these titles to "Graphs to print".
    static void Choose(CPrintSetupDlg& dialog, const std::vector<std::string>& titles)
    {
        QListWidget* available = dialog.availableList();
        for (int row = 0; row < available->count(); ++row) {
            const std::string text = available->item(row)->text().toStdString();
            available->item(row)->setSelected(std::find(titles.begin(), titles.end(), text) != titles.end());
        }
        dialog.MoveSelected(true);
    }

    // The configuration's hot keys: F9 prints the test report, whose menu item stays disabled.
    static std::map<std::uint32_t, std::vector<std::uint8_t>> ProtocolHotKey()
    {
        const TAG_HOTKEY key{0x78, 0, main_cmd::PrintProtocol};
        std::vector<std::uint8_t> block(sizeof key);
        std::memcpy(block.data(), &key, sizeof key);
        return {{kHotKeysBlock, block}};
    }

    // The desktop's print dialog as the operator answers it on a machine without a printer: a
    // PDF file is the one printer offered, and the file's name is typed in. Shown, as the
    // program's own run shows it: the dialog fills its choices then.
    static int ChoosePdfFile(QDialog& dialog, const fs::path& file, const QString& rendering)
    {
        dialog.show();
        auto* printers = dialog.findChild<QComboBox*>("printers");
        auto* name = dialog.findChild<QLineEdit*>("filename");
        if (printers == nullptr || name == nullptr) {
            ADD_FAILURE() << "no printer choice or file name";
            return DialogRunner::pressCancel(dialog);
        }
        EXPECT_EQ(printers->count(), 1);
        EXPECT_EQ(printers->currentText(), "Print to File (PDF)");
        name->setText(QString::fromStdString(file.string()));
        Render(dialog, RenderPath(rendering));
        return DialogRunner::pressOk(dialog);
    }

    static void PressProtocolKey(CMainFrame& frame, MainFrameHost& host)
    {
        ASSERT_TRUE(ActivateForTest(frame));
        ASSERT_NE(host.Alarms(), nullptr);
        host.Alarms()->Alarms().OnActivateApp(true);
        QTest::keyClick(&frame, Qt::Key_F9);
    }

    TempDir home;
    plat::ScriptedPrompt prompt{plat::IDNO};
    ScriptedFileChooser chooser;
};

TEST_F(FramePrintingTest, PrinterSetupThenPrintPutsFiveWindowsAtFourPerPageOnTwoLandscapeSheets)
{
    WriteConfiguration();
    RunProgram([&](CMainFrame& frame, CMainMenu& menu, FramePrinting& printing, MainFrameHost&) {
        const std::vector<std::string> titles = OpenWindows(frame, {4, 5, 6, 8, 10});
        ASSERT_EQ(titles.size(), 5u);
        std::vector<bool> dialogs;
        printing.printDialog = [&](QPrinter& printer, bool setupOnly) {
            dialogs.push_back(setupOnly);
            ToPdf(printer, home / "sheets.pdf");
            return true;
        };
        Trigger(menu, main_cmd::PrinterSetup);
        ASSERT_EQ(dialogs, std::vector<bool>{true});

        int shown = 0;
        DialogRunner::ScopedScript script("CPrintSetupDlg", [&](QDialog& d) {
            ++shown;
            auto& setup = static_cast<CPrintSetupDlg&>(d);
            EXPECT_EQ(setup.windowTitle(), "Print setup dailog");
            EXPECT_EQ(setup.itemText(28055), "Graphs to print");
            EXPECT_GE(setup.availableList()->count(), 5);
            Choose(setup, titles);
            setup.item<QRadioButton>(CPrintSetupDlg::IDC_FOUR_PER_PAGE)->setChecked(true);
            setup.setItemText(CPrintSetupDlg::IDC_HEADER, "Vessel 7");
            Render(d, RenderPath("r24p-printsetup.png"));
            return DialogRunner::pressOk(d);
        });
        // The printer set up writes a file: the operator confirms its name.
        chooser.answers = {home / "sheets.pdf"};
        Trigger(menu, main_cmd::Print);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(dialogs.size(), 1u) << "Print asks for no printer";
        EXPECT_EQ(PdfPages(home / "sheets.pdf"), 2);
        EXPECT_TRUE(PdfLandscape(home / "sheets.pdf"));
    });
}

TEST_F(FramePrintingTest, ThreeCopiesStartThreeJobsAndTheChoicesAreOfferedAgain)
{
    WriteConfiguration();
    RunProgram([&](CMainFrame& frame, CMainMenu& menu, FramePrinting& printing, MainFrameHost&) {
        const std::vector<std::string> titles = OpenWindows(frame, {4, 6});
        ASSERT_EQ(titles.size(), 2u);
        std::vector<std::unique_ptr<QPrinter>> jobs;
        printing.jobDevice = [&](QPrinter& chosen) {
            jobs.push_back(std::make_unique<QPrinter>(QPrinter::HighResolution));
            jobs.back()->setPageLayout(chosen.pageLayout());
            ToPdf(*jobs.back(), home / ("copy" + std::to_string(jobs.size()) + ".pdf"));
            return jobs.back().get();
        };
        {
            DialogRunner::ScopedScript script("CPrintSetupDlg", [&](QDialog& d) {
                auto& setup = static_cast<CPrintSetupDlg&>(d);
                Choose(setup, titles);
                setup.item<QRadioButton>(CPrintSetupDlg::IDC_TWO_PER_PAGE)->setChecked(true);
                setup.item<QSpinBox>(CPrintSetupDlg::IDC_COPIES)->setValue(3);
                setup.setItemText(CPrintSetupDlg::IDC_FOOTER, "Hydro test");
                return DialogRunner::pressOk(d);
            });
            Trigger(menu, main_cmd::Print);
        }
        ASSERT_EQ(jobs.size(), 3u);
        for (int copy = 1; copy <= 3; ++copy) {
            const fs::path file = home / ("copy" + std::to_string(copy) + ".pdf");
            EXPECT_EQ(PdfPages(file), 1) << copy;
            EXPECT_FALSE(PdfLandscape(file)) << "two a sheet print portrait";
        }

        // The next Print starts from the choices of the last one; Cancel prints nothing.
        DialogRunner::ScopedScript again("CPrintSetupDlg", [&](QDialog& d) {
            auto& setup = static_cast<CPrintSetupDlg&>(d);
            EXPECT_EQ(setup.itemText(CPrintSetupDlg::IDC_FOOTER), "Hydro test");
            EXPECT_TRUE(setup.isItemChecked(CPrintSetupDlg::IDC_TWO_PER_PAGE));
            EXPECT_EQ(setup.toPrintList()->count(), 2);
            EXPECT_EQ(setup.item<QSpinBox>(CPrintSetupDlg::IDC_COPIES)->value(), 1);
            return DialogRunner::pressCancel(d);
        });
        Trigger(menu, main_cmd::Print);
        EXPECT_EQ(jobs.size(), 3u);
    });
}

TEST_F(FramePrintingTest, PrinterSetupStartsFromTheDefaultPrinterUntilOneIsConfirmed)
{
    WriteConfiguration();
    RunProgram([&](CMainFrame&, CMainMenu& menu, FramePrinting& printing, MainFrameHost&) {
        // Each answer confirms or cancels; the dialog notes the printer's file and, when
        // confirmed, chooses one of its own.
        std::vector<bool> answers{false, true, false, false};
        std::vector<std::string> seen;
        printing.printDialog = [&](QPrinter& printer, bool) {
            seen.push_back(printer.outputFileName().toStdString());
            const bool confirm = answers[seen.size() - 1];
            if (confirm)
                ToPdf(printer, home / ("setup" + std::to_string(seen.size()) + ".pdf"));
            return confirm;
        };
        for (std::size_t run = 0; run < answers.size(); ++run)
            Trigger(menu, main_cmd::PrinterSetup);
        const std::string confirmed = (home / "setup2.pdf").string();
        // Cancelled before any confirmation: the default printer again. After one: the
        // confirmed printer, and a cancelled setup keeps it.
        EXPECT_EQ(seen, (std::vector<std::string>{"", "", confirmed, confirmed}));
    });
}

TEST_F(FramePrintingTest, PrintWithoutAPrinterSaysPrinterError)
{
    WriteConfiguration();
    RunProgram([&](CMainFrame& frame, CMainMenu& menu, FramePrinting& printing, MainFrameHost&) {
        const std::vector<std::string> titles = OpenWindows(frame, {4});
        ASSERT_EQ(titles.size(), 1u);
        int jobs = 0;
        printing.jobDevice = [&jobs](QPrinter&) -> QPrinter* {
            ++jobs;
            return nullptr;
        };
        DialogRunner::ScopedScript script("CPrintSetupDlg", [&](QDialog& d) {
            auto& setup = static_cast<CPrintSetupDlg&>(d);
            Choose(setup, titles);
            setup.item<QSpinBox>(CPrintSetupDlg::IDC_COPIES)->setValue(2);
            return DialogRunner::pressOk(d);
        });
        const std::size_t before = prompt.count();
        Trigger(menu, main_cmd::Print);
        EXPECT_EQ(jobs, 1) << "no copy after the error";
        ASSERT_EQ(prompt.count(), before + 1);
        EXPECT_EQ(prompt.questions().back().text, "Printer error");
    });
}

TEST_F(FramePrintingTest, WithoutAPrinterPrintWritesTheChosenWindowsIntoAPdfFileTheOperatorNames)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    WriteConfiguration();
    RunProgram([&](CMainFrame& frame, CMainMenu& menu, FramePrinting&, MainFrameHost&) {
        const std::vector<std::string> titles = OpenWindows(frame, {4, 5, 6});
        ASSERT_EQ(titles.size(), 3u);
        DialogRunner::ScopedScript script("CPrintSetupDlg", [&](QDialog& d) {
            auto& setup = static_cast<CPrintSetupDlg&>(d);
            Choose(setup, titles);
            setup.item<QRadioButton>(CPrintSetupDlg::IDC_TWO_PER_PAGE)->setChecked(true);
            setup.item<QSpinBox>(CPrintSetupDlg::IDC_COPIES)->setValue(2);
            return DialogRunner::pressOk(d);
        });
        const fs::path file = home / "walk.pdf";
        chooser.answers = {file};
        const std::size_t asked = prompt.count();
        Trigger(menu, main_cmd::Print);
        ASSERT_EQ(chooser.calls.size(), 1u) << "the file is named once for all copies";
        EXPECT_FALSE(chooser.calls[0].open);
        EXPECT_NE(chooser.calls[0].filter.find("*.pdf"), std::string::npos);
        EXPECT_EQ(prompt.count(), asked) << prompt.questions().back().text;
        // Three windows at two a sheet: two sheets, the windows drawn on them.
        ASSERT_EQ(PdfPages(file), 2);
        const std::vector<std::vector<QImage>> sheets = PdfPageImages(file);
        ASSERT_EQ(sheets.size(), 2u);
        EXPECT_EQ(sheets[0].size(), 2u);
        EXPECT_EQ(sheets[1].size(), 1u);
        for (const auto& sheet : sheets)
            for (const QImage& window : sheet) {
                EXPECT_FALSE(window.isNull());
                EXPECT_GT(InkShare(window), 0.001) << "a window drawn, not a blank";
            }

        // A file that cannot be written is said; nothing is left behind.
        const fs::path unwritable = home / "gone" / "walk.pdf";
        chooser.answers = {unwritable};
        Trigger(menu, main_cmd::Print);
        ASSERT_EQ(prompt.count(), asked + 1);
        EXPECT_EQ(prompt.questions().back().text, "Cannot print to " + unwritable.string() + ".");
        EXPECT_FALSE(fs::exists(unwritable));

        // The file dialog cancelled: nothing printed, nothing said.
        Trigger(menu, main_cmd::Print);
        EXPECT_EQ(chooser.calls.size(), 3u);
        EXPECT_EQ(prompt.count(), asked + 1);
    });
}

TEST_F(FramePrintingTest, PrinterSetupOffersAPdfFileWhichPrintThenProposes)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    WriteConfiguration();
    RunProgram([&](CMainFrame& frame, CMainMenu& menu, FramePrinting&, MainFrameHost&) {
        const fs::path chosen = home / "setup.pdf";
        int shown = 0;
        {
            // The desktop's print dialog: a PDF file is the one printer offered, its name
            // changed by the operator.
            DialogRunner::ScopedScript setup("QPrintDialog", [&](QDialog& d) {
                ++shown;
                return ChoosePdfFile(d, chosen, "printer-setup-pdf.png");
            });
            Trigger(menu, main_cmd::PrinterSetup);
        }
        EXPECT_EQ(shown, 1);

        const std::vector<std::string> titles = OpenWindows(frame, {4});
        ASSERT_EQ(titles.size(), 1u);
        DialogRunner::ScopedScript print("CPrintSetupDlg", [&](QDialog& d) {
            Choose(static_cast<CPrintSetupDlg&>(d), titles);
            return DialogRunner::pressOk(d);
        });
        chooser.answers = {chosen};
        Trigger(menu, main_cmd::Print);
        ASSERT_EQ(chooser.calls.size(), 1u);
        EXPECT_EQ(chooser.calls[0].start, chosen) << "the file chosen in the set-up is proposed";
        EXPECT_EQ(PdfPages(chosen), 1);
    });
}

TEST_F(FramePrintingTest, PrintProtocolFromItsHotKeyWritesTheReportBesideTheDataFileAndPrintsIt)
{
    WriteConfiguration(ProtocolHotKey());
    const fs::path data = home / "aem1_5_06.qrd";
    RunProgram([&](CMainFrame& frame, CMainMenu& menu, FramePrinting& printing, MainFrameHost& host) {
        menu.UpdateActions();
        ASSERT_NE(menu.Action(main_cmd::PrintProtocol), nullptr);
        EXPECT_FALSE(menu.Action(main_cmd::PrintProtocol)->isEnabled()) << "the menu item stays disabled";
        TAG_MEAS_HEADER& header = frame.MeasHeader();
        WriteCfgText(u"Tank 7", header.objectName, sizeof header.objectName);
        WriteCfgText(data.u16string().c_str(), header.dataFileName, sizeof header.dataFileName);

        std::vector<bool> dialogs;
        printing.printDialog = [&](QPrinter& printer, bool setupOnly) {
            dialogs.push_back(setupOnly);
            ToPdf(printer, home / "report.pdf");
            return true;
        };
        std::string shown;
        DialogRunner::ScopedScript script("CPrintProtocolDlg", [&](QDialog& d) {
            auto& preview = static_cast<CPrintProtocolDlg&>(d);
            shown = preview.item<QPlainTextEdit>(CPrintProtocolDlg::IDC_REPORT_TEXT)->toPlainText().toStdString();
            preview.resize(480, 420);
            SaveRendering(preview, RenderPath("r24p-protocol.png"));
            return DialogRunner::pressOk(d);
        });
        ASSERT_NO_FATAL_FAILURE(PressProtocolKey(frame, host));

        EXPECT_NE(shown.find("Object of control:Tank 7"), std::string::npos);
        EXPECT_EQ(dialogs, std::vector<bool>{false}) << "the print dialog, not the printer setup";
        EXPECT_EQ(PdfPages(home / "report.pdf"), 1);
    });
    const std::string text = ReadFileText(home / "aem1_5_06.txt");
    const std::string ending = Utf16String("\r\n\r\nData file: " + data.string());
    ASSERT_GT(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    EXPECT_EQ(text.substr(0, 6), Utf16String("\t\t\t")) << "no byte-order mark";
}

TEST_F(FramePrintingTest, WithoutAPrinterTheTestReportGoesToThePdfFileNamedInThePrintDialog)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    WriteConfiguration(ProtocolHotKey());
    RunProgram([&](CMainFrame& frame, CMainMenu&, FramePrinting&, MainFrameHost& host) {
        fs::path file = home / "report.pdf";
        int dialogs = 0;
        DialogRunner::ScopedScript print("QPrintDialog", [&](QDialog& d) {
            ++dialogs;
            return ChoosePdfFile(d, file, "print-dialog-pdf.png");
        });
        DialogRunner::ScopedScript preview("CPrintProtocolDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        ASSERT_NO_FATAL_FAILURE(PressProtocolKey(frame, host));
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(PdfPages(file), 1);

        // A file that cannot be written is said.
        const std::size_t asked = prompt.count();
        file = home / "gone" / "report.pdf";
        ASSERT_NO_FATAL_FAILURE(PressProtocolKey(frame, host));
        EXPECT_EQ(dialogs, 2);
        ASSERT_EQ(prompt.count(), asked + 1);
        EXPECT_EQ(prompt.questions().back().text, "Cannot print to " + file.string() + ".");
    });
}

// A time window printed one to a sheet at 300 dpi: its tick labels keep the size they have on
// screen and both ends of its time axis keep their labels, and the footer's letters stand clear
// of the window drawn above them.
TEST_F(FramePrintingTest, PrintedLabelsKeepTheirScreenSizeAndEndsAndTheFooterReadsWhole)
{
    WriteConfiguration();
    RunProgram([&](CMainFrame& frame, CMainMenu& menu, FramePrinting& printing, MainFrameHost&) {
        const std::vector<std::string> titles = OpenWindows(frame, {6});
        ASSERT_EQ(titles.size(), 1u);
        auto* window = qobject_cast<CGraphFrameWnd*>(frame.FindWindowByType(6));
        ASSERT_NE(window, nullptr);
        // On screen both ends of the time axis are labelled.
        const std::vector<AxisTick>& ticks = window->XAxis()->Ticks();
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_FALSE(ticks.front().label.empty());
        EXPECT_FALSE(ticks.back().label.empty()) << "the screen's time axis has no end label";

        const fs::path file = home / "sheet.pdf";
        QPrinter job(QPrinter::HighResolution);
        printing.jobDevice = [&](QPrinter& chosen) {
            job.setPageLayout(chosen.pageLayout());
            job.setOutputFormat(QPrinter::PdfFormat);
            job.setOutputFileName(QString::fromStdString(file.string()));
            job.setResolution(kPaperDpi);
            return &job;
        };
        DialogRunner::ScopedScript script("CPrintSetupDlg", [&](QDialog& d) {
            auto& setup = static_cast<CPrintSetupDlg&>(d);
            Choose(setup, titles);
            setup.setItemText(CPrintSetupDlg::IDC_FOOTER, "Hydro test");
            return DialogRunner::pressOk(d);
        });
        Trigger(menu, main_cmd::Print);
        const std::vector<PdfSheet> sheets = PdfSheets(file);
        ASSERT_EQ(sheets.size(), 1u);
        const PdfSheet& sheet = sheets[0];
        ASSERT_EQ(sheet.images.size(), 1u);
        const PdfPlacedImage& printed = sheet.images[0];
        printed.image.save(RenderPath("printed-time-window.png"));

        // The labels at both ends of the time axis, as high on paper as the screen's 12-pixel
        // digits at the screen's resolution (about 6 pt), not a third of that.
        for (const bool right : {false, true}) {
            const double height = Points(EndLabelHeight(printed.image, right) * printed.scaleY);
            EXPECT_GE(height, 5.0) << (right ? "the last" : "the first") << " label of the time axis";
        }

        // The footer line lies below the window: no letter's top under the window's picture.
        ASSERT_FALSE(sheet.texts.empty());
        double footer = 0;
        for (const PdfTextLine& line : sheet.texts)
            footer = std::max(footer, line.baseline);
        for (const PdfTextLine& line : sheet.texts)
            if (line.baseline > footer - 1) {
                const double capTop = line.baseline - 0.7 * line.size;
                EXPECT_LE(printed.bottom, capTop)
                    << "the window reaches " << Points(printed.bottom - capTop) << " pt into the footer line";
            }
    });
}

// The classification windows printed one to a sheet at 300 dpi, each opened by its menu
// command: the numbers of their X axes are as high on paper as on screen.
TEST_F(FramePrintingTest, PrintedCriterionWindowsKeepTheirAxisNumbersScreenSize)
{
    WriteConfiguration();
    RunProgram([&](CMainFrame&, CMainMenu& menu, FramePrinting& printing, MainFrameHost& host) {
        DialogRunner::ScopedScript criterion("CStatCriterionDlg", [](QDialog& d) {
            static_cast<CStatCriterionDlg&>(d).checkItem(CStatCriterionDlg::IDC_SHOW_RESULTS, true);
            return DialogRunner::pressOk(d);
        });
        Trigger(menu, main_cmd::StatisticCriterion);
        Trigger(menu, main_cmd::LocDynCriterion);
        ASSERT_NE(host.Criteria()->EntropyWindow(), nullptr);
        ASSERT_NE(host.Diagrams()->LocDynWindow(), nullptr);
        const std::vector<std::string> titles = {host.Criteria()->EntropyWindow()->TitleText(),
                                                 host.Diagrams()->LocDynWindow()->TitleText()};

        const fs::path file = home / "criteria.pdf";
        QPrinter job(QPrinter::HighResolution);
        printing.jobDevice = [&](QPrinter& chosen) {
            job.setPageLayout(chosen.pageLayout());
            job.setOutputFormat(QPrinter::PdfFormat);
            job.setOutputFileName(QString::fromStdString(file.string()));
            job.setResolution(kPaperDpi);
            return &job;
        };
        DialogRunner::ScopedScript script("CPrintSetupDlg", [&](QDialog& d) {
            Choose(static_cast<CPrintSetupDlg&>(d), titles);
            return DialogRunner::pressOk(d);
        });
        Trigger(menu, main_cmd::Print);
        const std::vector<PdfSheet> sheets = PdfSheets(file);
        ASSERT_EQ(sheets.size(), 2u) << "one sheet for each window";
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            ASSERT_EQ(sheets[i].images.size(), 1u) << i;
            const PdfPlacedImage& printed = sheets[i].images[0];
            printed.image.save(RenderPath(QString("printed-criterion-%1.png").arg(i)));
            const double height = Points(EndLabelHeight(printed.image, false) * printed.scaleY);
            EXPECT_GE(height, 5.0) << "the first number of the X axis on sheet " << i;
        }
    });
}

} // namespace
