// An alarm as the operator makes it in the main window's alarm manager, fired by the real
// kernel and driver on the hits of the module emulator during a measurement started from
// the menu: its marker reaches the data file and its sound the program's one player.
#include "tests/main/frame/LiveFrameTest.h"
#include "main/frame/menu/MainCommands.h"
#include "tests/main/frame/ScriptedFileChooser.h"

#include "common/TagMeasHeader.h"
#include "main/frame/alarms/CAlarmMan.h"
#include "main/frame/alarms/CAlarmParamDlg.h"
#include "main/frame/alarms/CFrameAlarms.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameAlarms.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/datafiles/CFileImageView.h"
#include "main/frame/measurement/CMarkerList.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CKeyComboBox.h"
#include "platform/BinaryFile.h"
#include "platform/RecordingSoundPlayer.h"
#include "tests/platform/WavBuilder.h"
#include "SaveRendering.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

constexpr std::uint32_t kChannels = 4;
constexpr std::int32_t kPulseLimit = 1500;
constexpr std::uint32_t kHitRecord = 5;
constexpr std::uint32_t kMarkerRecord = 6;
constexpr std::uint32_t kMarkerTextRecord = 7;

struct StreamRecord {
    std::uint32_t kind;
    std::vector<std::uint8_t> body;
};

// The records from `offset` on: a tag (kind | body length << 16), then the body.
std::vector<StreamRecord> ReadRecords(const std::filesystem::path& path, std::uint64_t offset)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<StreamRecord> records;
    for (std::size_t at = offset; at + 4 <= bytes.size();) {
        std::uint32_t tag = 0;
        std::memcpy(&tag, &bytes[at], 4);
        const std::size_t length = tag >> 16;
        if (at + 4 + length > bytes.size())
            break;
        records.push_back({tag & 0xFFFF, std::vector<std::uint8_t>(bytes.begin() + at + 4, bytes.begin() + at + 4 + length)});
        at += 4 + length;
    }
    return records;
}

// Where the records of a data file begin: after the file header, the measurement header and
// the configuration image.
std::uint64_t RecordsOffset(const std::filesystem::path& path)
{
    BinaryFile file(path.string(), BinaryFile::Mode::Read);
    CFileImageView image;
    const std::uint64_t at = 96 + sizeof(TAG_MEAS_HEADER);
    return image.Read(file, at) == CFileImageView::Result::Ok ? image.End() : 0;
}

class AlarmLiveTest : public LiveFrameTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 7717));
        TempDir::WriteAll(wav, WavBuilder().format().data(100).build());
        chooser.answers = {wav};
        // Counted by the frame when it is built: the switch starts on.
        player.setHasOutputDevice(true);
    }

    // The alarm "Burst" as the operator makes it: active, condition 1 Channel [1, 1] by the
    // channel's name, a marker, and the sound picked with Browse and tried with Test.
    static int MakeBurstAlarm(QDialog& d, const std::string& channel1)
    {
        auto& dialog = static_cast<CAlarmParamDlg&>(d);
        dialog.item<QCheckBox>(CAlarmParamDlg::IDC_ACTIVE)->click();
        QTest::keyClicks(dialog.item<QLineEdit>(CAlarmParamDlg::IDC_NAME), "Burst");
        dialog.ParamList(0)->setCurrentIndex(dialog.ParamList(0)->FindKey(2));
        QTest::keyClicks(dialog.item<QLineEdit>(CAlarmParamDlg::kBoundIds[0][0]), QString::fromStdString(channel1));
        QTest::keyClicks(dialog.item<QLineEdit>(CAlarmParamDlg::kBoundIds[0][1]), QString::fromStdString(channel1));
        dialog.item<QCheckBox>(CAlarmParamDlg::IDC_MARKER)->click();
        dialog.item<QCheckBox>(CAlarmParamDlg::IDC_SOUND_USE)->click();
        dialog.item<QPushButton>(CAlarmParamDlg::IDC_SOUND_BROWSE)->click();
        dialog.item<QPushButton>(CAlarmParamDlg::IDC_SOUND_TEST)->click();
        d.show();
        SaveRendering(d, RenderPath("r23-live-alarm.png"));
        return DialogRunner::pressOk(d);
    }

    const std::filesystem::path wav = dir / "bell.wav";
    plat::RecordingSoundPlayer player;
    ScriptedFileChooser chooser;
};

TEST_F(AlarmLiveTest, AManagersAlarmFiresOnChannelOneWithMarkerAndSoundIntoTheDataFile)
{
    CMainApp::Options options = ProgramOptions();
    options.soundPlayer = &player;
    options.chooser = &chooser;
    CMainApp program(std::move(options));
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
    ASSERT_NE(host, nullptr);
    FrameAlarms& alarms = *host->Alarms();
    CKernel& kernel = program.Kernel();
    ASSERT_EQ(&program.SoundPlayer(), &player) << "the frame's and the kernel's player";
    const auto enabled = [frame](QAction* action) { return Enabled(*frame, action); };
    QAction* sound = FindAction(*frame, "S&ound");
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(enabled(sound));
    EXPECT_TRUE(sound->isChecked()) << "an output device: the switch starts on";

    // A measurement prepared from the menu: the kernel knows its channels now. Show Header's
    // key works once the measurement's file is being recorded.
    EXPECT_FALSE(alarms.HotKeyConditions().oscHeaderFlag);
    EXPECT_FALSE(IsHotKeyAllowed(main_cmd::ShowHeader, alarms.HotKeyConditions()));
    DialogRunner::ScopedScript details("CMeasDetailsDlg",
                                       [this](QDialog& d) { return FillDetails(d, DataFolder(), "Alarm.qrd", kPulseLimit); });
    FindAction(*frame, "&New Measurement")->trigger();
    const std::filesystem::path file = DataFolder() / "Alarm.qrd";
    ASSERT_TRUE(std::filesystem::exists(file)) << Questions() << Listing(dir.path());
    QAction* start = FindAction(*frame, "&Start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(start); }, kTimeoutMs)) << "the kernel prepared";

    // The operator adds the alarm in the manager and confirms it.
    const std::string channel1 = kernel.H_GetChanString(0, 0, 1, -1);
    ASSERT_FALSE(channel1.empty());
    DialogRunner::ScopedScript param("CAlarmParamDlg", [&channel1](QDialog& d) { return MakeBurstAlarm(d, channel1); });
    DialogRunner::ScopedScript manager("CAlarmMan", [](QDialog& d) {
        static_cast<CAlarmMan&>(d).OnAdd();
        return DialogRunner::pressOk(d);
    });
    QAction* alarmManager = FindAction(*frame, "Alarm &Manager");
    ASSERT_NE(alarmManager, nullptr);
    alarmManager->trigger();
    ASSERT_EQ(alarms.Alarms().Alarms().Count(), 1u) << Questions();
    ASSERT_EQ(chooser.calls.size(), 1u);
    EXPECT_TRUE(chooser.calls[0].open);
    EXPECT_EQ(chooser.calls[0].filter, "Sound files (*.wav)|*.wav|All files (*.*)|*.*||");
    EXPECT_EQ(chooser.calls[0].extension, "wav");
    // The dialog's Test played the picked file through the same player.
    ASSERT_EQ(player.requests().size(), 1u);
    EXPECT_EQ(player.requests()[0].file, wav);

    // Started: the alarm fires on channel 1's hits among the hits of every channel.
    start->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 1u) << KernelConsole(kernel);
    EXPECT_TRUE(alarms.HotKeyConditions().oscHeaderFlag);
    EXPECT_TRUE(IsHotKeyAllowed(main_cmd::ShowHeader, alarms.HotKeyConditions()));

    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 100;
    hits.averagePeriodMs = 500;
    hits.seed = 23;
    emulator->startHits(hits);
    const CMarkerList& markers = alarms.Markers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return markers.Count() > 0 && player.requests().size() > 1; }, kTimeoutMs))
        << KernelConsole(kernel);
    // Switched off from the menu, the alarms ask for no sound while they go on firing.
    sound->trigger();
    EXPECT_FALSE(alarms.Alarms().Sound().IsOn());
    // A sound the player had taken before the switch plays to its end: counted from the next
    // alarm on, nothing more is asked.
    const std::size_t before = markers.Count();
    ASSERT_TRUE(QTest::qWaitFor([&] { return markers.Count() > before; }, kTimeoutMs));
    const std::size_t asked = player.requests().size();
    const std::size_t marked = markers.Count();
    ASSERT_TRUE(QTest::qWaitFor([&] { return markers.Count() > marked + 2; }, kTimeoutMs));
    EXPECT_EQ(player.requests().size(), asked);
    // The kernel plays its loaded copy of the WAV.
    const auto played = player.requests()[1];
    EXPECT_EQ(played.kind, plat::RecordingSoundPlayer::Request::Kind::ImageAndWait);
    EXPECT_TRUE(played.accepted);
    EXPECT_EQ(played.imageSize, std::filesystem::file_size(wav));

    // The pulse limit stops the measurement and closes its file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs))
        << Questions() << kernel.H_GetSumEvents();
    emulator->stopHits();
    const std::string expected = "Burst\nChannel: " + channel1;
    const std::size_t count = markers.Count();
    EXPECT_LT(count * 2, kernel.H_GetSumEvents()) << "a quarter of the hits are channel 1's";
    for (std::size_t k = 0; k < count; ++k)
        EXPECT_EQ(markers.GetMarkerText(k), expected) << "only channel 1's hits fire";

    // The data file holds each marker's time record and its text record.
    const std::uint64_t offset = RecordsOffset(file);
    ASSERT_GT(offset, 0u);
    std::size_t times = 0;
    std::vector<std::string> texts;
    for (const StreamRecord& record : ReadRecords(file, offset)) {
        times += record.kind == kMarkerRecord ? 1 : 0;
        if (record.kind == kMarkerTextRecord && record.body.size() >= 4)
            texts.emplace_back(reinterpret_cast<const char*>(record.body.data()) + 4,
                               strnlen(reinterpret_cast<const char*>(record.body.data()) + 4, record.body.size() - 4));
    }
    EXPECT_EQ(times, count);
    ASSERT_EQ(texts.size(), count);
    for (const std::string& text : texts)
        EXPECT_EQ(text, expected);
    frame->grab().save(RenderPath("r23-live-frame.png"));
    frame->EndSession();
}

// An amplitude alarm on every channel, as the operator makes it, through a measurement of the
// emulator's hits at the rate of its demonstration: every hit reaches the data file, the
// measurement ends at its own limit, every hit the alarm fires on gives its marker, and a time
// window draws each second that has markers once.
TEST_F(AlarmLiveTest, AnAmplitudeAlarmOnEveryHitLeavesTheMeasurementWholeAndDrawsEachSecondOnce)
{
    CMainApp::Options options = ProgramOptions();
    options.soundPlayer = &player;
    CMainApp program(std::move(options));
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
    ASSERT_NE(host, nullptr);
    FrameAlarms& alarms = *host->Alarms();
    CKernel& kernel = program.Kernel();
    constexpr int kHitsAgainstTime = 6;
    frame->ToggleGraphWindow(kHitsAgainstTime, 1);
    auto* window = dynamic_cast<CGraphFrameWnd*>(frame->FindWindowByType(kHitsAgainstTime));
    ASSERT_TRUE(window != nullptr && window->Graph() != nullptr);
    ASSERT_TRUE(PrepareMeasurement(*frame, "Amplitude.qrd", kPulseLimit));

    constexpr std::int32_t kAmplitudeDb = 5;
    DialogRunner::ScopedScript param("CAlarmParamDlg", [](QDialog& d) {
        auto& dialog = static_cast<CAlarmParamDlg&>(d);
        dialog.item<QCheckBox>(CAlarmParamDlg::IDC_ACTIVE)->click();
        QTest::keyClicks(dialog.item<QLineEdit>(CAlarmParamDlg::IDC_NAME), "Amplitude");
        dialog.ParamList(0)->setCurrentIndex(dialog.ParamList(0)->FindKey(kAmplitudeDb));
        QTest::keyClicks(dialog.item<QLineEdit>(CAlarmParamDlg::kBoundIds[0][0]), "0");
        QTest::keyClicks(dialog.item<QLineEdit>(CAlarmParamDlg::kBoundIds[0][1]), "120");
        dialog.item<QCheckBox>(CAlarmParamDlg::IDC_MARKER)->click();
        return DialogRunner::pressOk(d);
    });
    DialogRunner::ScopedScript manager("CAlarmMan", [](QDialog& d) {
        static_cast<CAlarmMan&>(d).OnAdd();
        return DialogRunner::pressOk(d);
    });
    FindAction(*frame, "Alarm &Manager")->trigger();
    ASSERT_EQ(alarms.Alarms().Alarms().Count(), 1u) << Questions();

    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 200, 31);
    hits.averagePeriodMs = 500;
    QAction* start = FindAction(*frame, "&Start");
    ASSERT_TRUE(MeasureToPulseLimit(kernel, *start, hits)) << Questions() << KernelConsole(kernel);

    // Every hit of the measurement is in its file, and each fired the alarm once.
    const std::filesystem::path file = DataFolder() / "Amplitude.qrd";
    const std::uint64_t offset = RecordsOffset(file);
    ASSERT_GT(offset, 0u);
    std::size_t hitRecords = 0, times = 0, texts = 0;
    for (const StreamRecord& record : ReadRecords(file, offset)) {
        hitRecords += record.kind == kHitRecord ? 1 : 0;
        times += record.kind == kMarkerRecord ? 1 : 0;
        texts += record.kind == kMarkerTextRecord ? 1 : 0;
    }
    EXPECT_EQ(hitRecords, static_cast<std::size_t>(kPulseLimit));
    const CMarkerList& markers = alarms.Markers();
    EXPECT_EQ(markers.Count(), hitRecords);
    EXPECT_EQ(times, markers.Count());
    EXPECT_EQ(texts, markers.Count());
    ASSERT_GT(markers.Count(), 0u);
    EXPECT_EQ(markers.GetMarkerText(0).rfind("Amplitude\nAmplitude, [dB]: ", 0), 0u) << markers.GetMarkerText(0);

    // The window draws one line for each second that has markers, however many it has.
    const std::vector<std::uint32_t>& lines = window->Graph()->TimeMarkers();
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.size(), markers.Count() / 10) << "a line for each second, not for each marker";
    std::vector<std::uint32_t> distinct = lines;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "no second drawn twice";
    frame->grab().save(RenderPath("alarm-every-hit-frame.png"));
    frame->EndSession();
}

} // namespace
