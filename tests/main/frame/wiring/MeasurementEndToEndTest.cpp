// A measurement as the operator runs it in the main window, against the real kernel and
// driver and the module emulator on a loopback address of the test's own: the details dialog
// with a pulse limit, Start once the kernel prepared, the kernel's stop at the limit, the data
// file's heads, and the file reopened for review.
#include "tests/main/frame/LiveFrameTest.h"

#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/KernelNotify.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameNotifyHost.h"
#include "main/frame/app/IAppFrame.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/datafiles/CFileImageView.h"
#include "main/datafiles/ui/CHardInfoDlg.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/frame/measurement/CMeasDetailsDlg.h"
#include "main/frame/services/RecentFileList.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CMyWnd.h"
#include "main/graphs/COnlineParamWnd.h"
#include "platform/BinaryFile.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <fstream>
#include <set>
#include "SaveRendering.h"

namespace {

constexpr std::uint32_t kChannels = 4;
constexpr std::int32_t kPulseLimit = 1500;
constexpr int kActivityWindow = 6;
// The modules' averaging period: each averaged record ends one of the kernel's cycles.
constexpr int kCycleMs = 500;
// A configuration block of the test's own, which no recorded image holds.
constexpr std::uint32_t kForeignBlock = 240;

template <typename T>
T ReadAt(const std::filesystem::path& path, std::uint64_t offset)
{
    T value{};
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
}

std::vector<char> Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MeasurementEndToEndTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 5151)); }

    // The details dialog as the operator fills it: data only, into `data` as Tank.qrd, with a
    // limit of kPulseLimit pulses.
    static int FillDetails(QDialog& dialog, const std::filesystem::path& data)
    {
        return LiveFrameTest::FillDetails(dialog, data, "Tank.qrd", kPulseLimit);
    }
};

TEST_F(MeasurementEndToEndTest, APulseLimitStopsTheMeasurementAndItsFileReopens)
{
    ASSERT_TRUE(std::filesystem::exists(ConfigPath()));
    CMainApp program(ProgramOptions());
    // The boards come in; nothing is prepared yet.
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();

    QAction* start = FindAction(*frame, "&Start");
    QAction* showHeader = FindAction(*frame, "Show &Header");
    ASSERT_NE(showHeader, nullptr);
    QAction* newMeasurement = FindAction(*frame, "&New Measurement");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(newMeasurement, nullptr);
    const auto enabled = [frame](QAction* action) { return Enabled(*frame, action); };
    ASSERT_TRUE(enabled(newMeasurement));
    EXPECT_FALSE(enabled(start)) << "no measurement is prepared";
    EXPECT_FALSE(enabled(showHeader)) << "no file recorded or loaded";

    frame->ToggleGraphWindow(kActivityWindow, 1);
    const std::filesystem::path data = dir / "data";
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) { return FillDetails(d, data); });
    newMeasurement->trigger();
    const std::filesystem::path file = data / "Tank.qrd";
    ASSERT_TRUE(std::filesystem::exists(file)) << Questions() << Listing(dir.path());
    EXPECT_FALSE(enabled(start)) << "the kernel has not prepared the new measurement yet";
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(start); }, kTimeoutMs)) << "the kernel prepared";
    EXPECT_EQ(kernel.m_bNewMeas.load(), 1);

    auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->Notify(), nullptr);
    const FrameNotifyHost& notify = *host->Notify();
    const std::uint64_t noticesBefore = notify.NewDataNotices();
    start->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 1u);
    const auto started = std::chrono::steady_clock::now();
    // While it records, the header of the measurement is shown as the frame holds it, locked.
    ASSERT_TRUE(enabled(showHeader));
    bool lockedWhileRecording = false;
    {
        DialogRunner::ScopedScript view("CFileHeaderDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CFileHeaderDlg&>(d);
            lockedWhileRecording = dialog.m_bRecording == 1 &&
                                   !dialog.item<QPushButton>(CFileHeaderDlg::IDC_SAVE)->isEnabled() &&
                                   dialog.windowTitle().endsWith(QString::fromStdString(file.string()));
            return DialogRunner::pressCancel(d);
        });
        showHeader->trigger();
    }
    EXPECT_TRUE(lockedWhileRecording);
    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 100;
    hits.averagePeriodMs = kCycleMs;
    hits.seed = 11;
    emulator->startHits(hits);
    // The limit stops the measurement by itself: the kernel stops, then posts code 0 with the
    // pulse limit, whose box (answered by the prompt) comes before the frame's stop. Each
    // cycle's new data reaches the frame while the measurement runs.
    std::vector<std::uint64_t> seen{0};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::uint64_t now = notify.NewDataNotices() - noticesBefore;
            if (now != seen.back())
                seen.push_back(now);
            return kernel.GetSystemState() == 0 && LimitBoxShown();
        },
        kTimeoutMs))
        << "state " << kernel.GetSystemState() << ", asked:\n" << Questions();
    const double ranSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    emulator->stopHits();
    const std::uint64_t total = kernel.H_GetSumEvents();
    // The first cycle ends once the modules' first period is over; a notice for each after.
    const auto cycles = static_cast<std::uint64_t>(ranSeconds * 1000 / kCycleMs);
    const std::uint64_t notices = notify.NewDataNotices() - noticesBefore;
    const std::string ran = std::to_string(notices) + " notices in " + std::to_string(ranSeconds) + " s";
    EXPECT_GE(notices, 3u) << ran;
    EXPECT_LE(notices, cycles + 1) << ran;
    EXPECT_GE(seen.size(), 4u) << "the count grew with the cycles: " << ran;
    // A notice for every cycle the kernel ended: each wrote its averaged records, one a channel.
    // (Counted from the file, not from the clock: on a loaded machine the modules' records reach
    // the kernel late, and the limit stops it before it has ended the cycles the clock counts.)
    const MeasurementReadBack recorded = MeasurementReadBack::Read(file, {});
    const std::uint64_t cyclesRecorded = recorded.averagedRecords / kChannels;
    EXPECT_GE(notices + 1, cyclesRecorded) << ran << ", " << recorded.averagedRecords << " averaged records";
    EXPECT_LE(notices, cyclesRecorded + 1) << ran << ", " << recorded.averagedRecords << " averaged records";

    // The heads: version 42 with flag bit 0, start and stop times, the pulse-limit reason,
    // the pulses sum, and the image with the build information.
    const auto fileHeader = ReadAt<TAG_FILE_HDR>(file, 0);
    EXPECT_EQ(fileHeader.version, 42u);
    EXPECT_EQ(fileHeader.flags & 1u, 1u);
    const auto start1800 = ReadAt<std::int32_t>(file, 96 + 1800);
    const auto stop1804 = ReadAt<std::int32_t>(file, 96 + 1804);
    EXPECT_GT(start1800, 0);
    EXPECT_GE(stop1804, start1800);
    EXPECT_EQ(ReadAt<std::uint32_t>(file, 96 + 3852), 1u) << "stopped by the pulse limit";
    const auto pulses = ReadAt<std::int32_t>(file, 96 + 3820);
    EXPECT_EQ(static_cast<std::uint64_t>(pulses), total);
    EXPECT_GE(pulses, kPulseLimit);
    std::string buildInfo;
    {
        BinaryFile recorded(file.string(), BinaryFile::Mode::Read);
        CFileImageView image;
        ASSERT_EQ(image.Read(recorded, 96 + sizeof(TAG_MEAS_HEADER)), CFileImageView::Result::Ok);
        EXPECT_FALSE(image.BuildInfoText().empty()) << "block 27";
        buildInfo = image.BuildInfoText();
    }

    // Viewing the header and cancelling the opening leave the kernel's configuration as it
    // was, though it differs from the file's image by now.
    const std::vector<std::uint8_t> marker = {1, 2, 3, 4, 5, 6, 7, 8};
    kernel.UpdateConfigBlock(kForeignBlock, marker.data(), static_cast<std::uint32_t>(marker.size()));
    ASSERT_EQ(kernel.DoSaveConfig(dir / "before.cfg"), 1);
    const QString titleBefore = frame->windowTitle();
    // The header of the recorded file, read from the file aside, with its hardware details.
    QString stopReason, pulsesShown, hardDetails;
    {
        DialogRunner::ScopedScript view("CFileHeaderDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CFileHeaderDlg&>(d);
            stopReason = dialog.item<QLineEdit>(CFileHeaderDlg::IDC_STOP_REASON)->text();
            pulsesShown = dialog.item<QLineEdit>(CFileHeaderDlg::IDC_PULSES)->text();
            DialogRunner::ScopedScript hard("CHardInfoDlg", [&](QDialog& h) {
                hardDetails = static_cast<CHardInfoDlg&>(h).item<QPlainTextEdit>(CHardInfoDlg::IDC_TEXT)->toPlainText();
                return DialogRunner::pressCancel(h);
            });
            dialog.item<QPushButton>(CFileHeaderDlg::IDC_HARD_DETAILS)->click();
            return DialogRunner::pressCancel(d);
        });
        ASSERT_TRUE(enabled(showHeader)) << "the last measurement's header";
        showHeader->trigger();
    }
    EXPECT_EQ(stopReason, "Pulse number exceeded");
    EXPECT_EQ(pulsesShown.toStdString(), std::to_string(pulses));
    EXPECT_EQ(hardDetails, QString::fromStdString(buildInfo).remove('\r'));
    {
        DialogRunner::ScopedScript cancel("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressCancel(d); });
        program.Frame()->LoadDataFile(file, 0, 0);
    }
    ASSERT_EQ(kernel.DoSaveConfig(dir / "after.cfg"), 1);
    EXPECT_EQ(Bytes(dir / "before.cfg"), Bytes(dir / "after.cfg"));
    EXPECT_EQ(kernel.m_bDataLoaded.load(), 0);
    EXPECT_EQ(frame->windowTitle(), titleBefore);

    // Reopened for review: loaded, on the recent list, in the title, and the activity window
    // draws a trace per channel.
    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    program.Frame()->LoadDataFile(file, 0, 0);
    EXPECT_EQ(kernel.m_bDataLoaded.load(), 1);
    ASSERT_NE(program.RecentDataFiles(), nullptr);
    ASSERT_GE(program.RecentDataFiles()->count(), 1);
    EXPECT_EQ(program.RecentDataFiles()->at(0), file);
    EXPECT_TRUE(frame->windowTitle().contains(QString::fromStdString(file.string())));
    auto* activity = dynamic_cast<COnlineParamWnd*>(frame->FindWindowByType(kActivityWindow));
    ASSERT_NE(activity, nullptr);
    // The windows take the replayed intervals from posted messages.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !activity->Graph()->Model().Lines().empty() &&
                                 activity->Graph()->Model().Lines()[0].numValues > 0; }, 5000));
    EXPECT_EQ(activity->Graph()->Model().Lines().size(), kChannels);
    std::uint32_t drawn = 0;
    for (const auto& line : activity->Graph()->Model().Lines())
        drawn += line.numValues > 0 ? 1 : 0;
    EXPECT_EQ(drawn, kChannels) << "a trace per channel";
    activity->Graph()->RepaintNow();
    const QImage image = activity->Graph()->canvas().image().copy();
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 1)
        for (int x = 0; x < image.width(); x += 1)
            colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), kChannels + 1);
    frame->grab().save(RenderPath("wiring-reopened.png"));

    // Exit removes no file that holds data.
    frame->EndSession();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 96u + sizeof(TAG_MEAS_HEADER));
}

// The kernel stops by itself at a limit and posts its notice; until the frame has handled it,
// the measurement's files are still the kernel's, and a recorded file is not opened over them.
TEST_F(MeasurementEndToEndTest, NoFileOpensBeforeTheFrameHandledTheKernelsOwnStop)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    QAction* start = FindAction(*frame, "&Start");
    QAction* newMeasurement = FindAction(*frame, "&New Measurement");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(newMeasurement, nullptr);
    const auto enabled = [frame](QAction* action) { return Enabled(*frame, action); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(newMeasurement); }, kTimeoutMs));
    const std::filesystem::path data = dir / "data";
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) { return FillDetails(d, data); });
    newMeasurement->trigger();
    const std::filesystem::path file = data / "Tank.qrd";
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(start); }, kTimeoutMs)) << Questions();
    start->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 1u);

    // The kernel's own stop: acquisition ends, the notice is still to come.
    kernel.H_StopSystem();
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    int dialogs = 0;
    DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
        ++dialogs;
        return DialogRunner::pressOk(d);
    });
    program.Frame()->LoadDataFile(file, 0, 0);
    EXPECT_EQ(dialogs, 0) << "refused while the measurement's stop is pending";
    EXPECT_EQ(kernel.m_bDataLoaded.load(), 0);

    // The notice comes: the frame stops, the file gets its final head, and it opens.
    program.Messenger().post(frame->NotifyTarget(), CMainFrame::WM_KERNEL_NOTIFY, 0, 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return LimitBoxShown(); }, kTimeoutMs));
    EXPECT_EQ(ReadAt<std::uint32_t>(file, 96 + 3852), 1u);
    EXPECT_GE(ReadAt<std::int32_t>(file, 96 + 1804), ReadAt<std::int32_t>(file, 96 + 1800));
    EXPECT_GT(ReadAt<std::int32_t>(file, 96 + 1804), 0);
    program.Frame()->LoadDataFile(file, 0, 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(kernel.m_bDataLoaded.load(), 1);
    frame->EndSession();
}

} // namespace
