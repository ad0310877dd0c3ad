// An alarm as the operator makes it in the manager, fired by the real kernel on the hits of
// the module emulator: its marker reaches the data file and its sound the program's player.
#include "tests/kernel/settings/live/LiveKernelTest.h"

#include "common/CMsgMan.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/KernelNotify.h"
#include "main/frame/alarms/AlarmManCommand.h"
#include "main/frame/alarms/CAlarmList.h"
#include "main/frame/alarms/CAlarmMan.h"
#include "main/frame/alarms/CAlarmNotifications.h"
#include "main/frame/alarms/CAlarmParamDlg.h"
#include "main/frame/alarms/CAlarmSoundSwitch.h"
#include "main/frame/alarms/CKernelAlarmHost.h"
#include "main/frame/alarms/IAlarmLocation.h"
#include "main/frame/alarms/IAlarmMarkers.h"
#include "main/frame/heads/SorvikStrings.h"
#include "main/graphs/CKeyComboBox.h"
#include "platform/BinaryFile.h"
#include "platform/RecordingSoundPlayer.h"
#include "tests/platform/WavBuilder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <cstring>

namespace {

// The frame's marker texts.
class MarkerTexts : public IAlarmMarkers {
public:
    std::vector<std::string> texts;
    std::size_t MarkerTextCount() const override { return texts.size(); }
    void AddTimeMarker(std::int32_t) override { texts.emplace_back(); }
    void SetMarkerText(std::size_t marker, const std::string& text) override { texts.at(marker) = text; }
};

struct StreamRecord {
    std::uint32_t kind;
    std::vector<std::uint8_t> body;
};

// The records after the file's first `skip` bytes: a tag (kind | body length << 16), then the body.
std::vector<StreamRecord> ReadRecords(const std::filesystem::path& path, std::size_t skip)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<StreamRecord> records;
    for (std::size_t at = skip; at + 4 <= bytes.size();) {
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

class AlarmLiveTest : public LiveKernelTest {
protected:
    plat::RecordingSoundPlayer player;
};

TEST_F(AlarmLiveTest, AManagersAlarmFiresOnChannelOneWithMarkerAndSound)
{
    ASSERT_NO_FATAL_FAILURE(StartEmulator(4, 7717));
    messenger = std::make_unique<plat::QtMessenger>();
    const std::filesystem::path config = WriteConfig();
    Pelkor_SetModulePort(emulator->port());
    KernelFactory::Options options = Options(nullptr);
    options.soundPlayer = &player;
    factory = std::make_unique<KernelFactory>(options);
    CKernel& kernel = factory->Kernel();
    ASSERT_NO_FATAL_FAILURE(InitKernel(config));

    CMsgMan messages(sorvikStrings(), &prompt);
    CKernelAlarmHost host(kernel, messages);
    CAlarmList alarms;
    MarkerTexts markers;
    NoAlarmLocation location;
    CAlarmNotifications notifications(alarms, host, markers, location, sorvikStrings());
    std::vector<int> notices;
    const auto frame = messenger->createTarget([&](std::uint32_t msg, plat::Messenger::WParam code,
                                                   plat::Messenger::LParam data) {
        if (msg != WM_KERNEL_NOTIFY)
            return plat::Messenger::LResult(0);
        notices.push_back(static_cast<int>(code));
        if (code == KN_SENDALARMMARKER)
            notifications.OnAlarmMarker(reinterpret_cast<const std::uint32_t*>(data));
        return plat::Messenger::LResult(1);
    });
    kernel.SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ConsoleHas("Hardware final initialization completed."); }, kTimeoutMs))
        << Console();

    kernel.NewMeas(1, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::count(notices.begin(), notices.end(), KN_STARTSYSTEM) > 0; }, kTimeoutMs))
        << Console();

    player.setHasOutputDevice(true);
    CAlarmSoundSwitch sound(host, player);
    ASSERT_TRUE(sound.IsOn());
    const std::filesystem::path wav = dir / "bell.wav";
    TempDir::WriteAll(wav, WavBuilder().format().data(100).build());
    const std::string channel1 = host.H_GetChanString(0);
    ASSERT_FALSE(channel1.empty());

    // The operator adds the alarm in the manager and confirms it.
    DialogRunner::ScopedScript param("CAlarmParamDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CAlarmParamDlg&>(d);
        dialog.item<QCheckBox>(CAlarmParamDlg::IDC_ACTIVE)->click();
        QTest::keyClicks(dialog.item<QLineEdit>(CAlarmParamDlg::IDC_NAME), "Burst");
        dialog.ParamList(0)->setCurrentIndex(dialog.ParamList(0)->FindKey(2));
        QTest::keyClicks(dialog.item<QLineEdit>(1173), QString::fromStdString(channel1));
        QTest::keyClicks(dialog.item<QLineEdit>(1174), QString::fromStdString(channel1));
        dialog.item<QCheckBox>(CAlarmParamDlg::IDC_MARKER)->click();
        dialog.item<QCheckBox>(CAlarmParamDlg::IDC_SOUND_USE)->click();
        QTest::keyClicks(dialog.item<QLineEdit>(CAlarmParamDlg::IDC_SOUND_PATH), QString::fromStdString(wav.string()));
        return DialogRunner::pressOk(d);
    });
    DialogRunner::ScopedScript manager("CAlarmMan", [](QDialog& d) {
        static_cast<CAlarmMan&>(d).OnAdd();
        return DialogRunner::pressOk(d);
    });
    CAlarmMan man(sorvikStrings(), &prompt, host, location, player, [] { return 0; }, AlarmFileChooser{});
    ASSERT_EQ(OnAlarmman(alarms, host, man), 1);
    ASSERT_EQ(alarms.Count(), 1u) << (prompt.count() ? prompt.questions().back().text : std::string());

    kernel.H_StartSystem();
    ASSERT_EQ(kernel.GetSystemState(), 1u) << Console();
    BinaryFile file(dir / "alarm.qrd", BinaryFile::Mode::CreateRead);
    file.write("HEAD", 4);
    kernel.D_SetDataFilePtr(&file);
    emu::HitOptions hits;
    hits.channels = 1;
    hits.ratePerChannel = 40;
    emulator->startHits(hits);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !markers.texts.empty() && !player.requests().empty(); }, kTimeoutMs))
        << Console();
    // Switched off, the alarms ask for no sound while they go on firing.
    sound.OnSound();
    const std::size_t asked = player.requests().size();
    const std::size_t marked = markers.texts.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return markers.texts.size() > marked + 2; }, kTimeoutMs));
    EXPECT_EQ(player.requests().size(), asked);
    // The kernel plays its loaded copy of the WAV.
    EXPECT_TRUE(player.requests()[0].accepted);
    EXPECT_EQ(player.requests()[0].imageSize, std::filesystem::file_size(wav));

    kernel.H_StopSystem();
    kernel.D_SetDataFilePtr(nullptr);
    file.close();
    const std::string expected = "Burst\nChannel: " + channel1;
    EXPECT_EQ(markers.texts[0], expected);
    const auto records = ReadRecords(dir / "alarm.qrd", 4);
    const auto marker = std::find_if(records.begin(), records.end(), [](const StreamRecord& r) { return r.kind == 6; });
    const auto text = std::find_if(records.begin(), records.end(), [](const StreamRecord& r) { return r.kind == 7; });
    ASSERT_NE(marker, records.end());
    ASSERT_NE(text, records.end());
    ASSERT_GE(text->body.size(), 4u + expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->body.data()) + 4, expected.size()), expected);
    messenger->destroyTarget(frame);
}

} // namespace
