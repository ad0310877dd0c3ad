/*
 * Checks what the header dialog gives out of its frame table: text and statistics tables,
 * clipboard copies, frame lists and saved selections. Each test fills a HeaderDlgSupport with
 * frames, lets HostFor point the dialog at that data and at a queue of file names, and has MakeDlg
 * build and paginate the dialog. It then selects rows or sets a copy scope, calls the handler and
 * reads the result back. The host keeps pointers and a reference into the test's locals, so these
 * are declared before the dialog and outlive it.
 */
#include "HeaderDlgSupport.h"

#include <QClipboard>
#include <QGuiApplication>

#include <fstream>
#include <iterator>
#include <deque>

#include <gtest/gtest.h>

#include "wave/shell/table/FrameTableText.h"

namespace {

// An ASCII text written as UTF-16LE, back as 8-bit text.
std::string ReadUtf16(const std::filesystem::path& p)
{
    // Binary mode keeps the CR LF pairs that Lines() splits at. A file that can't be opened gives
    // an empty text.
    std::ifstream in(p, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::string text;
    // A pair whose high byte is not zero fails the test, so a byte order mark would be reported
    // too: in UTF-16LE its second byte is FE.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        EXPECT_EQ(bytes[i + 1], '\0');
        text += bytes[i];
    }
    return text;
}

// Splits at CR LF and adds no empty line for a closing one: "a\r\nb\r\n" gives a and b, since pos
// then stands at 6, the text's size. A bare \n stays inside its line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        // With no further CR LF, end is npos and substr cuts the huge count down to the rest of
        // the text.
        lines.push_back(text.substr(pos, end - pos));
        pos = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// Frame numbers (from 1) of the value lines: their first token.
std::vector<int> Numbers(const std::vector<std::string>& lines, std::size_t from)
{
    std::vector<int> numbers;
    // stoi skips leading blanks and stops at the first character after the digits. It throws on a
    // line without a number, so from must lie past any heading lines.
    for (std::size_t i = from; i < lines.size(); ++i)
        numbers.push_back(std::stoi(lines[i]));
    return numbers;
}

CWaveHeaderDlg::Host HostFor(HeaderDlgSupport& s, std::deque<std::filesystem::path>& names)
{
    CWaveHeaderDlg::Host host;
    host.columns = s.columns.data();
    host.intervals = &s.intervals;
    host.order = &s.order;
    host.position = &s.position;
    // Answers successive file choices from the front of the queue; once that is empty the call
    // returns false and leaves p alone.
    host.browse = [&names](std::filesystem::path& p, bool, const std::string&, const std::string&) {
        if (names.empty())
            return false;
        p = names.front();
        names.pop_front();
        return true;
    };
    return host;
}

std::unique_ptr<CWaveHeaderDlg> MakeDlg(HeaderDlgSupport& s, CWaveHeaderDlg::Host host, std::uint32_t pageSize)
{
    auto dlg = std::make_unique<CWaveHeaderDlg>(kembraStrings(), &s.prompt, std::move(host));
    // Page size and frames are set before Paginate(), which divides the frames into pages, and the
    // table is filled after that.
    dlg->m_nPageSize = pageSize;
    dlg->m_strPath = s.path;
    dlg->SetHeader(s.header);
    dlg->SetFrames(&s.records, static_cast<std::uint32_t>(s.records.size()));
    dlg->Paginate(&s.marks);
    EXPECT_TRUE(dlg->initDialog());
    return dlg;
}

TEST(CWaveHeaderDlgExportTest, RulerAndColumnNumbersComeFromTheLastFrame)
{
    HeaderDlgSupport s(12);
    // The last frame starts with the measurement, so its Time value is narrower than the rest,
    // which lie eight digits of seconds into a long measurement.
    const auto start = static_cast<std::uint32_t>(s.header.startTime);
    // A time past the measurement's end would show as 999999, six digits instead of eight, so the
    // stop is moved well beyond the latest frame, at 10000010 s.
    s.header.stopTime = s.header.startTime + 20000000;
    for (std::size_t i = 0; i < 11; ++i)
        s.records[i].wave.time.sec = start + 10000000 + static_cast<std::uint32_t>(i);
    s.records[11].wave.time.sec = start;
    std::deque<std::filesystem::path> names{s.dir / "table.txt"};
    auto dlg = MakeDlg(s, HostFor(s, names), 100);
    dlg->List()->selectRow(0);
    dlg->m_nCopyScope = 0;
    dlg->OnExportTxt();
    const auto lines = Lines(ReadUtf16(s.dir / "table.txt"));
    // Names, ruler, column numbers, ruler and the one selected frame. The names are parted by bare
    // \n, so together they count as one line here.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find(" 1: No\n 2: Time, sec. since "), std::string::npos) << lines[0];
    std::string last;
    TAG_PARAM_CONTEXT ctx;
    ctx.startTime = s.header.startTime;
    FrameParamFormatter formatter(kembraStrings(), nullptr, s.columns.data());
    formatter.GetNameParam(FrameParamFormatter::kShownColumns, nullptr, &last, &s.records[11], nullptr, &ctx);
    EXPECT_EQ(lines[1], FrameTableText::Ruler(last));
    EXPECT_EQ(lines[2], FrameTableText::ColumnNumbers(last));
    EXPECT_EQ(lines[3], lines[1]);
    // The exported row is the first frame, whose longer Time value would give another ruler. This
    // shows that the ruler was not taken from the row itself.
    EXPECT_NE(FrameTableText::Ruler(lines[4]), lines[1]);
    EXPECT_EQ(std::stoi(lines[4]), 1);
    EXPECT_EQ(dlg->m_nExportTarget, 0);
}

TEST(CWaveHeaderDlgExportTest, OnePageExportsItsRowsInDisplayOrderSeveralPagesTheWholeFile)
{
    for (std::uint32_t pageSize : {100u, 5u}) {
        HeaderDlgSupport s(12);
        s.marks.assign(12, 0);
        s.marks[3] = CWaveHeaderDlg::kHidden;
        std::deque<std::filesystem::path> names{s.dir / "rows.txt"};
        auto dlg = MakeDlg(s, HostFor(s, names), pageSize);
        // Column 6 falls with the frame index, so its ascending sort puts frame 12 first. On a
        // single page the export follows that and leaves out hidden frame 4; with three pages of 5
        // it takes file order and includes frame 4.
        dlg->OnColumnClickList(6);
        dlg->m_nCopyScope = 2;
        dlg->m_bCopyHeader = false;
        dlg->OnExportTxt();
        const auto numbers = Numbers(Lines(ReadUtf16(s.dir / "rows.txt")), 0);
        if (pageSize == 100)
            EXPECT_EQ(numbers, (std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5, 3, 2, 1}));
        else
            EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    }
}

TEST(CWaveHeaderDlgExportTest, ClipboardTakesTheSelectedFramesOfEveryPage)
{
    HeaderDlgSupport s(12);
    std::deque<std::filesystem::path> names;
    auto dlg = MakeDlg(s, HostFor(s, names), 5);
    QGuiApplication::clipboard()->setText("before");
    // Scope 0 without a selected row on the page copies nothing.
    dlg->m_nCopyScope = 0;
    dlg->OnCopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "before");
    dlg->List()->selectRow(1);
    dlg->OnNextPage();
    // Row 3 of the second page is index 5 + 3 = 8, frame 9. Frame 2 was selected on the first page
    // and must survive the page change.
    dlg->List()->selectRow(3);
    dlg->m_nCopyScope = 1;
    dlg->m_bCopyHeader = false;
    dlg->OnCopyToClipboard();
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(Numbers(Lines(text), 0), (std::vector<int>{2, 9}));
    EXPECT_EQ(text.substr(text.size() - 3), "\t\r\n");
}

TEST(CWaveHeaderDlgExportTest, StatisticsTableHasTheColumnNamesAndOneRowPerFrame)
{
    HeaderDlgSupport s(3);
    std::deque<std::filesystem::path> names{s.dir / "table.tsv"};
    auto dlg = MakeDlg(s, HostFor(s, names), 100);
    dlg->m_nCopyScope = 2;
    dlg->OnExportSta();
    std::ifstream in(s.dir / "table.tsv");
    std::string header, row;
    std::getline(in, header);
    // rfind with start 0 can match only at the beginning, which makes it a prefix test.
    EXPECT_EQ(header.rfind("No\tTime, sec.\tChannel\tWin\t", 0), 0u) << header;
    EXPECT_EQ(std::count(header.begin(), header.end(), '\t'), 70);
    int rows = 0;
    while (std::getline(in, row)) {
        ++rows;
        EXPECT_EQ(row.rfind(std::to_string(rows) + "\t", 0), 0u) << row;
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 70);
    }
    EXPECT_EQ(rows, 3);
}

TEST(CWaveHeaderDlgExportTest, FrameListSavedAndLoadedThroughTheTable)
{
    HeaderDlgSupport s(12);
    // The name is queued twice: saving takes the first entry and loading the second.
    std::deque<std::filesystem::path> names{s.dir / "sel.txt", s.dir / "sel.txt"};
    auto dlg = MakeDlg(s, HostFor(s, names), 5);
    dlg->List()->selectRow(1);
    dlg->OnNextPage();
    dlg->List()->selectRow(4);
    dlg->OnSaveFrameList();
    std::ifstream in(s.dir / "sel.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "2\r\n10\r\n");
    // Inverting leaves 12 - 2 = 10 other frames selected. Loading with the answer No must replace
    // them; added to them, the two listed frames would make 12.
    dlg->OnInvertSelection();
    EXPECT_EQ(dlg->m_nSelected, 10u);
    s.prompt.queueAnswer(plat::IDNO);
    dlg->OnLoadFrameList();
    EXPECT_EQ(dlg->m_nSelected, 2u);
    std::vector<std::uint32_t> selected;
    for (std::uint32_t i = 0; i < s.marks.size(); ++i)
        if (s.marks[i] == 1)
            selected.push_back(i);
    EXPECT_EQ(selected, (std::vector<std::uint32_t>{1, 9}));
    EXPECT_EQ(dlg->itemText(CWaveHeaderDlg::IDC_SELECTED), "2");
}

TEST(CWaveHeaderDlgExportTest, SaversOfferToOpenTheWrittenFile)
{
    const struct {
        const char* name;
        const char* extension;
        // The extension is matched by case: a.osm offers osm, while b.OSM offers osc.
        int answer;
    } cases[] = {{"a.osm", "osm", plat::IDYES}, {"b.OSM", "osc", plat::IDYES}, {"c.osc", "osc", plat::IDNO}};
    for (const auto& c : cases) {
        HeaderDlgSupport s(3);
        std::deque<std::filesystem::path> names;
        auto host = HostFor(s, names);
        std::string offered;
        host.saveSelected = [&](std::filesystem::path& written, const std::string& ext, const std::string&) {
            offered = ext;
            written = s.dir / "new.osc";
            return true;
        };
        auto dlg = MakeDlg(s, host, 100);
        // Set after MakeDlg, which has put the support's own path there.
        dlg->m_strPath = s.dir / c.name;
        dlg->List()->selectRow(0);
        s.prompt.queueAnswer(c.answer);
        dlg->OnSaveSelected();
        EXPECT_EQ(offered, c.extension) << c.name;
        ASSERT_EQ(s.prompt.count(), 1u);
        EXPECT_EQ(s.prompt.questions()[0].text, "Load the recorded file?");
        // Yes makes the new file the dialog's path and closes it with IDCANCEL; No leaves the path
        // alone and the dialog open, with result 0.
        const bool yes = c.answer == plat::IDYES;
        EXPECT_EQ(dlg->m_bOpenNewFile, yes);
        EXPECT_EQ(dlg->m_strPath, yes ? s.dir / "new.osc" : s.dir / c.name);
        EXPECT_EQ(dlg->result(), yes ? plat::IDCANCEL : 0);
    }
}

} // namespace
