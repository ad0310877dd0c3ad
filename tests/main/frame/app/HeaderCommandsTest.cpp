// The header views reached from the File menu of the running program: the data-file header
// of the file under review and the waveform-file header with its waves, each with its
// hardware details, read without changing the kernel's configuration.
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameCommands.h"
#include "main/frame/app/IAppFrame.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/app/FrameOscFiles.h"

#include "TempDir.h"
#include "common/CfgText.h"
#include "common/TagEvDataOut.h"
#include "common/TagSdoHdr.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "kernel/data/DataRecords.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "kernel/lib/KernelFactory.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/bars/CViewBar.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/datafiles/ui/CHardInfoDlg.h"
#include "main/frame/files/COscHeaderDlg.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/post/filter/CFilterSetupDlg.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "common/TagPreFilterData.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/datafiles/ImageBytes.h"
#include "tests/main/frame/files/WaveFileFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <unistd.h>
#include "SaveRendering.h"

namespace {

// Starts the program for each test in a temporary folder and opens files the tests write
// themselves, so the header texts to expect are known. WriteDataFile and WriteOscFile build them
// from Header and Image; LoadDataFile, SdoFileOpen or a menu action then opens a header dialog,
// which a script registered beforehand reads and closes. Most values are copied into locals and
// checked after the dialog has returned. The kernel's configuration is compared through files
// saved before and after a view. The frame ends its session before the program is destroyed.
constexpr std::uint32_t kChannels = 2;
// A configuration block of the test's own, which no recorded image holds.
constexpr std::uint32_t kForeignBlock = 240;
// Image stores this text as block 27 of each written file, so it is what "Hardware details" has to
// show.
const std::u16string kBuildInfo = u"Sorvik 3.1 build of Jan  5 2026\r\nBoard 1: 2 channels\r\n";
// As the dialog shows it: the field's mark takes the last character, lines end in line feeds.
const std::string kBuildInfoShown = "Sorvik 3.1 build of Jan  5 2026\nBoard 1: 2 channels";

// Reads the whole file without translating line ends. A file that cannot be opened gives an empty
// vector, which is why SavedConfiguration checks the result of the save as well.
std::vector<char> Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Tries the one-line field first and the multi-line one second. When the id fits neither, the
// result is empty and looks the same as an empty field.
QString EditText(DialogBase& dialog, int id)
{
    if (auto* line = dialog.item<QLineEdit>(id))
        return line->text();
    if (auto* text = dialog.item<QPlainTextEdit>(id))
        return text->toPlainText();
    return {};
}

// Presses "Hardware details" and keeps what its dialog shows.
QString HardwareDetails(DialogBase& dialog, const QString& png)
{
    // Called from inside a header dialog's script, so the details dialog runs above the header.
    // The script below must exist before the button is clicked; by the time click() returns it has
    // filled this text.
    QString shown;
    DialogRunner::ScopedScript details("CHardInfoDlg", [&](QDialog& d) {
        auto& info = static_cast<CHardInfoDlg&>(d);
        shown = info.item<QPlainTextEdit>(CHardInfoDlg::IDC_TEXT)->toPlainText();
        info.adjustSize();
        info.grab().save(png);
        return DialogRunner::pressCancel(d);
    });
    auto* button = dialog.item<QPushButton>(CHeaderDlgBase::IDC_HARD_DETAILS);
    // A distinct text instead of an empty one, so that the caller's comparison fails with the
    // cause in its message.
    if (button == nullptr || !button->isEnabled())
        return "(disabled)";
    button->click();
    return shown;
}

class HeaderCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server";
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / "profile").string()));
        // Written first, because the program is started in this folder and is to find its
        // configuration there.
        WriteConfiguration(home / "sorvik.cfg");
        CMainApp::Options options;
        options.commandLine = "/p";
        options.prompt = &prompt;
        options.currentFolder = home.path();
        program = std::make_unique<CMainApp>(std::move(options));
        ASSERT_TRUE(program->InitInstance());
        frame = program->MainFrame();
        ASSERT_NE(frame, nullptr);
        // The tests take pictures and look for progress windows over the frame, so the frame has
        // to be on the screen before a test begins.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        menu = frame->findChild<CMainMenu*>();
        ASSERT_NE(menu, nullptr);
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when there may be no frame yet. The
        // frame belongs to the running program, so its session is ended before the program goes.
        if (frame != nullptr)
            frame->EndSession();
        program.reset();
    }

    // Makes the file with a kernel of its own, which is gone when the function returns; the
    // program under test shares nothing with it but the file. The separate prompt keeps questions
    // asked here out of the fixture's count.
    static void WriteConfiguration(const std::filesystem::path& path)
    {
        plat::ScriptedPrompt writerPrompt;
        KernelFactory::Options options;
        options.prompt = &writerPrompt;
        KernelFactory factory(options);
        ASSERT_NE(factory.Kernel().InitKernel(1, {}, {}), 0);
        ASSERT_EQ(factory.Kernel().DoSaveConfig(path), 1);
    }

    // Matches the whole label including the ampersand of its mnemonic, so the caller has to write
    // it as the menu does. Null when no action has that text.
    QAction* Action(const QString& text) const
    {
        for (QAction* action : frame->findChildren<QAction*>())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // Refreshes the menu's states before it reads one. Without that, isEnabled() would tell the
    // state of the last refresh and not that of the files open now.
    bool Enabled(QAction* action) const
    {
        menu->UpdateActions();
        return action->isEnabled();
    }

    // The tests read these values back from the dialogs: stopReason 2 shows as "Counts number
    // exceeded" and pulsesSum as "1234". The start and stop are 100 seconds apart, and the waves
    // written by WriteOscFile begin 10 seconds after the start.
    static TAG_MEAS_HEADER Header(std::u16string_view object)
    {
        TAG_MEAS_HEADER header{};
        header.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
        header.averagingUs = 1000000;
        header.startTime = 1700000000;
        header.stopTime = 1700000100;
        header.stopAtTime = 1;
        header.pulsesSum = 1234;
        header.stopReason = 2;
        WriteCfgText(std::u16string(object).c_str(), header.objectName, sizeof header.objectName);
        return header;
    }

    // Its channels' oscilloscope inputs sample at a rate an input can have, as a recording's
    // configuration does (a rate of 0 is repaired, with a word, when the image is read).
    static std::vector<std::uint8_t> Image(std::uint32_t channels = kChannels)
    {
        // One zeroed record for each channel, placed CHANNEL_CFG_SIZE bytes apart: for two
        // channels at offsets 0 and CHANNEL_CFG_SIZE. The number of channels decides the block's
        // size, so images for two and three channels differ.
        std::vector<std::uint8_t> modules(channels * CHANNEL_CFG_SIZE);
        for (std::uint32_t c = 0; c < channels; ++c) {
            TAG_CHANNEL_CFG record{};
            record.osc[0].rateKHz = record.osc[1].rateKHz = 1000;
            std::memcpy(modules.data() + c * CHANNEL_CFG_SIZE, &record, sizeof record);
        }
        return MakeImage({{CFG_BLOCK_MODULES, modules}, {27, BuildInfo(kBuildInfo)}});
    }

    // A recorded data file; with a pre-filter, its header says the pre-filter was used and
    // stores it.
    std::filesystem::path WriteDataFile(const TAGPreFilterData* preFilter = nullptr, const char* name = "Tank#03.qrd")
    {
        // The name may hold a folder below home, which must exist already. The parts are written
        // in a fixed order: file header, measurement header, configuration image. The save test
        // relies on the measurement header starting at byte 96.
        const std::filesystem::path path = home / name;
        BinaryFile file(path, BinaryFile::Mode::Create);
        const TAG_FILE_HDR fileHeader = CFileHeaderChecker::MakeHeader(HeadedFileKind::Data, 7);
        TAG_MEAS_HEADER header = Header(u"Tank farm");
        NameFiles(header);
        if (preFilter != nullptr) {
            header.usePreFilter = 1;
            // The header keeps the pre-filter as raw bytes, so the record is copied in whole. The
            // flag above has to be set too, as it is what says that a pre-filter was used.
            std::memcpy(header.preFilter, preFilter, sizeof *preFilter);
        }
        const auto image = Image();
        file.write(&fileHeader, sizeof fileHeader);
        file.write(&header, sizeof header);
        file.write(image.data(), image.size());
        return path;
    }

    // storeCount clear: the file's head leaves the number of waves unwritten, as a recording
    // that was cut off does.
    std::filesystem::path WriteOscFile(std::uint32_t waves, std::uint32_t channels = kChannels,
                                       const char* name = "Tank#03.osc", bool storeCount = true)
    {
        const std::filesystem::path path = home / name;
        BinaryFile file(path, BinaryFile::Mode::Create);
        TAG_MEAS_HEADER header = Header(u"Pipe rack");
        NameFiles(header);
        TAG_SDO_HDR sdo{};
        // A stored count of 0 is what makes the program count the waves itself when it opens the
        // file.
        sdo.waveCount = storeCount ? waves : 0;
        sdo.waveBufferSize = 64;
        sdo.descriptorSize = sizeof(TAG_SDO_WAVE);
        const auto image = Image(channels);
        WriteOscHead(file, header, sdo, image);
        // The waves take the channels in turn and are one second apart. Three waves on two
        // channels get channels 0, 1, 0 and the seconds 1700000010, 1700000011 and 1700000012.
        for (std::uint32_t i = 0; i < waves; ++i)
            WriteWaves(file, {MakeWave(static_cast<std::int32_t>(i % channels), 16, 1700000010 + i)});
        return path;
    }

    // The kernel's configuration as a file, after a block of the test's own went in, so that
    // it differs from every file's image.
    std::vector<char> SavedConfiguration(const char* name)
    {
        CKernel& kernel = program->Kernel();
        // Checked on its own, since two failed saves would both read as empty and compare equal.
        EXPECT_EQ(kernel.DoSaveConfig(home / name), 1);
        return Bytes(home / name);
    }

    void MarkConfiguration()
    {
        const std::vector<std::uint8_t> marker = {1, 2, 3, 4, 5, 6, 7, 8};
        // Should viewing a header put the file's image into the kernel, this block would be lost
        // or the other blocks changed, and the saved files would differ. Call it before the first
        // save.
        program->Kernel().UpdateConfigBlock(kForeignBlock, marker.data(), static_cast<std::uint32_t>(marker.size()));
    }

    // The data and waveform file names a written file's header records (none when empty).
    void NameFiles(TAG_MEAS_HEADER& header) const
    {
        // The format is bounded by the field, so a name that is too long is cut and still ends in
        // a null.
        std::snprintf(header.dataFileName, sizeof header.dataFileName, "%s", recordedData.c_str());
        std::snprintf(header.oscFileName, sizeof header.oscFileName, "%s", recordedOsc.c_str());
    }

    // The order matters on destruction: members go in reverse, so the folder and the prompt
    // outlive the program, which holds the prompt's address.
    TempDir home;
    std::string recordedData, recordedOsc;
    plat::ScriptedPrompt prompt{plat::IDNO};
    std::unique_ptr<CMainApp> program;
    CMainFrame* frame = nullptr;
    CMainMenu* menu = nullptr;
};

TEST_F(HeaderCommandsTest, ShowHeaderViewsTheLoadedDataFileWithoutTouchingTheConfiguration)
{
    QAction* show = Action("Show &Header");
    ASSERT_NE(show, nullptr);
    EXPECT_FALSE(Enabled(show)) << "no data file loaded, no measurement recorded";

    const std::filesystem::path file = WriteDataFile();
    {
        // Confirms the header, which lets the file open. The block ends this script before another
        // one for the same dialog class is registered.
        DialogRunner::ScopedScript open("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        program->Frame()->LoadDataFile(file, 0, 0);
    }
    ASSERT_EQ(program->Kernel().m_bDataLoaded.load(), 1) << "the file opened";
    ASSERT_TRUE(Enabled(show));

    MarkConfiguration();
    // Taken after the marker went in and before the header is viewed, so the comparison at the end
    // covers just the viewing.
    const auto before = SavedConfiguration("before.cfg");
    int shown = 0;
    QString stopReason, pulses, size, object, details;
    bool saveEnabled = false, optionsLocked = false;
    // The script copies what the dialog shows, because the dialog may no longer be used once the
    // command has returned. The counter proves that it ran at all.
    DialogRunner::ScopedScript view("CFileHeaderDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CFileHeaderDlg&>(d);
        ++shown;
        stopReason = EditText(dialog, CFileHeaderDlg::IDC_STOP_REASON);
        pulses = EditText(dialog, CFileHeaderDlg::IDC_PULSES);
        size = EditText(dialog, CFileHeaderDlg::IDC_FILE_SIZE);
        object = EditText(dialog, CHeaderDlgBase::IDC_OBJECT);
        saveEnabled = dialog.item<QPushButton>(CHeaderDlgBase::IDC_SAVE)->isEnabled();
        optionsLocked = !dialog.item<QWidget>(CFileHeaderDlg::IDC_READ_SETTINGS)->isEnabled();
        dialog.adjustSize();
        dialog.grab().save(RenderPath("r22-show-header.png"));
        // Opened while the header is still on the screen, as its button belongs to this dialog.
        details = HardwareDetails(dialog, RenderPath("r22-hard-info-data.png"));
        return DialogRunner::pressCancel(d);
    });
    show->trigger();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(stopReason, "Counts number exceeded");
    EXPECT_EQ(pulses, "1234");
    EXPECT_EQ(size.toStdString(), std::to_string(std::filesystem::file_size(file)));
    EXPECT_EQ(object, "Tank farm");
    EXPECT_TRUE(saveEnabled) << "viewing: the general information may be saved";
    EXPECT_TRUE(optionsLocked) << "viewing: no opening options";
    EXPECT_EQ(details.toStdString(), kBuildInfoShown);
    EXPECT_EQ(SavedConfiguration("after.cfg"), before) << "the kernel's configuration is untouched";
}

// A header dialog looks for the measurement's other file next to the opened file first, then
// where its header names it, read against the program's current folder (the test's home): the
// data file's header offers to open the waveform file, the waveform file's the data file, only
// when one is found.
TEST_F(HeaderCommandsTest, TheHeaderDialogsFindTheOtherFileBesideOrInTheCurrentFolder)
{
    // One place for the missing partner and whether the dialog should find it. "field" is the
    // opened file's own folder and "." the program's current one.
    struct Case {
        const char* where;
        const char* folder; // of the other file, below home; null: it does not exist
        bool found;
    };
    const std::filesystem::path field = home / "field";
    std::filesystem::create_directories(field);
    for (const Case& c : {Case{"beside", "field", true}, Case{"in the current folder", ".", true},
                          Case{"nowhere", nullptr, false}}) {
        SCOPED_TRACE(c.where);
        // Each file's header names its partner by name alone, as a copied measurement keeps it.
        recordedData = "Vessel.qrd";
        recordedOsc = "Vessel.osc";
        // Clears what the previous case left in either folder, as a leftover partner would be
        // found in the "nowhere" case. Removing a file that does not exist is no error.
        for (const char* name : {"Vessel.qrd", "Vessel.osc"})
            for (const std::filesystem::path& folder : {home.path(), field})
                std::filesystem::remove(folder / name);
        const std::filesystem::path data = WriteDataFile(nullptr, "field/Vessel.qrd");
        const std::filesystem::path osc = WriteOscFile(2, kChannels, "field/Vessel.osc");
        // A copy of each, from which the partner is put where the case has it.
        const auto keep = [&](const std::filesystem::path& file) {
            const std::filesystem::path copy = home / "kept" / file.filename();
            std::filesystem::create_directories(copy.parent_path());
            std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
            return copy;
        };
        const std::filesystem::path dataCopy = keep(data), oscCopy = keep(osc);
        // Starts as the wrong answer, so a dialog that never appeared fails the check instead of
        // passing by chance.
        bool offered = !c.found;
        DialogRunner::ScopedScript dataHeader("CFileHeaderDlg", [&](QDialog& d) {
            offered = static_cast<CFileHeaderDlg&>(d).item<QWidget>(CFileHeaderDlg::IDC_OPEN_OSC)->isEnabled();
            return DialogRunner::pressCancel(d);
        });
        // WriteOscFile put the partner beside the data file. It is taken away first and then
        // copied to the place the case names, or to none.
        std::filesystem::remove(osc);
        if (c.folder != nullptr)
            std::filesystem::copy_file(oscCopy, home / c.folder / "Vessel.osc",
                                       std::filesystem::copy_options::overwrite_existing);
        program->Frame()->LoadDataFile(data, 0, 0);
        EXPECT_EQ(offered, c.found) << "the data file's header offers its waveform file";

        // Set to the wrong answer again, so that the result from the data file's dialog cannot
        // stand in for this one.
        offered = !c.found;
        DialogRunner::ScopedScript oscHeader("COscHeaderDlg", [&](QDialog& d) {
            offered = static_cast<COscHeaderDlg&>(d).item<QWidget>(COscHeaderDlg::IDC_OPEN_DATA)->isEnabled();
            return DialogRunner::pressCancel(d);
        });
        // The roles change: both possible places of the waveform file are cleared, then it goes
        // back beside as the file to open, and the data file becomes the partner that is moved.
        for (const std::filesystem::path& folder : {home.path(), field})
            std::filesystem::remove(folder / "Vessel.osc");
        std::filesystem::copy_file(oscCopy, osc);
        std::filesystem::remove(data);
        if (c.folder != nullptr)
            std::filesystem::copy_file(dataCopy, home / c.folder / "Vessel.qrd",
                                       std::filesystem::copy_options::overwrite_existing);
        program->Frame()->SdoFileOpen(osc, 0);
        EXPECT_EQ(offered, c.found) << "the waveform file's header offers its data file";
    }
}

// A file whose header says the hardware pre-filter was used: "Show pre-filter" shows the
// stored record in the filter settings dialog, locked for viewing, both before the file opens
// and from Show Header; a file recorded without one leaves the button disabled.
TEST_F(HeaderCommandsTest, ShowPreFilterViewsThePreFilterTheHeaderStores)
{
    TAGPreFilterData record{};
    record.dropFromFile = 1;
    record.passMode = 1;
    record.link[1] = 1; // conditions 1 and 2 joined by OR
    record.cond[0].key = filter_key::kAmplitudeDb;
    record.cond[0].enabled = 1;
    record.cond[0].low[0] = 40;
    record.cond[0].high[0] = 80;
    // The bounds say which limits of the interval count. Condition 1 has both on its first
    // interval, 40 and 80; condition 2 below has only the lower limit, 3, on its second interval.
    record.cond[0].bounds[0] = COND_LOW_BOUND | COND_HIGH_BOUND;
    record.cond[1].key = filter_key::kChannel;
    record.cond[1].enabled = 1;
    record.cond[1].low[1] = 3;
    record.cond[1].bounds[1] = COND_LOW_BOUND;

    struct Shown {
        int count = 0;
        int firstKey = -1, secondKey = -1;
        QString low, high, secondLow, secondHighOfFirst;
        bool keep = false, dontSave = false, orJoin = false;
        bool firstRowLocked = false, actionLocked = false;
    } shown;
    // Stays registered through all three openings, so its count adds up: 1 after the file is
    // opened, 2 after Show Header, and still 2 after the file without a pre-filter.
    DialogRunner::ScopedScript filter("CFilterSetupDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CFilterSetupDlg&>(d);
        ++shown.count;
        const auto key = [&dialog](int row) {
            // Gives -1 for a row without a chosen key, so an empty row cannot be taken for a key.
            auto* list = dialog.item<CKeyComboBox>(CFilterSetupDlg::RowListId(row));
            return list->currentIndex() < 0 ? -1 : list->GetKeyAt(list->currentIndex());
        };
        const auto bound = [&dialog](int row, int interval, bool upper) {
            return dialog.item<QLineEdit>(CFilterSetupDlg::BoundId(row, interval, upper))->text();
        };
        shown.firstKey = key(0);
        shown.secondKey = key(1);
        shown.low = bound(0, 0, false);
        shown.high = bound(0, 0, true);
        shown.secondLow = bound(1, 1, false);
        // The upper field of condition 2's first interval. The record gives that condition only a
        // lower limit on its second interval, so this field has to be empty.
        shown.secondHighOfFirst = bound(1, 0, true);
        shown.keep = dialog.item<QAbstractButton>(CFilterSetupDlg::IDC_KEEP)->isChecked();
        shown.dontSave = dialog.item<QAbstractButton>(CFilterSetupDlg::IDC_PRE_DONT_SAVE)->isChecked();
        shown.orJoin = dialog.item<QAbstractButton>(CFilterSetupDlg::RowJoinId(0, true))->isChecked();
        shown.firstRowLocked = !dialog.item<QWidget>(CFilterSetupDlg::RowListId(0))->isEnabled();
        shown.actionLocked = !dialog.item<QWidget>(CFilterSetupDlg::IDC_KEEP)->isEnabled() &&
                             !dialog.item<QWidget>(CFilterSetupDlg::IDC_PRE_DONT_SAVE)->isEnabled();
        dialog.adjustSize();
        dialog.grab().save(RenderPath("r22-show-prefilter.png"));
        return DialogRunner::pressCancel(d);
    });
    // Presses "Show pre-filter" in the header dialog when it is enabled; whether it was.
    bool enabled = false;
    const auto pressShow = [&enabled](QDialog& d, bool open) {
        auto* button = static_cast<CFileHeaderDlg&>(d).item<QPushButton>(CFileHeaderDlg::IDC_SHOW_PREFILTER);
        enabled = button->isEnabled();
        if (enabled)
            button->click();
        // The viewing dialog has closed by now, because click() returns only after it. The header
        // itself is then confirmed or cancelled as the phase needs.
        return open ? DialogRunner::pressOk(d) : DialogRunner::pressCancel(d);
    };

    const std::filesystem::path file = WriteDataFile(&record);
    {
        DialogRunner::ScopedScript open("CFileHeaderDlg", [&](QDialog& d) { return pressShow(d, true); });
        program->Frame()->LoadDataFile(file, 0, 0);
    }
    EXPECT_TRUE(enabled) << "before the file opens";
    ASSERT_EQ(shown.count, 1);
    EXPECT_EQ(shown.firstKey, filter_key::kAmplitudeDb);
    EXPECT_EQ(shown.secondKey, filter_key::kChannel);
    EXPECT_EQ(shown.low, "40");
    EXPECT_EQ(shown.high, "80");
    EXPECT_EQ(shown.secondLow, "3");
    EXPECT_EQ(shown.secondHighOfFirst, "") << "a bound the record does not give stays empty";
    EXPECT_TRUE(shown.keep);
    EXPECT_TRUE(shown.dontSave);
    EXPECT_TRUE(shown.orJoin);
    EXPECT_TRUE(shown.firstRowLocked) << "the viewer's layout";
    EXPECT_TRUE(shown.actionLocked);
    ASSERT_EQ(program->Kernel().m_bDataLoaded.load(), 1) << "the file opened";

    QAction* showHeader = Action("Show &Header");
    ASSERT_TRUE(Enabled(showHeader));
    // Each phase starts from the opposite of what it expects, here false and for the plain file
    // true, so a header dialog that never showed is noticed.
    enabled = false;
    {
        DialogRunner::ScopedScript view("CFileHeaderDlg", [&](QDialog& d) { return pressShow(d, false); });
        showHeader->trigger();
    }
    EXPECT_TRUE(enabled) << "from Show Header";
    EXPECT_EQ(shown.count, 2);

    const std::filesystem::path plain = WriteDataFile(nullptr, "Tank#04.qrd");
    // Starts as true because this file's button is expected to be disabled.
    enabled = true;
    {
        DialogRunner::ScopedScript open("CFileHeaderDlg", [&](QDialog& d) { return pressShow(d, false); });
        program->Frame()->LoadDataFile(plain, 0, 0);
    }
    EXPECT_FALSE(enabled) << "recorded without a pre-filter";
    EXPECT_EQ(shown.count, 2);
}

TEST_F(HeaderCommandsTest, ShowOscHeaderListsTheWavesAndShowsTheChosenOne)
{
    QAction* show = Action("Show OSC Heade&r");
    QAction* next = menu->Action(main_cmd::NextOscWave);
    QAction* previous = menu->Action(main_cmd::PrevOscWave);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(show, nullptr);
    EXPECT_FALSE(Enabled(show)) << "no waveform file open";

    const std::filesystem::path file = WriteOscFile(3);
    {
        DialogRunner::ScopedScript open("COscHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        // The script confirms the header, and the program then shows the first of the three waves,
        // which the view bar counts from 1.
        program->Frame()->SdoFileOpen(file, 0);
    }
    ASSERT_EQ(program->Kernel().m_bOscLoaded.load(), 1) << "the file opened";
    ASSERT_TRUE(Enabled(show));
    auto* host = dynamic_cast<MainFrameHost*>(program->Frame());
    ASSERT_NE(host, nullptr);
    // A reference to the live field, so each later check reads the number shown at that time.
    const QLineEdit& shownWave = host->Commands()->Bars().ViewBar().WaveNumber();
    EXPECT_EQ(shownWave.text(), "1") << "the view bar's wave number";

    // Marked after the file is open, because opening may itself change the kernel's state and only
    // the viewing is under test.
    MarkConfiguration();
    const auto before = SavedConfiguration("before.cfg");
    int shown = 0;
    QString waves, current, object, details;
    int rows = 0;
    bool saveEnabled = false;
    std::vector<char> during;
    DialogRunner::ScopedScript view("COscHeaderDlg", [&](QDialog& d) {
        auto& dialog = static_cast<COscHeaderDlg&>(d);
        ++shown;
        waves = EditText(dialog, COscHeaderDlg::IDC_WAVES);
        current = EditText(dialog, COscHeaderDlg::IDC_CUR_WAVE);
        object = EditText(dialog, CHeaderDlgBase::IDC_OBJECT);
        rows = dialog.RowsShown();
        // Every column heading of the wave list reads whole.
        auto* list = dialog.item<QTableWidget>(COscHeaderDlg::IDC_LIST);
        for (int c = 0; c < list->columnCount(); ++c) {
            const QString heading = list->horizontalHeaderItem(c)->text();
            EXPECT_GE(list->columnWidth(c), list->fontMetrics().horizontalAdvance(heading)) << heading.toStdString();
        }
        saveEnabled = dialog.item<QPushButton>(CHeaderDlgBase::IDC_SAVE)->isEnabled();
        dialog.adjustSize();
        dialog.grab().save(RenderPath("r22-show-osc-header.png"));
        details = HardwareDetails(dialog, RenderPath("r22-hard-info-osc.png"));
        // Showing the chosen wave is the kernel's review and may store its own state; the
        // header itself was read aside.
        during = SavedConfiguration("during.cfg");
        // The last wave is chosen.
        dialog.item<QSpinBox>(COscHeaderDlg::IDC_SPIN)->setValue(2);
        // The spin box counts from 0, so the value 2 is the third wave. OK makes the program show
        // it, and the view bar reads "3" below.
        return DialogRunner::pressOk(d);
    });
    show->trigger();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(waves, "3");
    EXPECT_EQ(current, "1") << "the first wave is shown after opening";
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(object, "Pipe rack");
    EXPECT_TRUE(saveEnabled);
    EXPECT_EQ(details.toStdString(), kBuildInfoShown);
    EXPECT_EQ(during, before) << "the kernel's configuration is untouched";
    // The third of three waves has no successor, so only the way back is open.
    EXPECT_FALSE(Enabled(next)) << "the last wave is shown";
    EXPECT_EQ(shownWave.text(), "3");
    EXPECT_TRUE(Enabled(previous));
    // Back to the first wave: from wave 2 the previous command shows wave 1 and is disabled.
    previous->trigger();
    EXPECT_EQ(shownWave.text(), "2");
    EXPECT_TRUE(Enabled(previous));
    // Goes from wave 2 to wave 1. The commands then swap states: nothing lies before the first
    // wave, and the next one is available again.
    previous->trigger();
    EXPECT_FALSE(Enabled(previous));
    EXPECT_TRUE(Enabled(next));
}

// Counting the waves of a file that did not store their number, and listing them, each show
// their progress over the frame. A cancel there is asked once more: declined, the opening goes
// on. A stopped count counts no wave: the header still shows, without waves and so without
// OK, and its Cancel leaves the file under review as it was; a stopped listing opens nothing.
TEST_F(HeaderCommandsTest, CancellingTheWaveCountOrListingLeavesTheOpenWaveformFileAsItWas)
{
    auto* host = dynamic_cast<MainFrameHost*>(program->Frame());
    ASSERT_NE(host, nullptr);
    // The file that must survive the cancelled openings. Its 3 waves tell it from the 400 of the
    // files opened over it.
    const std::filesystem::path first = WriteOscFile(3);
    {
        DialogRunner::ScopedScript open("COscHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        program->Frame()->SdoFileOpen(first, 0);
    }
    ASSERT_EQ(host->OscFiles()->Opener().Path(), first.string());
    const QLineEdit& shownWave = host->Commands()->Bars().ViewBar().WaveNumber();
    ASSERT_EQ(shownWave.text(), "1");

    const QString counting = "Calculate number of OSC ...";
    const QString listing = "Read list of OSC waves ...";
    // What the operator answers and what has to follow: the titles of the progress dialogs in
    // order, how often the header shows, and whether the new file replaces the first.
    struct Case {
        const char* file;
        bool storeCount;
        int answer;
        std::vector<QString> dialogs;
        int headers;
        bool opens;
    };
    // Yes stops the work and No lets it go on. With no stored count the counting comes first, and
    // stopping it still shows the header once. With a stored count the listing is first, and
    // stopping it shows no header. The resumed case passes through both and opens the file; it
    // comes last because it replaces the first file.
    const Case cases[] = {
        {"Uncounted.osc", false, plat::IDYES, {counting}, 1, false},
        {"Listed.osc", true, plat::IDYES, {listing}, 0, false},
        {"Resumed.osc", false, plat::IDNO, {counting, listing}, 1, true},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = WriteOscFile(400, kChannels, c.file, c.storeCount);
        // The operator presses Escape in the first progress dialog that shows.
        std::vector<QString> seen;
        bool pressed = false;
        QTimer operatorHand;
        // An interval of 0 fires whenever events are processed. SdoFileOpen runs on this same
        // thread, so the timer gets its turn only while the opening handles events, which is when
        // a progress dialog can take a key.
        operatorHand.setInterval(0);
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                // The progress dialog is found by its class name among the top-level windows,
                // because the opening creates it itself and gives the test no pointer to it.
                if (!window->isVisible() || !window->inherits("CLoadProgressDlg"))
                    continue;
                // The timer meets the same dialog many times. A title is kept only when it differs
                // from the last, so the list shows the sequence of dialogs and not the number of
                // looks.
                if (seen.empty() || seen.back() != window->windowTitle()) {
                    seen.push_back(window->windowTitle());
                    if (seen.size() == 1)
                        window->grab().save(RenderPath("osc-wave-count-progress.png"));
                }
                if (!pressed) {
                    // Set before the key is sent, since handling the key can process events and
                    // run this slot again. It also limits the test to one Escape, so the listing
                    // after a resumed count is left alone.
                    pressed = true;
                    QTest::keyClick(window, Qt::Key_Escape);
                }
            }
        });
        int headers = 0;
        // The operator confirms the header when it offers OK, and cancels it otherwise.
        DialogRunner::ScopedScript open("COscHeaderDlg", [&headers](QDialog& d) {
            ++headers;
            // A header without waves has its OK disabled, so Cancel is the only way out of it, as
            // in the stopped count.
            const bool offered = static_cast<COscHeaderDlg&>(d).item(plat::IDOK)->isEnabled();
            return offered ? DialogRunner::pressOk(d) : DialogRunner::pressCancel(d);
        });
        // Earlier cases have asked questions too, so only the growth by one is checked.
        const std::size_t asked = prompt.count();
        prompt.queueAnswer(c.answer);
        // Started just before the opening and stopped right after it, so no key is sent to any
        // dialog outside this call.
        operatorHand.start();
        program->Frame()->SdoFileOpen(file, 0);
        operatorHand.stop();

        EXPECT_EQ(seen, c.dialogs) << c.file;
        EXPECT_TRUE(pressed) << c.file;
        ASSERT_EQ(prompt.count(), asked + 1) << c.file;
        const auto question = prompt.questions().back();
        EXPECT_EQ(question.text, "Terminate operation?") << c.file;
        // The second button is the default, so pressing Enter on the question means No and the
        // work goes on.
        EXPECT_EQ(question.type, plat::MB_YESNO | plat::MB_ICONQUESTION | plat::MB_DEFBUTTON2) << c.file;
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible() && window->inherits("CLoadProgressDlg")) << "left open after " << c.file;
        EXPECT_EQ(headers, c.headers) << c.file;
        EXPECT_EQ(host->OscFiles()->Opener().Path(), (c.opens ? file : first).string()) << c.file;
        // A stopped opening must also keep the first file's list, not only its path: 3 entries,
        // against 400 when the new file was opened.
        EXPECT_EQ(host->OscFiles()->Opener().WaveList().size(), c.opens ? 400u : 3u) << c.file;
        EXPECT_EQ(program->Kernel().m_bOscLoaded.load(), 1) << c.file;
        EXPECT_EQ(shownWave.text(), "1") << c.file;
    }
}

TEST_F(HeaderCommandsTest, AWaveformFileOfAnotherMeasurementDropsTheLoadedData)
{
    // Both scripts stay registered for the whole test and confirm each header, so every file
    // offered here is really opened.
    DialogRunner::ScopedScript data("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    DialogRunner::ScopedScript osc("COscHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    program->Frame()->LoadDataFile(WriteDataFile(), 0, 0);
    ASSERT_EQ(program->Kernel().m_bDataLoaded.load(), 1);

    // The measurement's own waves: same channels, within its time.
    program->Frame()->SdoFileOpen(WriteOscFile(2), 0);
    EXPECT_EQ(program->Kernel().m_bOscLoaded.load(), 1);
    // These waves carry two channels like the data file, so opening them keeps the measurement
    // under review.
    EXPECT_EQ(program->Kernel().m_bDataLoaded.load(), 1) << "the waves belong to the data";

    // Waves recorded with another channel set.
    program->Frame()->SdoFileOpen(WriteOscFile(2, kChannels + 1, "Other.osc"), 0);
    // Three channels against the data file's two: the waveform file still opens, and it is the
    // loaded data that gives way.
    EXPECT_EQ(program->Kernel().m_bOscLoaded.load(), 1);
    EXPECT_EQ(program->Kernel().m_bDataLoaded.load(), 0) << "a foreign file drops the loaded data";
}

TEST_F(HeaderCommandsTest, SaveHeaderRewritesOnlyTheMeasurementHeaderOfTheFile)
{
    const std::filesystem::path file = WriteDataFile();
    {
        DialogRunner::ScopedScript open("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        program->Frame()->LoadDataFile(file, 0, 0);
    }
    ASSERT_EQ(program->Kernel().m_bDataLoaded.load(), 1);
    // Read while the file is under review, so the comparison shows only what the save itself
    // changes.
    const std::vector<char> before = Bytes(file);
    DialogRunner::ScopedScript view("CFileHeaderDlg", [](QDialog& d) {
        auto& dialog = static_cast<CFileHeaderDlg&>(d);
        dialog.item<QPlainTextEdit>(CHeaderDlgBase::IDC_OPERATOR)->setPlainText("J. Doe");
        // Saves while the dialog is open; the OK that follows only closes it.
        dialog.item<QPushButton>(CHeaderDlgBase::IDC_SAVE)->click();
        return DialogRunner::pressOk(d);
    });
    // The menu's states are refreshed when it is shown, as the operator opens it.
    QAction* show = Action("Show &Header");
    ASSERT_TRUE(Enabled(show));
    show->trigger();
    const std::vector<char> after = Bytes(file);
    // An equal size is required before the loop, which indexes both copies by one counter. It also
    // shows that nothing was added or cut off.
    ASSERT_EQ(after.size(), before.size());
    // The loop narrows these to the first and last changed byte. When nothing changed, first keeps
    // the file's size and the ASSERT below reports it.
    std::size_t first = after.size(), last = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) {
            first = std::min(first, i);
            last = i;
        }
    ASSERT_LT(first, after.size()) << "the operator was written";
    // The measurement header begins at byte 96, behind the file header. Every changed byte must
    // lie inside it, so neither the file header nor the configuration image was touched.
    EXPECT_GE(first, 96u);
    EXPECT_LT(last, 96u + sizeof(TAG_MEAS_HEADER));
    TAG_MEAS_HEADER written{};
    // Read from the file's bytes, not from the program, so this proves what was stored on the
    // disk. The frame's own copy is checked after it.
    std::memcpy(&written, after.data() + 96, sizeof written);
    EXPECT_EQ(ReadCfgText(written.operatorName, sizeof written.operatorName), u"J. Doe");
    EXPECT_EQ(ReadCfgText(program->MainFrame()->MeasHeader().operatorName, 255), u"J. Doe")
        << "the frame keeps the saved header";
}

} // namespace

namespace {

// The files of a measurement whose program was killed: started, never stopped, five whole hit
// records and three whole waves, each file's last one cut. Opened, each header dialog says so
// instead of showing it stopped by the operator, and shows what the files hold where the heads
// have no counts; a file a measurement records into now says it is being recorded. The
// sentence shows whole.
TEST_F(HeaderCommandsTest, AFileWhoseProgramWasKilledIsToldAsNotClosedWithWhatItHolds)
{
    // The same pair of files is built for both cases. They differ only in whether a lock is held
    // on them, which decides the sentence and the pulse count shown.
    struct Case {
        const char* what;
        bool recordedNow;
        const char* stopShown;
        const char* pulsesShown;
        const char* png;
    };
    const Case cases[] = {
        {"killed before Stop", false, "Not closed: the program ended before Stop", "5", "killed-recording-header.png"},
        {"recorded into now", true, "Being recorded: not stopped yet", "0", "live-recording-header.png"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path data = home / (std::string(c.what) + ".qrd");
        const std::filesystem::path osc = home / (std::string(c.what) + ".osc");
        {
            TAG_MEAS_HEADER header = Header(u"Tank farm");
            // The head as it stands from the start of a recording until its stop: no stop time, a
            // pulse sum of -1 for not counted, and no reason. Header's values for a finished
            // measurement are overwritten for that.
            header.stopTime = 0;
            header.pulsesSum = -1;
            header.stopReason = 0;
            BinaryFile file(data, BinaryFile::Mode::Create);
            const TAG_FILE_HDR fileHeader = CFileHeaderChecker::MakeHeader(HeadedFileKind::Data, 7);
            const auto image = Image();
            file.write(&fileHeader, sizeof fileHeader);
            file.write(&header, sizeof header);
            file.write(image.data(), image.size());
            // Goes in front of each hit, and the loop writes it for the cut one as well, so the
            // file ends in a record that has begun but is incomplete.
            const std::uint32_t tag = RecordTag(KIND_EV_DATA);
            // Six hits are begun and the one with n = 5 gets only half its body. The five whole
            // ones are what the killed case shows as its pulse count.
            for (std::uint32_t n = 0; n < 6; ++n) {
                TAG_EV_DATA_OUT hit{};
                hit.channel = static_cast<std::uint16_t>(n % kChannels);
                hit.sec = 1700000010 + n;
                file.write(&tag, sizeof tag);
                // The last one as the kill left it: cut inside its body.
                file.write(&hit, n < 5 ? sizeof hit : sizeof hit / 2);
            }
            BinaryFile waves(osc, BinaryFile::Mode::Create);
            // The wave count stays 0, so the 3 expected below can only come from reading the waves
            // themselves.
            TAG_SDO_HDR sdo{};
            sdo.waveBufferSize = 64;
            sdo.descriptorSize = sizeof(TAG_SDO_WAVE);
            WriteOscHead(waves, header, sdo, Image());
            WriteWaves(waves, {MakeWave(0, 16, 1700000010), MakeWave(1, 16, 1700000011), MakeWave(0, 16, 1700000012)});
            // Only the descriptor of a fourth wave is written, without its samples, so it must not
            // be counted.
            const TAG_SDO_WAVE cut = MakeWave(1, 16, 1700000013);
            waves.write(&cut, sizeof cut);
        }
        // The recording's lock, as a measurement of another program holds it.
        std::vector<int> held;
        // The block above has closed both files, so the only descriptors on them now are those
        // opened here to hold the locks.
        if (c.recordedNow) {
            for (const std::filesystem::path& file : {data, osc}) {
                held.push_back(::open(file.c_str(), O_RDWR | O_CLOEXEC));
                // A zero length makes the lock reach to the end of the file and beyond. The
                // remaining zero fields matter too, as this kind of lock requires a process id of
                // 0.
                struct flock lock {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                // This lock belongs to the open file description and not to the process, so it
                // also conflicts with a lock tried by the program in the same process. An ordinary
                // record lock would not, and the second case could not be told from the first.
                ASSERT_EQ(::fcntl(held.back(), F_OFD_SETLK, &lock), 0);
            }
        }
        QString dataStop, oscStop, pulses, oscWaves, caption;
        bool stopWhole = false;
        {
            DialogRunner::ScopedScript open("CFileHeaderDlg", [&](QDialog& d) {
                dataStop = EditText(static_cast<CFileHeaderDlg&>(d), CFileHeaderDlg::IDC_STOP_REASON);
                // Laid out as shown: the sentence shows whole, from its start.
                d.adjustSize();
                // The layout is carried out now, since the width of the field is measured before
                // the dialog has been shown.
                if (d.layout() != nullptr)
                    d.layout()->activate();
                const auto* stop = static_cast<CFileHeaderDlg&>(d).item<QLineEdit>(CFileHeaderDlg::IDC_STOP_REASON);
                // The cursor at 0 keeps the start of the text in view, and the field must be at
                // least 4 pixels wider than the text, so neither end is cut.
                stopWhole = stop->cursorPosition() == 0 &&
                            stop->width() >= stop->fontMetrics().horizontalAdvance(stop->text()) + 4;
                pulses = EditText(static_cast<CFileHeaderDlg&>(d), CFileHeaderDlg::IDC_PULSES);
                caption = d.windowTitle();
                d.grab().save(RenderPath(c.png));
                // Cancelled, so the file is not opened: the header alone has to say how the
                // recording ended.
                return DialogRunner::pressCancel(d);
            });
            program->Frame()->LoadDataFile(data, 0, 0);
        }
        {
            DialogRunner::ScopedScript open("COscHeaderDlg", [&](QDialog& d) {
                oscStop = EditText(static_cast<COscHeaderDlg&>(d), COscHeaderDlg::IDC_STOP);
                oscWaves = EditText(static_cast<COscHeaderDlg&>(d), COscHeaderDlg::IDC_WAVES);
                return DialogRunner::pressCancel(d);
            });
            program->Frame()->SdoFileOpen(osc, 0);
        }
        EXPECT_EQ(dataStop.toStdString(), c.stopShown) << c.what;
        // Checked for both cases, because their sentences differ in length and each has to fit the
        // field.
        EXPECT_TRUE(stopWhole) << c.what << ": the stop reason shows cut";
        EXPECT_EQ(caption.toStdString(), "File header - " + data.string()) << c.what;
        EXPECT_EQ(pulses.toStdString(), c.pulsesShown) << c.what;
        // The same in both cases: the three whole waves count even while the file is locked, and
        // the cut fourth does not.
        EXPECT_EQ(oscWaves.toStdString(), "3") << c.what << ": the whole waves the file holds";
        if (c.recordedNow) {
            // For a file that is still being recorded, this dialog is only required not to call it
            // ended.
            EXPECT_NE(oscStop.toStdString(), "Not closed: the program ended before Stop") << c.what;
        } else {
            EXPECT_EQ(oscStop.toStdString(), c.stopShown) << c.what;
        }
        // Closing the descriptors gives up the locks at the end of the case. They had to stay open
        // until both headers were read.
        for (int fd : held)
            ::close(fd);
    }
}

} // namespace
