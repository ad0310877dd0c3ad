/*
 * Checks the test report from its text to the printed page. The fixture fixes the time zone, fills
 * a measurement header and picks two moments on either side of local midnight; CTestReport reads
 * the header into fields and makes the text from them. CReportCommand shows a preview, and on OK
 * writes the text file next to the data file and has CReportPrinter print it. Pages go to PDF
 * files in a temporary folder, where they can be counted, and a fake source supplies the defect
 * list and an optional picture.
 */
#include "main/frame/pages/CPrintProtocolDlg.h"
#include "main/frame/pages/CReportCommand.h"
#include "main/frame/pages/CReportPrinter.h"
#include "main/frame/pages/CTestReport.h"
#include "main/frame/pages/IPrintWindow.h"
#include "main/frame/pages/IReportSources.h"

#include "PdfFile.h"
#include "TempDir.h"
#include "Utf16Text.h"
#include "common/CfgText.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"
#include "SaveRendering.h"

#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// The local time zone for one test.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        // The value is copied into a string because the pointer from getenv may no longer hold
        // after setenv changes the variable.
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // tzset has to run again after the variable is put back, or the C library would keep the
    // test's zone for whatever runs next.
    ~ZoneScope()
    {
        if (old_.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", old_.c_str(), 1);
        ::tzset();
    }

private:
    std::string old_;
};

class Picture : public IPrintWindow {
public:
    int draws = 0;
    std::string Title() const override { return "Picture"; }
    bool Draw(QPainter& painter, const QRect& rect, bool) override
    {
        ++draws;
        painter.fillRect(rect, Qt::blue);
        return true;
    }
    bool IsTableWindow() const override { return false; }
};

class Sources : public IReportSources {
public:
    Picture picture;
    QSize client;
    bool withPicture = false;
    std::string ReportDefects(bool crlf) override { return crlf ? "Leak 1\r\n" : "Leak 1\n"; }
    // The size is set even when no picture is returned, so only the pointer tells whether there is
    // one.
    IPrintWindow* PictureWindow(QSize& size) override
    {
        size = client;
        return withPicture ? &picture : nullptr;
    }
};

void SetText(char* field, int size, const std::u16string& text)
{
    WriteCfgText(text.c_str(), field, size);
}

struct Report : testing::Test {
    // In a POSIX zone string the sign is what must be added to local time to reach UTC, so -2 lies
    // east of it. The member stands first because the constructor body below already depends on
    // the zone in mktime.
    ZoneScope zone{"EET-2"};  // two hours ahead of UTC
    TempDir dir;
    Sources sources;
    plat::ScriptedPrompt prompt;
    TAG_MEAS_HEADER header{};
    std::time_t start = 0;
    std::time_t now = 0;

    Report()
    {
        std::tm local{};
        // tm counts years from 1900 and months from 0, so 106 and 11 mean December 2006; tm_isdst
        // of -1 leaves daylight saving to the library.
        local.tm_year = 106;
        local.tm_mon = 11;
        local.tm_mday = 31;
        local.tm_hour = 23;
        local.tm_min = 30;
        local.tm_isdst = -1;
        start = std::mktime(&local);
        header.startTime = static_cast<std::int32_t>(start);
        now = start + 3600;  // 00:30 on 1 January local, still 31 December in UTC
        SetText(header.objectName, 255, u"Tank 7");
        SetText(header.operatorName, 255, u"Ivanov");
        // The percent sign checks that comments are carried as plain text and not read as a format
        // string.
        SetText(header.comments, 1000, u"Line one\r\nLine two 50%");
        SetText(header.dataFileName, 255, (dir.path() / "aem1_5_06.qrd").u16string());
    }
    std::unique_ptr<QPrinter> Pdf(const std::string& name)
    {
        auto pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
        ToPdf(*pdf, dir / name);
        return pdf;
    }
};

TEST_F(Report, TextShowsTheStartInLocalTimeAndTheReportDateInUtc)
{
    const std::string text = CTestReport::Text(CTestReport::Read(header), "Leak 1\r\n", now);
    EXPECT_NE(text.find("\r\nDate of control passage: 31.12.2006  -  23:30:00"), std::string::npos);
    // now is 00:30 on 1 January local but 22:30 on 31 December in UTC; a date taken from local
    // time would read 01.01.2007.
    EXPECT_NE(text.find("\r\nDate of report: 31.12.2006               Sign:"), std::string::npos);
    // rfind with position 0 can match only at the start, so this tests how the text begins.
    EXPECT_EQ(text.rfind("\t\t\tTEST REPORT\r\n\r\nObject of control:Tank 7\r\nLine one\r\nLine two 50%", 0), 0u);
    EXPECT_NE(text.find("\r\n\r\nControl results: \r\nLeak 1\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 5), "Sign:");
}

TEST_F(Report, PrintWritesTheTextFileBesideTheDataFileAndPrintsOnePage)
{
    std::unique_ptr<QPrinter> pdf = Pdf("report.pdf");
    CReportPrinter printer(sources, "Orvane", QFont("DejaVu Sans", 11));
    CReportCommand command(sources, printer, sorvikStrings(), &prompt, [&] { return pdf.get(); });
    std::string shown;
    // The script must be in place before PrintProtocol runs, since it answers the preview while
    // that call waits for it.
    DialogRunner::ScopedScript script("CPrintProtocolDlg", [&](QDialog& dialog) {
        auto& preview = static_cast<CPrintProtocolDlg&>(dialog);
        preview.resize(480, 420);
        SaveRendering(preview, RenderPath("pages-protocol.png"));
        shown = preview.item<QPlainTextEdit>(CPrintProtocolDlg::IDC_REPORT_TEXT)->toPlainText().toStdString();
        EXPECT_EQ(preview.windowTitle().toStdString(), "Print protocol");
        EXPECT_EQ(preview.itemText(1), "Print");
        return DialogRunner::pressOk(dialog);
    });
    EXPECT_EQ(command.PrintProtocol(header, now), 1);
    EXPECT_NE(shown.find("Object of control:Tank 7"), std::string::npos);
    EXPECT_EQ(PdfPages(dir / "report.pdf"), 1);

    const auto bytes = TempDir::ReadAll(dir / "aem1_5_06.txt");
    // The file holds UTF-16, so the expected texts are turned into the same bytes before
    // comparing; three tabs at the start therefore take 6 bytes.
    const std::string ending = Utf16String("\r\n\r\nData file: " + (dir / "aem1_5_06.qrd").string());
    ASSERT_GT(bytes.size(), ending.size());
    EXPECT_EQ(std::string(bytes.end() - static_cast<std::ptrdiff_t>(ending.size()), bytes.end()), ending);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), Utf16String("\t\t\t"));  // no byte-order mark
    const std::string percent = Utf16String("two 50%");
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(percent), std::string::npos);
}

TEST_F(Report, ClosingThePreviewWritesAndPrintsNothing)
{
    std::unique_ptr<QPrinter> pdf = Pdf("none.pdf");
    CReportPrinter printer(sources, "Orvane", QFont("DejaVu Sans", 11));
    CReportCommand command(sources, printer, sorvikStrings(), &prompt, [&] { return pdf.get(); });
    DialogRunner::ScopedScript script("CPrintProtocolDlg", [](QDialog& dialog) { return DialogRunner::pressCancel(dialog); });
    EXPECT_EQ(command.PrintProtocol(header, now), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "aem1_5_06.txt"));
    // Cancelling comes before any painting, so the PDF is not even created.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.pdf"));
}

TEST_F(Report, PictureTooTallForTheFirstPageGoesOnASecond)
{
    CReportPrinter printer(sources, "Orvane", QFont("DejaVu Sans", 11));
    const CTestReport::Fields fields = CTestReport::Read(header);
    sources.withPicture = true;
    // The client size sets the proportions of the printed picture: 400 by 100 is a low strip,
    // while 400 by 500 is higher than wide and needs a page of its own. PrintJob returns the
    // number of pages.
    sources.client = QSize(400, 100);  // fits under the text
    auto fits = Pdf("fits.pdf");
    EXPECT_EQ(printer.PrintJob(fields, now, *fits), 1);
    EXPECT_EQ(PdfPages(dir / "fits.pdf"), 1);
    EXPECT_EQ(fits->pageLayout().orientation(), QPageLayout::Portrait);

    sources.client = QSize(400, 500);  // taller than what is left
    sources.picture.draws = 0;
    auto tall = Pdf("tall.pdf");
    EXPECT_EQ(printer.PrintJob(fields, now, *tall), 2);
    EXPECT_EQ(PdfPages(dir / "tall.pdf"), 2);
    // The count was reset before this job, so 1 means the picture was drawn on one page only and
    // not tried on the first as well.
    EXPECT_EQ(sources.picture.draws, 1);

    // The first page on an image: text from the top, the 15 mm left margin.
    QImage page(420, 594, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QRect rect;
    sources.client = QSize(400, 100);
    printer.FormatReportPage(painter, page.size(), QSize(210, 297), fields, now, rect, false);
    painter.end();
    page.save(RenderPath("pages-report-page.png"));
    // The image has 420 pixels for 210 mm, 2 to the millimetre, so the 15 mm margin comes to 30
    // and a top of 10 is 5 mm.
    EXPECT_EQ(rect.left(), 30);
    EXPECT_EQ(rect.top(), 10);
}

} // namespace

namespace {

TEST_F(Report, ADataFileNamedLikeItsReportIsNotOverwritten)
{
    const std::filesystem::path data = dir / "run.txt";
    TempDir::WriteAll(data, std::vector<std::uint8_t>{1, 2, 3});
    // The report's name is the data file's with the extension .txt, so here both are run.txt.
    // WriteTextFile must return false and leave the three bytes of measured data as they were.
    SetText(header.dataFileName, 255, data.u16string());
    EXPECT_FALSE(CTestReport::WriteTextFile(CTestReport::Read(header), "report"));
    EXPECT_EQ(TempDir::ReadAll(data), (std::vector<std::uint8_t>{1, 2, 3}));
}

} // namespace
