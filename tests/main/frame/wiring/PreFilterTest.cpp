// The hardware pre-filter as the operator sets it: New Measurement, the details dialog's
// "Edit pre-filter" button, the filter settings dialog. The kernel then keeps the rejected hits
// out of the data file, whose header carries the filter; the next New Measurement shows it.
#include "MeasuringFrameTest.h"

#include "RenderingFolder.h"
#include "common/TagPreFilterData.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/post/filter/CFilterSetupDlg.h"

#include <QPushButton>

#include <cstring>

namespace {

// The filter settings dialog's parameter key of the channel number.
constexpr std::int32_t kChannelKey = 2;
constexpr std::int32_t kPulseLimit = 100000;

class PreFilterTest : public MeasuringFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 6262)); }

    // The details dialog with the pre-filter switched on and its button pressed, then filled
    // for a data file and confirmed (answer: the one to "You have activated pre-filter!").
    static int EditAndConfirm(QDialog& d, const std::filesystem::path& folder, bool* buttonEnabled)
    {
        auto& details = static_cast<CMeasDetailsDlg&>(d);
        auto* use = details.item<QCheckBox>(CMeasDetailsDlg::IDC_PREFILTER);
        if (!use->isChecked())
            use->click();
        auto* edit = details.item<QPushButton>(CMeasDetailsDlg::IDC_EDIT_PREFILTER);
        *buttonEnabled = edit->isEnabled();
        edit->click();
        return FillDetails(d, folder, "Filtered.qrd", kPulseLimit);
    }

    TempDir renderings;
};

TEST_F(PreFilterTest, TheDetailsDialogsFilterReachesTheKernelAndTheDataFilesHeader)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    const std::filesystem::path folder = RenderingFolder(renderings.path());

    // Keep only the hits of channel 1; the others are neither written nor processed.
    bool filterShown = false, buttonEnabled = false;
    DialogRunner::ScopedScript filter("CFilterSetupDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CFilterSetupDlg&>(d);
        filterShown = true;
        EXPECT_TRUE(dialog.isItemChecked(CFilterSetupDlg::IDC_KEEP)) << "a new header keeps what meets the criteria";
        EXPECT_TRUE(dialog.item(CFilterSetupDlg::IDC_PRE_DONT_SAVE)->isEnabled());
        EXPECT_FALSE(dialog.item(CFilterSetupDlg::IDC_SAVE)->isEnabled()) << "the pre-filter layout";
        EXPECT_FALSE(dialog.item(CFilterSetupDlg::IDC_AFTER_ON)->isEnabled()) << "the record has no place for it";
        auto* row = dialog.item<CKeyComboBox>(CFilterSetupDlg::RowListId(0));
        row->setCurrentIndex(row->FindKey(kChannelKey));
        emit row->activated(row->currentIndex());
        dialog.setItemText(CFilterSetupDlg::BoundId(0, 0, false), "1");
        dialog.setItemText(CFilterSetupDlg::BoundId(0, 0, true), "1");
        dialog.checkItem(CFilterSetupDlg::IDC_PRE_DONT_SAVE, true);
        dialog.adjustSize();
        dialog.grab().save(QString::fromStdString((folder / "prefilter-setup.png").string()));
        return DialogRunner::pressOk(d);
    });
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
        return EditAndConfirm(d, DataFolder(), &buttonEnabled);
    });
    prompt.queueAnswer(plat::IDYES); // "You have activated pre-filter! ... Are you prefer to use pre-filter?"
    FindAction(*frame, "&New Measurement")->trigger();
    QAction* start = FindAction(*frame, "&Start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start); }, kTimeoutMs)) << Questions();
    EXPECT_TRUE(buttonEnabled);
    ASSERT_TRUE(filterShown);

    ASSERT_NO_FATAL_FAILURE(Start(*frame, kernel));
    StartHits(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return emulator->sentCounts().hitsByDevice.size() == kChannels; }, kTimeoutMs));
    QTest::qWait(1500);
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, kernel));
    emulator->stopHits();

    // The kernel dropped every hit of the other channels from the file and kept channel 1's.
    const auto file = MeasurementReadBack::Read(DataFile("Filtered.qrd"), {});
    ASSERT_FALSE(file.hitsPerChannel.empty());
    EXPECT_GT(file.hitsPerChannel[0], 0u);
    for (std::size_t ch = 1; ch < file.hitsPerChannel.size(); ++ch)
        EXPECT_EQ(file.hitsPerChannel[ch], 0u) << "channel " << ch + 1;
    EXPECT_EQ(file.hitRecords, file.hitsPerChannel[0]);
    // The header stores the filter as the dialog gave it.
    const TAG_MEAS_HEADER& header = file.dataHeader;
    EXPECT_EQ(header.usePreFilter, 1u);
    TAGPreFilterData stored{};
    std::memcpy(&stored, header.preFilter, sizeof stored);
    EXPECT_EQ(stored.dropFromFile, 1);
    EXPECT_EQ(stored.edited, 1);
    EXPECT_EQ(stored.passMode, 1) << "keep only what meets the criteria";
    EXPECT_EQ(stored.skipStorage, 1);
    EXPECT_EQ(stored.cond[0].key, kChannelKey);
    EXPECT_NE(stored.cond[0].enabled, 0);
    EXPECT_EQ(stored.cond[0].bounds[0], COND_LOW_BOUND | COND_HIGH_BOUND);
    EXPECT_EQ(stored.cond[0].low[0], 1.0);
    EXPECT_EQ(stored.cond[0].high[0], 1.0);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(stored.cond[k].enabled, 0) << "condition " << k + 1;
}

// The next New Measurement opens the filter as it was set; Cancel there leaves it as it was.
TEST_F(PreFilterTest, TheNextMeasurementShowsTheFilterAndCancelKeepsIt)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    TAG_MEAS_HEADER& header = frame->MeasHeader();
    TAGPreFilterData set{};
    std::memcpy(&set, header.preFilter, sizeof set);
    set.passMode = 0;
    set.dropFromFile = 1;
    set.skipStorage = 0;
    set.link[2] = 1;
    set.cond[0].key = 3;  // amplitude, ADC
    set.cond[0].enabled = 1;
    set.cond[0].bounds[1] = COND_HIGH_BOUND;
    set.cond[0].high[1] = 2047.4;
    set.cond[1].key = 10; // duration
    set.cond[1].enabled = 1;
    set.cond[1].bounds[0] = COND_LOW_BOUND;
    set.cond[1].low[0] = 12;
    std::memcpy(header.preFilter, &set, sizeof set);
    header.usePreFilter = 1;

    bool shown = false;
    DialogRunner::ScopedScript filter("CFilterSetupDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CFilterSetupDlg&>(d);
        shown = true;
        EXPECT_TRUE(dialog.isItemChecked(CFilterSetupDlg::IDC_DELETE));
        EXPECT_TRUE(dialog.isItemChecked(CFilterSetupDlg::IDC_PRE_DONT_SAVE));
        EXPECT_FALSE(dialog.isItemChecked(CFilterSetupDlg::IDC_PRE_DONT_PAINT));
        EXPECT_TRUE(dialog.isItemChecked(CFilterSetupDlg::RowJoinId(0, false))) << "AND between rows 1 and 2";
        EXPECT_TRUE(dialog.isItemChecked(CFilterSetupDlg::RowJoinId(1, true))) << "OR between rows 2 and 3";
        const auto key = [&](int row) {
            auto* list = dialog.item<CKeyComboBox>(CFilterSetupDlg::RowListId(row));
            std::uint8_t name[100] = {};
            return list->GetSelectedKey(name);
        };
        EXPECT_EQ(key(0), 3);
        EXPECT_EQ(key(1), 10);
        EXPECT_EQ(dialog.itemText(CFilterSetupDlg::BoundId(0, 1, true)), "2047");
        EXPECT_EQ(dialog.itemText(CFilterSetupDlg::BoundId(0, 0, false)), "");
        EXPECT_EQ(dialog.itemText(CFilterSetupDlg::BoundId(1, 0, false)), "12");
        return DialogRunner::pressCancel(d);
    });
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
        static_cast<CMeasDetailsDlg&>(d).item<QPushButton>(CMeasDetailsDlg::IDC_EDIT_PREFILTER)->click();
        return FillDetails(d, DataFolder(), "Next.qrd", kPulseLimit);
    });
    prompt.queueAnswer(plat::IDYES); // keep the pre-filter
    FindAction(*frame, "&New Measurement")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(std::memcmp(header.preFilter, &set, sizeof set), 0) << "Cancel keeps the record";
    EXPECT_EQ(header.usePreFilter, 1u);
}

} // namespace
