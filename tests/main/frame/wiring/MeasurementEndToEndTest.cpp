// A measurement as the operator runs it in the main window, against the real kernel and
// driver and the module emulator on a loopback address of the test's own: the details dialog
// with a pulse limit, Start once the kernel prepared, the kernel's stop at the limit, the data
// file's heads, and the file reopened for review.
#include "tests/kernel/settings/live/LiveKernelTest.h"

#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/KernelNotify.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/IAppFrame.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/files/CFileImageView.h"
#include "main/frame/heads/CFileHeadReader.h"
#include "main/frame/heads/CFileHeaderChecker.h"
#include "main/frame/measurement/CMeasDetailsDlg.h"
#include "main/frame/services/RecentFileList.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CMyWnd.h"
#include "main/graphs/COnlineParamWnd.h"
#include "platform/BinaryFile.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <set>

namespace {

constexpr std::uint32_t kChannels = 4;
constexpr std::int32_t kPulseLimit = 1500;
constexpr int kActivityWindow = 6;
// A configuration block of the test's own, which no recorded image holds.
constexpr std::uint32_t kForeignBlock = 240;

QAction* FindAction(QWidget& frame, const QString& text)
{
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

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

class MeasurementEndToEndTest : public LiveKernelTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server";
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "home").string()));
        ASSERT_NO_FATAL_FAILURE(StartEmulator(kChannels, 5151));
        messenger = std::make_unique<plat::QtMessenger>();
        const std::filesystem::path written = WriteConfig();
        std::filesystem::copy_file(written, dir / "sorvik.cfg", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories(dir / "data");
        messenger.reset();
        Pelkor_SetModulePort(emulator->port());
    }

    // The details dialog as the operator fills it: data only, into the test's folder, with a
    // limit of kPulseLimit pulses.
    static std::string KernelConsole(CKernel& kernel)
    {
        std::string all;
        if (auto* log = dynamic_cast<CConsoleLog*>(kernel.GetConsole()))
            for (const auto& line : log->Lines())
                all += line + "\n";
        return all;
    }

    static std::string Listing(const std::filesystem::path& folder)
    {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            all += entry.path().string() + "\n";
        return all;
    }

    std::string Questions() const
    {
        std::string all;
        for (const auto& q : prompt.questions())
            all += q.text + "\n";
        return all;
    }

    static int FillDetails(QDialog& dialog, const std::filesystem::path& data)
    {
        auto& details = static_cast<CMeasDetailsDlg&>(dialog);
        details.dataFolder = data;
        auto* noData = details.item<QCheckBox>(CMeasDetailsDlg::IDC_NO_DATA);
        if (noData->isChecked())
            noData->click();
        auto* noOsc = details.item<QCheckBox>(CMeasDetailsDlg::IDC_NO_OSC);
        if (noOsc != nullptr && !noOsc->isChecked())
            noOsc->click();
        auto* pulses = details.item<QCheckBox>(CMeasDetailsDlg::IDC_STOP_PULSES);
        if (!pulses->isChecked())
            pulses->click();
        auto* time = details.item<QCheckBox>(CMeasDetailsDlg::IDC_STOP_TIME);
        if (time->isChecked())
            time->click();
        auto* limit = details.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_PULSES);
        limit->setText(QString::number(kPulseLimit));
        details.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->setText("Tank.qrd");
        return DialogRunner::pressOk(dialog);
    }
};

TEST_F(MeasurementEndToEndTest, APulseLimitStopsTheMeasurementAndItsFileReopens)
{
    CMainApp::Options options;
    options.prompt = &prompt;
    options.currentFolder = dir.path();
    ASSERT_TRUE(std::filesystem::exists(dir / "sorvik.cfg"));
    options.commandLine = (dir / "sorvik.cfg").string();
    CMainApp program(std::move(options));
    ASSERT_TRUE(program.InitInstance());
    CMainFrame* frame = program.MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    CKernel& kernel = program.Kernel();

    QAction* start = FindAction(*frame, "&Start");
    QAction* newMeasurement = FindAction(*frame, "&New Measurement");
    auto* menu = frame->findChild<CMainMenu*>();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(newMeasurement, nullptr);
    ASSERT_NE(menu, nullptr);
    const auto enabled = [menu](QAction* action) {
        menu->UpdateActions();
        return action->isEnabled();
    };
    // The boards come in; nothing is prepared yet.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return KernelConsole(kernel).find("Hardware final initialization completed.") != std::string::npos; },
        kTimeoutMs))
        << Questions() << KernelConsole(kernel);
    ASSERT_TRUE(enabled(newMeasurement));
    EXPECT_FALSE(enabled(start)) << "no measurement is prepared";

    frame->ToggleGraphWindow(kActivityWindow, 1);
    const std::filesystem::path data = dir / "data";
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) { return FillDetails(d, data); });
    newMeasurement->trigger();
    const std::filesystem::path file = data / "Tank.qrd";
    ASSERT_TRUE(std::filesystem::exists(file)) << Questions() << Listing(dir.path());
    EXPECT_FALSE(enabled(start)) << "the kernel has not prepared the new measurement yet";
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(start); }, kTimeoutMs)) << "the kernel prepared";
    EXPECT_EQ(kernel.m_bNewMeas.load(), 1);

    start->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 1u);
    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 100;
    hits.averagePeriodMs = 500;
    hits.seed = 11;
    emulator->startHits(hits);
    // The limit stops the measurement by itself: the stop box is answered by the prompt.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    emulator->stopHits();
    const std::uint64_t total = kernel.H_GetSumEvents();
    // The kernel's code 0 with the pulse limit: its box, then the stop.
    bool limitBox = false;
    for (const auto& question : prompt.questions())
        limitBox |= question.text == "Chosen impulse count made.\nSystem stopped!";
    EXPECT_TRUE(limitBox);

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
    {
        BinaryFile recorded(file.string(), BinaryFile::Mode::Read);
        CFileImageView image;
        ASSERT_EQ(image.Read(recorded, 96 + sizeof(TAG_MEAS_HEADER)), CFileImageView::Result::Ok);
        EXPECT_FALSE(image.BuildInfoText().empty()) << "block 27";
    }

    // Cancelling the opening leaves the kernel's configuration as it was, though it differs
    // from the file's image by now.
    const std::vector<std::uint8_t> marker = {1, 2, 3, 4, 5, 6, 7, 8};
    kernel.UpdateConfigBlock(kForeignBlock, marker.data(), static_cast<std::uint32_t>(marker.size()));
    ASSERT_EQ(kernel.DoSaveConfig(dir / "before.cfg"), 1);
    const QString titleBefore = frame->windowTitle();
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
    frame->grab().save("/tmp/wiring-reopened.png");

    // Exit removes no file that holds data.
    frame->EndSession();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 96u + sizeof(TAG_MEAS_HEADER));
}

} // namespace
