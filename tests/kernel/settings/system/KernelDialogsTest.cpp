// The wizard, the profiles dialog and the controller settings opened by the kernel, as the
// operator clicks through them, and what the kernel holds afterwards.
#include "SystemDialogsFixture.h"

#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/system/CCfgCreateDlg.h"
#include "kernel/settings/system/CProfileDlg.h"
#include "kernel/settings/system/CServSetup.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <cstring>

namespace {

using Names = std::vector<std::u16string>;

// Plays the operator in the dialogs the kernel opens: the configuration wizard, the profiles
// dialog and the controller settings. Scripts are registered by dialog class name before the
// kernel call, since the dialogs run inside it and one may open another. Most tests first build a
// 16-channel configuration with TwoBoards, and may then give it profiles with TwoProfiles, which
// copies its records from those channels and so must come second. The results are read back from
// the kernel through Gain and ServiceField.
class KernelDialogsTest : public SystemDialogsTest {
protected:
    // A new configuration of two eight-channel boards, made by the wizard.
    void TwoBoards()
    {
        DialogRunner::ScopedScript wizard("CCfgCreateDlg", [](QDialog& d) {
            auto& w = static_cast<CCfgCreateDlg&>(d);
            w.item<QAbstractButton>(CCfgCreateDlg::IDC_TYPE_FIRST + 2)->click();
            w.OnNext();
            // A negative step adds a line, which makes the second board. The OnNext before it
            // moves to the counts page and the one after it finishes the wizard.
            w.OnLinesStep(-1);
            w.OnNext();
            // The wizard closes itself through OnNext, so the script passes on the outcome instead
            // of pressing OK. If the wizard refused to finish, the answer is Cancel.
            return w.result() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
        });
        // The profiles dialog follows a finished wizard within the same kernel call, so its script
        // must be in place beforehand.
        DialogRunner::ScopedScript profiles("CProfileDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        kernel->H_CreateConfig();
        ASSERT_EQ(kernel->H_GetMaxChannel(), 16u);
    }

    // Two profiles whose records are told apart by their gain: 10 + profile.
    void TwoProfiles(const Names& names, std::uint32_t current)
    {
        // Ordered by channel and then by profile, so the record of channel m and profile p is at m
        // * names.size() + p. With two profiles, channel 3 and profile 1 are at index 7.
        std::vector<TAG_CHANNEL_CFG> records;
        for (std::uint32_t m = 0; m < kernel->H_GetMaxChannel(); ++m)
            for (std::size_t p = 0; p < names.size(); ++p) {
                // Starts from the channel's current record, so apart from the gain the profiles
                // hold the same settings.
                TAG_CHANNEL_CFG r = Hard().GetModule(m)->Cur();
                r.gain = static_cast<std::int32_t>(10 + p);
                records.push_back(r);
            }
        Hard().ApplyProfileSettings(names, current, records);
        ASSERT_EQ(Hard().ProfileCount(), names.size());
    }

    // Gives -1 when the channel has no record for the profile, which cannot be mistaken for the
    // gains used here, 10 and above.
    std::int32_t Gain(std::uint32_t channel, std::uint32_t profile)
    {
        const TAG_CHANNEL_CFG* r = Hard().GetModule(channel)->Record(profile);
        return r ? r->gain : -1;
    }

    // Takes direct children only: for the root these are the boards, for a board its channels.
    static std::vector<std::string> Texts(QTreeWidgetItem* parent)
    {
        std::vector<std::string> out;
        for (int i = 0; i < parent->childCount(); ++i)
            out.push_back(parent->child(i)->text(0).toStdString());
        return out;
    }

    // The service record field of a value (offset 8 is K1).
    std::int32_t ServiceField(std::size_t value, std::size_t offset)
    {
        std::vector<std::uint8_t> bytes;
        kernel->GetServiceSettings(bytes);
        std::int32_t v = 0;
        // Records are 40 bytes long and the whole record must lie within the data; a value beyond
        // the end reads as 0. For value 26 and offset 8, the four bytes start at 26 * 40 + 8 =
        // 1048.
        if ((value + 1) * 40 <= bytes.size())
            std::memcpy(&v, bytes.data() + value * 40 + offset, 4);
        return v;
    }
};

// --- configuration wizard ----------------------------------------------------------------------

TEST_F(KernelDialogsTest, WizardOfTwoEightChannelBoards)
{
    std::vector<std::string> boards, first, second;
    std::string total;
    bool perBoardEnabled = true;
    std::vector<std::uint32_t> afterOtherType, afterSameType;
    bool newConfig = false;
    DialogRunner::ScopedScript wizard("CCfgCreateDlg", [&](QDialog& d) {
        auto& w = static_cast<CCfgCreateDlg&>(d);
        EXPECT_EQ(w.itemText(CCfgCreateDlg::ID_NEXT), "Next  >");
        w.item<QAbstractButton>(CCfgCreateDlg::IDC_TYPE_FIRST + 2)->click();
        w.OnNext();
        // The same button changes its text on the last page, where pressing it ends the wizard.
        EXPECT_EQ(w.itemText(CCfgCreateDlg::ID_NEXT), "Finish");
        w.OnLinesStep(-1);
        // The tree has the system at its root, the boards below it and the channels below each
        // board. Channel numbers run on from one board to the next, so the second starts at 09.
        QTreeWidgetItem* root = w.Tree()->topLevelItem(0);
        EXPECT_EQ(root->text(0).toStdString(), "Orvane Zelto (Trevo)");
        boards = Texts(root);
        first = Texts(root->child(0));
        second = Texts(root->child(1));
        total = w.itemText(CCfgCreateDlg::IDC_TOTAL);
        // This type of board has a fixed number of channels, so the count per board cannot be
        // changed.
        perBoardEnabled = w.item(CCfgCreateDlg::IDC_COUNT_UPDOWN)->isEnabled();
        Render(w, "wizard");
        // Another type resets the counts; the same type keeps them.
        w.OnBack();
        w.item<QAbstractButton>(CCfgCreateDlg::IDC_TYPE_FIRST + 1)->click();
        w.OnNext();
        afterOtherType = w.Counts().Counts();
        // Going back and forward without choosing a type must leave the counts as they were.
        w.OnBack();
        w.OnNext();
        afterSameType = w.Counts().Counts();
        w.OnBack();
        // Returns to the first choice. No line is added this time, yet 16 channels come out at the
        // end, so both boards outlast the change of type.
        w.item<QAbstractButton>(CCfgCreateDlg::IDC_TYPE_FIRST + 2)->click();
        w.OnNext();
        w.OnNext();
        return w.result() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
    });
    // Records the mode of the second dialog, which the kernel opens itself once the wizard is
    // accepted.
    DialogRunner::ScopedScript profiles("CProfileDlg", [&](QDialog& d) {
        newConfig = static_cast<CProfileDlg&>(d).NewConfig();
        return DialogRunner::pressOk(d);
    });
    kernel->H_CreateConfig();

    EXPECT_EQ(boards, (std::vector<std::string>{"board 1", "board 2"}));
    EXPECT_EQ(first, (std::vector<std::string>{"channel 01", "channel 02", "channel 03", "channel 04", "channel 05",
                                               "channel 06", "channel 07", "channel 08"}));
    EXPECT_EQ(second, (std::vector<std::string>{"channel 09", "channel 10", "channel 11", "channel 12", "channel 13",
                                                "channel 14", "channel 15", "channel 16"}));
    EXPECT_EQ(total, "16");
    EXPECT_FALSE(perBoardEnabled);
    EXPECT_EQ(afterOtherType, (std::vector<std::uint32_t>{4, 4}));
    EXPECT_EQ(afterSameType, (std::vector<std::uint32_t>{4, 4}));
    EXPECT_EQ(kernel->H_GetMaxChannel(), 16u);
    // The type buttons count from 0 and the system type from 1: button + 2 is type 3.
    EXPECT_EQ(kernel->GetSystemType(), 3u);
    EXPECT_TRUE(newConfig) << "the profiles dialog follows in new-configuration mode";
}

TEST_F(KernelDialogsTest, WizardOfTheModularSystemAndItsLimits)
{
    std::vector<std::string> modules;
    std::string countLabel;
    DialogRunner::ScopedScript wizard("CCfgCreateDlg", [&](QDialog& d) {
        auto& w = static_cast<CCfgCreateDlg&>(d);
        w.OnNext();
        w.OnLinesStep(1);  // not below one line
        w.OnCountStep(1);  // not below no modules
        // One line is the least, while a line may have no modules at all.
        EXPECT_EQ(w.Counts().Lines(), 1);
        EXPECT_EQ(w.Counts().CurrentCount(), 0u);
        for (int i = 0; i < 3; ++i)
            w.OnCountStep(-1);
        modules = Texts(w.Tree()->topLevelItem(0)->child(0));
        w.OnLinesStep(-1);
        w.Tree()->topLevelItem(0)->child(1)->setSelected(true);
        w.Tree()->setCurrentItem(w.Tree()->topLevelItem(0)->child(1));
        countLabel = w.itemText(CCfgCreateDlg::IDC_COUNT_LABEL);
        w.OnLinesStep(1); // the selected last line goes: line 1 becomes current
        EXPECT_EQ(w.Counts().CurrentLine(), 0);
        return DialogRunner::pressCancel(d);
    });
    kernel->H_CreateConfig();
    EXPECT_EQ(modules, (std::vector<std::string>{"module 01", "module 02", "module 03"}));
    EXPECT_EQ(countLabel, "Modules on line 2:");
    // No configuration was made before the wizard, so keeping it means there are still no
    // channels.
    EXPECT_EQ(kernel->H_GetMaxChannel(), 0u) << "Cancel keeps the configuration";
}

// A count typed beyond its range: leaving the field asks nothing, Finish shows the range
// message and keeps the wizard open; the number corrected, Finish takes it.
TEST_F(KernelDialogsTest, ATypedCountBeyondItsRangeIsRefusedAtFinish)
{
    std::size_t askedOnLeaving = 0;
    std::string message;
    bool openAfterRefusal = false;
    DialogRunner::ScopedScript wizard("CCfgCreateDlg", [&](QDialog& d) {
        auto& w = static_cast<CCfgCreateDlg&>(d);
        w.OnNext();
        // Questions are counted from here, so earlier ones do not affect the checks.
        const std::size_t before = prompt.count();
        auto* count = w.item<QLineEdit>(CCfgCreateDlg::IDC_COUNT);
        count->selectAll();
        // 1001 is one above the limit. It is typed as key presses, so it passes through the
        // field's own input handling, which setText would not do in the same way.
        QTest::keyClicks(count, "1001");
        w.OnCountsEdited();
        askedOnLeaving = prompt.count() - before;
        // On this page OnNext is Finish, and this is where the range is checked.
        w.OnNext();
        openAfterRefusal = w.result() != QDialog::Accepted;
        if (prompt.count() > before)
            message = prompt.questions().back().text;
        // Selects the old digits so that the new one replaces them; otherwise the field would read
        // 10012.
        count->selectAll();
        QTest::keyClicks(count, "2");
        w.OnNext();
        return w.result() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
    });
    DialogRunner::ScopedScript profiles("CProfileDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    kernel->H_CreateConfig();
    EXPECT_EQ(askedOnLeaving, 0u);
    EXPECT_TRUE(openAfterRefusal);
    // Looks only for the limit in the message, so a change of wording does not fail the test.
    EXPECT_NE(message.find("1000"), std::string::npos) << message;
    EXPECT_EQ(kernel->H_GetMaxChannel(), 2u);
}

// --- hardware profiles -----------------------------------------------------------------------

TEST_F(KernelDialogsTest, ProfilesWithTheSameNameAreToldApart)
{
    TwoBoards();
    // Both profiles get the same name on purpose. Their gains, 10 and 11, still tell them apart.
    TwoProfiles({u"X", u"X"}, 0);
    std::vector<std::string> shown, afterAdd;
    DialogRunner::ScopedScript profiles("CProfileDlg", [&](QDialog& d) {
        auto& p = static_cast<CProfileDlg&>(d);
        for (int r = 0; r < p.List()->topLevelItemCount(); ++r)
            shown.push_back(p.List()->topLevelItem(r)->text(0).toStdString());
        // With X* and X, a copy of X is X**.
        p.List()->setCurrentItem(p.List()->topLevelItem(1));
        // The copy is named at once through a label edit, which the next line ends with an empty
        // text. The proposed name must then stay.
        p.OnAdd(); // a copy of X
        p.OnEndLabelEdit(u""); // an emptied edit keeps the name
        for (int r = 0; r < p.List()->topLevelItemCount(); ++r)
            afterAdd.push_back(p.List()->topLevelItem(r)->text(0).toStdString());
        Render(p, "profiles");
        return DialogRunner::pressOk(d);
    });
    kernel->H_ConfigureProfiles();
    // It is the earlier of two equal names that gets the star; the last one keeps the plain name.
    EXPECT_EQ(shown, (std::vector<std::string>{"X*", "X"}));
    EXPECT_EQ(afterAdd, (std::vector<std::string>{"X*", "X", "X**"}));
    Names names;
    Hard().H_GetProfileNames(names);
    EXPECT_EQ(names, (Names{u"X*", u"X", u"X**"}));
    // Gain 11 is 10 plus profile 1, the row copied. A copy of the first profile would show 10.
    EXPECT_EQ(Gain(3, 2), 11) << "the copy holds the records of X";
}

TEST_F(KernelDialogsTest, RemovingProfilesMovesTheCurrentOne)
{
    TwoBoards();
    const struct {
        std::uint32_t current;
        int removed;
        std::uint32_t after;
    } cases[] = {{1, 1, 0}, {2, 0, 1}};
    for (const auto& c : cases) {
        // Sets up three profiles again for each case, since the one before it left two.
        TwoProfiles({u"A", u"B", u"C"}, c.current);
        DialogRunner::ScopedScript profiles("CProfileDlg", [&](QDialog& d) {
            auto& p = static_cast<CProfileDlg&>(d);
            p.List()->setCurrentItem(p.List()->topLevelItem(c.removed));
            // A profile that is current already cannot be made current again.
            EXPECT_EQ(p.item(CProfileDlg::IDC_MAKE_CURRENT)->isEnabled(), static_cast<std::uint32_t>(c.removed) != c.current);
            p.OnRemove();
            // Two profiles remain, so this is not the rule about the last profile, which is
            // checked further down.
            EXPECT_FALSE(p.item(CProfileDlg::IDC_REMOVE)->isEnabled());
            return DialogRunner::pressOk(d);
        });
        kernel->H_ConfigureProfiles();
        EXPECT_EQ(Hard().ProfileCount(), 2u);
        EXPECT_EQ(Hard().CurrentProfile(), c.after) << "current " << c.current << " removed " << c.removed;
    }
    // With one profile left to remove from, Remove stays disabled.
    TwoProfiles({u"A"}, 0);
    // Starts as true so that the test fails if the script never runs.
    bool removeEnabled = true;
    DialogRunner::ScopedScript profiles("CProfileDlg", [&](QDialog& d) {
        auto& p = static_cast<CProfileDlg&>(d);
        // The row is selected, so the disabled button cannot be put down to a missing selection.
        p.List()->topLevelItem(0)->setSelected(true);
        removeEnabled = p.item(CProfileDlg::IDC_REMOVE)->isEnabled();
        return DialogRunner::pressCancel(d);
    });
    kernel->H_ConfigureProfiles();
    EXPECT_FALSE(removeEnabled);
}

TEST_F(KernelDialogsTest, SetupEditsOnlyTheSelectedProfile)
{
    TwoBoards();
    TwoProfiles({u"A", u"B"}, 0);
    std::vector<std::int32_t> sheetGains;
    // This sheet opens from OnSetup while the profiles dialog is still open, so its script is
    // registered before the kernel call too.
    DialogRunner::ScopedScript sheet("CGenChanSetupMod", [&](QDialog& d) {
        auto& s = static_cast<CGenChanSetupMod&>(d);
        for (const TAG_CHANNEL_CFG& r : s.Data().records)
            sheetGains.push_back(r.gain);
        // Changes each record the sheet was given; if it had received those of profile A as well,
        // their gain would change too.
        for (TAG_CHANNEL_CFG& r : s.Data().records)
            r.gain = 33;
        return DialogRunner::pressOk(d);
    });
    DialogRunner::ScopedScript profiles("CProfileDlg", [&](QDialog& d) {
        auto& p = static_cast<CProfileDlg&>(d);
        p.List()->setCurrentItem(p.List()->topLevelItem(1));
        EXPECT_TRUE(p.item(CProfileDlg::IDC_SETUP)->isEnabled());
        p.OnSetup();
        return DialogRunner::pressOk(d);
    });
    kernel->H_ConfigureProfiles();
    // One record for each of the 16 channels, and 11 is the gain of profile 1, the row selected.
    EXPECT_EQ(sheetGains, std::vector<std::int32_t>(16, 11)) << "the sheet shows profile B's records";
    for (std::uint32_t m = 0; m < 16; ++m) {
        EXPECT_EQ(Gain(m, 0), 10) << m;
        EXPECT_EQ(Gain(m, 1), 33) << m;
    }
}

TEST_F(KernelDialogsTest, ARecordedFileLeavesOnlySetup)
{
    ISettingsUi::ProfilesSheet sheet;
    sheet.names = {u"A", u"B"};
    // Two channels with two profiles each need four records.
    sheet.records.assign(4, TAG_CHANNEL_CFG{});
    sheet.dataFileShown = true;
    bool setupRan = false;
    // The assignment yields true, so the callback notes that it ran and reports an accepted setup
    // at the same time.
    sheet.setup = [&](std::vector<TAG_CHANNEL_CFG>&) { return setupRan = true; };
    CProfileDlg p(sheet, &prompt);
    // The dialog is built here without the kernel, so its initialisation has to be called by hand
    // before the controls are used.
    ASSERT_TRUE(p.initDialog());
    p.List()->setCurrentItem(p.List()->topLevelItem(1));
    EXPECT_FALSE(p.item(plat::IDOK)->isEnabled());
    EXPECT_FALSE(p.item(CProfileDlg::IDC_ADD)->isEnabled());
    EXPECT_FALSE(p.item(CProfileDlg::IDC_MAKE_CURRENT)->isEnabled());
    EXPECT_FALSE(p.item(CProfileDlg::IDC_REMOVE)->isEnabled());
    EXPECT_TRUE(p.item(CProfileDlg::IDC_SETUP)->isEnabled());
    p.OnSetup();
    EXPECT_TRUE(setupRan);
}

// --- controller settings -----------------------------------------------------------------------

TEST_F(KernelDialogsTest, ControllerSelectionAndCoefficients)
{
    TwoBoards();
    std::vector<int> selectedAfterSwitch;
    std::vector<std::string> lines;
    std::string k1Column;
    DialogRunner::ScopedScript service("CServSetup", [&](QDialog& d) {
        auto& s = static_cast<CServSetup&>(d);
        EXPECT_FALSE(s.item(CServSetup::IDC_K1)->isEnabled()) << "nothing selected";
        auto* line = s.item<QComboBox>(CServSetup::IDC_LINE);
        for (int i = 0; i < line->count(); ++i)
            lines.push_back(line->itemText(i).toStdString());
        // Rows 2 and 5 are selected while the first line is shown; the switch below must carry the
        // row numbers over to the second line.
        s.List()->topLevelItem(2)->setSelected(true);
        s.List()->topLevelItem(5)->setSelected(true);
        EXPECT_TRUE(s.item(CServSetup::IDC_K1)->isEnabled());
        line->setCurrentIndex(1);
        for (int r = 0; r < s.List()->topLevelItemCount(); ++r)
            if (s.List()->topLevelItem(r)->isSelected())
                selectedAfterSwitch.push_back(r);
        s.item<QLineEdit>(CServSetup::IDC_K1)->setText("abc");
        // The change handler is called directly after the text is set. Text that is not a number
        // counts as 0.
        s.OnK1Changed();
        k1Column = s.List()->topLevelItem(2)->text(3).toStdString();
        Render(s, "controller");
        return DialogRunner::pressOk(d);
    });
    // Before: K1 of every value is something else than 0.
    std::vector<std::uint8_t> bytes;
    // Reads the settings, puts 5 into each K1 and writes them back. This runs before the script
    // above, which waits for H_ServSettings. Without it, a stored 0 could not be told from a value
    // that was 0 all along.
    kernel->GetServiceSettings(bytes);
    for (std::size_t v = 0; v < bytes.size() / 40; ++v) {
        const std::int32_t k1 = 5;
        std::memcpy(bytes.data() + v * 40 + 8, &k1, 4);
    }
    kernel->SetServiceSettings(bytes.data(), bytes.size());
    EXPECT_EQ(kernel->H_ServSettings(), 1u);

    EXPECT_EQ(lines, (std::vector<std::string>{"Line #01", "Line #02"}));
    EXPECT_EQ(selectedAfterSwitch, (std::vector<int>{2, 5})) << "kept by row";
    EXPECT_EQ(k1Column, "0");
    // Each line takes 24 values, so row 2 of the second line is value 26.
    EXPECT_EQ(ServiceField(24 + 2, 8), 0) << "letters store 0";
    EXPECT_EQ(ServiceField(24 + 5, 8), 0);
    // An unselected row of the same line, which must keep its 5.
    EXPECT_EQ(ServiceField(24 + 3, 8), 5);
    EXPECT_EQ(ServiceField(2, 8), 5) << "the first line was not selected when K1 changed";
}

TEST_F(KernelDialogsTest, ControllerApplyThenCancelKeepsWhatApplyStored)
{
    TwoBoards();
    DialogRunner::ScopedScript service("CServSetup", [&](QDialog& d) {
        auto& s = static_cast<CServSetup&>(d);
        s.List()->topLevelItem(0)->setSelected(true);
        s.item<QLineEdit>(CServSetup::IDC_K2)->setText("12");
        s.OnK2Changed();
        // Apply stores 12 at once. The 99 typed afterwards has only reached the dialog, so Cancel
        // drops it.
        s.item<QAbstractButton>(CServSetup::ID_APPLY)->click();
        s.item<QLineEdit>(CServSetup::IDC_K2)->setText("99");
        s.OnK2Changed();
        return DialogRunner::pressCancel(d);
    });
    kernel->H_ServSettings();
    // K2 is the field at offset 12, directly after K1.
    EXPECT_EQ(ServiceField(0, 12), 12);
}

TEST_F(KernelDialogsTest, ControllerShowStateOfAMixedSelection)
{
    TwoBoards();
    std::vector<int> states;
    std::vector<QColor> startColours;
    DialogRunner::ScopedScript colour("QColorDialog", [&](QDialog& d) {
        auto& dialog = static_cast<QColorDialog&>(d);
        // Read before the new colour is set, as it records what the dialog was opened with.
        startColours.push_back(dialog.currentColor());
        dialog.setCurrentColor(QColor(0, 128, 255));
        return plat::IDOK;
    });
    DialogRunner::ScopedScript service("CServSetup", [&](QDialog& d) {
        auto& s = static_cast<CServSetup&>(d);
        s.List()->topLevelItem(0)->setSelected(true);
        s.OnShow(); // shown 1 -> 0 (the defaults show every value)
        states.push_back(s.ShowState());
        s.List()->topLevelItem(1)->setSelected(true);
        // Row 0 is now hidden and row 1 still shown, so the two disagree and the state is 2.
        // Before that, row 0 alone gave 0.
        states.push_back(s.ShowState());
        s.List()->topLevelItem(0)->setSelected(false);
        s.List()->topLevelItem(1)->setSelected(false);
        // Selects the whole list, so the colour goes to rows the script never selected one by one.
        s.OnSelectAll();
        s.OnColour();
        return DialogRunner::pressOk(d);
    });
    kernel->H_ServSettings();
    EXPECT_EQ(states, (std::vector<int>{0, 2}));
    ASSERT_EQ(startColours.size(), 1u);
    EXPECT_EQ(startColours[0], QColor(0, 0, 0)) << "rows of different colours: the dialog starts at black";
    // The field at offset 0 is the show flag; the value hidden at the start stays hidden after the
    // colour change.
    EXPECT_EQ(ServiceField(0, 0), 0);
    // Blue sits in the highest of the three bytes: red 0, green 128 and blue 255 give 0xFF8000.
    // Value 7 is one that only the selection of all rows reached.
    EXPECT_EQ(static_cast<std::uint32_t>(ServiceField(7, 4)), 0xFF8000u) << "every row takes the chosen colour";
}

} // namespace
