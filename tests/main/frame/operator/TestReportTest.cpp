// The test report ("Print protocol") as the operator asks for it in the running program
// against the modules: it describes the measurement whose records the program holds, also
// while the next one is prepared and not yet started, and without a location scheme its
// results say that nothing was found.
#include "OperatorTest.h"

#include "PdfFile.h"
#include "common/TagMeasHeader.h"
#include "main/frame/app/FramePrinting.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/pages/CPrintProtocolDlg.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

namespace fs = std::filesystem;

// The offset of the measurement header's start time in a data file: after the 96-byte file
// header.
constexpr std::size_t kStartTimeAt = 96 + offsetof(TAG_MEAS_HEADER, startTime);

// A report's text file, ASCII in 16-bit little-endian characters, as text.
std::string ReportText(const fs::path& file)
{
    const std::string bytes = ReadFileText(file);
    std::string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(bytes[i]);
    return text;
}

// The control date line the report gives for a start time, in local time.
std::string ControlDate(std::int32_t start)
{
    const std::time_t time = static_cast<std::uint32_t>(start);
    std::tm local{};
    localtime_r(&time, &local);
    char line[80];
    std::snprintf(line, sizeof line, "Date of control passage: %02d.%02d.%d  -  %02d:%02d:%02d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return line;
}

class TestReportTest : public OperatorTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram(4611));
        // The print dialog cancelled: the report's text file is all that is left.
        ASSERT_NE(host->Printing(), nullptr);
        host->Printing()->printDialog = [](QPrinter&, bool) { return false; };
    }

    // The report command as its hot key runs it (the menu item stays disabled), "Print"
    // pressed in the preview; the number of previews shown.
    int Report()
    {
        int previews = 0;
        DialogRunner::ScopedScript preview("CPrintProtocolDlg", [&](QDialog& d) {
            ++previews;
            d.resize(480, 420);
            SaveRendering(d, RenderPath("operator-test-report.png"));
            return DialogRunner::pressOk(d);
        });
        host->Commands()->Handlers().OnCommand(main_cmd::PrintProtocol);
        return previews;
    }

    std::int32_t StartTime(const fs::path& data) const
    {
        const std::string bytes = ReadFileText(data);
        std::int32_t start = 0;
        if (bytes.size() >= kStartTimeAt + sizeof start)
            std::memcpy(&start, bytes.data() + kStartTimeAt, sizeof start);
        return start;
    }
};

TEST_F(TestReportTest, TheReportDescribesTheRecordedMeasurementAndNotTheOnePreparedAfterIt)
{
    // Prepared before anything was recorded: there is nothing to report.
    ASSERT_NO_FATAL_FAILURE(Prepared("never.qrd"));
    EXPECT_EQ(Report(), 0) << "no report of a measurement that holds nothing";
    EXPECT_FALSE(fs::exists(DataFolder() / "never.txt"));

    ASSERT_NO_FATAL_FAILURE(Measure("first.qrd", {}));
    const fs::path first = DataFolder() / "first.qrd";
    const std::int32_t start = StartTime(first);
    ASSERT_NE(start, 0);

    // Right after the stop, and again once the next measurement is prepared: each time the
    // report is the recorded one's, saved beside its data file.
    struct Case {
        const char* when;
        QString prepared;
    };
    for (const Case& c : {Case{"after the stop", {}}, Case{"with the next prepared", "second.qrd"}}) {
        if (!c.prepared.isEmpty())
            ASSERT_NO_FATAL_FAILURE(Prepared(c.prepared));
        fs::remove(DataFolder() / "first.txt");
        EXPECT_EQ(Report(), 1) << c.when;
        EXPECT_FALSE(fs::exists(DataFolder() / "second.txt")) << c.when;
        const std::string text = ReportText(DataFolder() / "first.txt");
        EXPECT_NE(text.find("\r\n\r\nControl results: \r\nDefects and leaks were not found.\r\n"), std::string::npos)
            << c.when << ": " << text;
        EXPECT_NE(text.find("\r\n" + ControlDate(start) + "\r\n"), std::string::npos) << c.when << ": " << text;
        const std::string ending = "\r\n\r\nData file: " + first.string();
        ASSERT_GT(text.size(), ending.size()) << c.when;
        EXPECT_EQ(text.substr(text.size() - ending.size()), ending) << c.when;
    }
}

} // namespace
