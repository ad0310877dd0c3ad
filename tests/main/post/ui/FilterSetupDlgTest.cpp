/*
 * Drives the filter setup dialog as an operator would: rows get a parameter and bounds, OK is
 * pressed, and the resulting conditions or set are compared. SetupFixture builds the dialog with
 * its callbacks wired to local members, so questions, recent sets and saves can be inspected. A
 * pressed OK that yields 0 means the dialog refused and stayed open, while IDOK means it accepted.
 * MakeSet is read after the fields were taken in, by an accepted OK, OnSave or BuildConditions.
 * Sub-dialogs are answered by scripts registered under their class name.
 */
#include "Render.h"
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/post/filter/engine/CFilterSetList.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/post/filter/CFilterSetupDlg.h"
#include "main/post/filter/CPulsePackDlg.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace filter_key;

// The dialog is the last member and so is destroyed first, while the prompt and the set list it
// was given pointers to still exist.
struct SetupFixture {
    TempDir dir;
    plat::ScriptedPrompt prompt;
    CFilterSetList sets;
    int saves = 0;
    std::unique_ptr<CFilterSetupDlg> dialog;

    explicit SetupFixture(TAG_MEAS_HEADER header = {})
    {
        // The header came by value, so this changes only the fixture's copy; it gives the dialog a
        // measurement of ten hits whatever the test passed.
        header.pulsesSum = 10;
        dialog = std::make_unique<CFilterSetupDlg>(sorvikStrings(), &prompt);
        dialog->SetData(2, &header, nullptr, nullptr, nullptr, nullptr);
        dialog->m_join = {0, 0, 0};
        dialog->m_bOfferHitCriteria = true;
        dialog->m_bOfferDropNoise = dialog->m_bOfferDropParam = true;
        dialog->recentSets = &sets;
        // Captures this, so a fixture has to stay where it was constructed. The callbacks and
        // offers are in place before initDialog runs.
        dialog->saveFilterFile = [this] { ++saves; };
        // Channels are named by their number from 1 to 8.
        dialog->channelFromText = [](const std::string& text) {
            // strtoul gives 0 for text without a number, and numbers above 8 become 0 as well: "5"
            // gives 5, while "9" and "abc" give 0, the value the dialog refuses.
            const unsigned long n = std::strtoul(text.c_str(), nullptr, 10);
            return static_cast<std::uint32_t>(n <= 8 ? n : 0);
        };
        dialog->channelName = [](std::uint32_t channel) { return std::to_string(channel); };
        dialog->initDialog();
    }
    // The operator picks the row's parameter.
    void Choose(int row, std::int32_t key)
    {
        auto* list = dialog->item<CKeyComboBox>(CFilterSetupDlg::RowListId(row));
        list->setCurrentIndex(list->FindKey(key));
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand to make the dialog react.
        emit list->activated(list->currentIndex());
    }
    void Bound(int row, int interval, bool upper, const std::string& text)
    {
        dialog->setItemText(CFilterSetupDlg::BoundId(row, interval, upper), text);
    }
    std::vector<std::string> Asked() const
    {
        std::vector<std::string> texts;
        for (const auto& q : prompt.questions())
            texts.push_back(q.text);
        return texts;
    }
};

TEST(CFilterSetupDlg, NothingChosenIsRefusedAndTheDialogStays)
{
    SetupFixture f;
    RenderForLooking(*f.dialog, f.dir, "filter-setup");
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), 0);
    EXPECT_EQ(f.Asked(), std::vector<std::string>{"Choose parameters for filtering selected!"});
    EXPECT_TRUE(f.dialog->isItemChecked(CFilterSetupDlg::IDC_KEEP));
}

TEST(CFilterSetupDlg, ALowerBoundAboveTheUpperFocusesTheUpperEdit)
{
    SetupFixture f;
    f.dialog->show();
    f.Choose(0, kAmplitudeDb);
    f.Bound(0, 0, false, "40");
    f.Bound(0, 0, true, "30");
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), 0);
    EXPECT_EQ(f.Asked(), std::vector<std::string>{"Incorrect range entered.\nPlease correct it."});
    // The pending events run before the focus is looked at, so a focus change that was posted
    // rather than made at once is seen too.
    QApplication::processEvents();
    EXPECT_EQ(f.dialog->focusWidget(), f.dialog->item(CFilterSetupDlg::BoundId(0, 0, true)));
    // A parameter without any bound is a bad range at its first lower edit.
    f.Choose(1, kDuration);
    // Row 0 now holds 40 to 50, a good range, so the next refusal can only come from row 1.
    f.Bound(0, 0, true, "50");
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), 0);
    QApplication::processEvents();
    EXPECT_EQ(f.dialog->focusWidget(), f.dialog->item(CFilterSetupDlg::BoundId(1, 0, false)));
}

TEST(CFilterSetupDlg, AChannelNamedZeroIsRefused)
{
    SetupFixture f;
    f.Choose(0, kChannel);
    // Only the lower edit is filled, so channelFromText's 0 for this text is the one thing to
    // refuse.
    f.Bound(0, 0, false, "0");
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), 0);
    f.Bound(0, 0, false, "2");
    f.Bound(0, 0, true, "5");
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), plat::IDOK);
    TAG_FILTER_COND conds[4];
    // The second argument is the size of the whole array in bytes, not the number of conditions.
    ASSERT_TRUE(f.dialog->GetCriteria(conds, sizeof conds));
    EXPECT_EQ(conds[0].key, kChannel);
    EXPECT_EQ(conds[0].low[0], 2.0);
    EXPECT_EQ(conds[0].high[0], 5.0);
}

TEST(CFilterSetupDlg, BoundsAreTrimmedAndAFlagNeedsNone)
{
    SetupFixture f;
    f.Choose(0, kCounts);
    // Interval 1 is filled while interval 0 stays blank. The set keeps that position: bounds[0] is
    // 0 and bounds[1] carries the lower-bound flag, with nothing moved forward.
    f.Bound(0, 1, false, "  12 ");
    f.Choose(1, kFlagD);
    EXPECT_FALSE(f.dialog->item(CFilterSetupDlg::BoundId(1, 0, false))->isEnabled());
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), plat::IDOK);
    const TAG_FILTER_SET set = f.dialog->MakeSet();
    EXPECT_EQ(set.cond[0].bounds[0], 0);
    EXPECT_EQ(set.cond[0].bounds[1], COND_LOW_BOUND);
    EXPECT_EQ(set.cond[0].low[1], 12.0);
    // The trimming also reaches the edit itself, which now shows the text without its blanks.
    EXPECT_EQ(f.dialog->itemText(CFilterSetupDlg::BoundId(0, 1, false)), "12");
    EXPECT_EQ(set.cond[1].key, kFlagD);
    EXPECT_EQ(set.cond[1].enabled, 1);
    EXPECT_EQ(set.action, 0u);
}

TEST(CFilterSetupDlg, ARefusedNumberKeepsTheDialogOpen)
{
    SetupFixture f;
    f.dialog->checkItem(CFilterSetupDlg::IDC_FORMULA_ON, true);
    f.dialog->setItemText(CFilterSetupDlg::IDC_DA, "abc");
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), 0);
    EXPECT_EQ(f.Asked(), std::vector<std::string>{"Please enter a number."});
    // BuildConditions tells a refused number by -2; a good set of fields gives 0, as the test of
    // stored bounds expects.
    EXPECT_EQ(f.dialog->BuildConditions(false), -2);
}

TEST(CFilterSetupDlg, TheParametersButtonEditsThePackTheSetCarries)
{
    SetupFixture f;
    f.dialog->show();
    // Delete is chosen first because the pack dialog shows the set's action, ticked but locked,
    // which the script checks on each opening.
    f.dialog->item<QAbstractButton>(CFilterSetupDlg::IDC_DELETE)->click();
    f.dialog->item<QAbstractButton>(CFilterSetupDlg::IDC_PACK_ON)->click();
    ASSERT_TRUE(f.dialog->item(CFilterSetupDlg::IDC_PARAMETERS)->isEnabled());
    int shown = 0;
    // One script serves both openings: the first fills in the pack and confirms, the second
    // changes the duration and cancels.
    DialogRunner::ScopedScript script("CPulsePackDlg", [&](QDialog& d) {
        auto& pack = static_cast<CPulsePackDlg&>(d);
        ++shown;
        EXPECT_TRUE(pack.isItemChecked(CPulsePackDlg::IDC_DELETE)) << "the set's action";
        EXPECT_FALSE(pack.item(CPulsePackDlg::IDC_DELETE)->isEnabled());
        if (shown == 2) {
            pack.setItemText(CPulsePackDlg::IDC_DURATION, "900");
            return DialogRunner::pressCancel(d);
        }
        pack.item<QAbstractButton>(CPulsePackDlg::IDC_FROM_LIST)->click();
        pack.item<QLineEdit>(CPulsePackDlg::IDC_LIST)->setFocus();
        // Typed key by key, so the edit's own key handling takes part, which setItemText would
        // bypass. The trailing comma is there on purpose: the set must hold "1,3,5-8".
        QTest::keyClicks(pack.item<QLineEdit>(CPulsePackDlg::IDC_LIST), "1,3,5-8,");
        pack.setItemText(CPulsePackDlg::IDC_DURATION, "300");
        return DialogRunner::pressOk(d);
    });
    f.dialog->item<QAbstractButton>(CFilterSetupDlg::IDC_PARAMETERS)->click();
    f.dialog->item<QAbstractButton>(CFilterSetupDlg::IDC_PARAMETERS)->click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(DialogRunner::pressOk(*f.dialog), plat::IDOK);
    const TAG_FILTER_SET set = f.dialog->MakeSet();
    EXPECT_EQ(set.packOn, 1u);
    EXPECT_EQ(set.action, 1u) << "delete";
    EXPECT_STREQ(set.pack.channelList, "1,3,5-8");
    EXPECT_EQ(set.pack.startChannelMode, 1u);
    EXPECT_EQ(set.pack.packDuration, 300u) << "the cancelled edit changed nothing";
}

TEST(CFilterSetupDlg, ASetShownAgainKeepsItsStoredBounds)
{
    SetupFixture f;
    f.Choose(0, kAmplitudeDb);
    f.Bound(0, 0, false, "40.5");
    // Nine digits, which must come back in full: a bound rewritten in a shortened form would no
    // longer give the stored value.
    f.Bound(0, 0, true, "123456789");
    f.Choose(1, kChannel);
    f.Bound(1, 2, false, "3");
    f.dialog->checkItem(CFilterSetupDlg::IDC_SYNC_ON, true);
    f.dialog->setItemText(CFilterSetupDlg::IDC_SYNC_DIFF, "7");
    f.dialog->OnSave();
    ASSERT_EQ(f.sets.Count(), 1);
    EXPECT_EQ(f.saves, 1);
    // Saving the same rules again keeps one copy.
    f.dialog->OnSave();
    EXPECT_EQ(f.sets.Count(), 1);
    const TAG_FILTER_SET stored = f.sets.Set(0);

    // A second fixture has seen none of the typed values, so what its dialog shows can only come
    // from the stored set.
    SetupFixture g;
    g.sets.Add(stored);
    g.dialog->OnClear();
    EXPECT_TRUE(g.dialog->item(CFilterSetupDlg::IDC_PREV)->isEnabled());
    g.dialog->OnPrevSet();
    EXPECT_FALSE(g.dialog->item(CFilterSetupDlg::IDC_NEXT)->isEnabled());
    EXPECT_EQ(g.dialog->itemText(CFilterSetupDlg::BoundId(0, 0, false)), "40.5");
    EXPECT_EQ(g.dialog->itemText(CFilterSetupDlg::BoundId(0, 0, true)), "123456789");
    EXPECT_EQ(g.dialog->itemText(CFilterSetupDlg::BoundId(1, 2, false)), "3");
    EXPECT_EQ(g.dialog->itemText(CFilterSetupDlg::IDC_SYNC_DIFF), "7");
    ASSERT_EQ(g.dialog->BuildConditions(true), 0);
    const TAG_FILTER_SET again = g.dialog->MakeSet();
    // A byte comparison also covers padding and whatever follows the end of a text, so MakeSet has
    // to fill those bytes the same way each time.
    EXPECT_EQ(std::memcmp(&again, &stored, sizeof stored), 0) << "the set read back is the stored one";
    RenderForLooking(*g.dialog, g.dir, "filter-setup-shown");
}

TEST(CFilterSetupDlg, LoadShowsTheNewestSetOfTheFile)
{
    SetupFixture f;
    TAG_FILTER_SET older{};
    // Each set carries one different flag, so the ticked box tells which of the two is on show.
    older.dropNoise = 1;
    TAG_FILTER_SET newer{};
    newer.dropParametric = 1;
    f.dialog->loadFilterFile = [&](const std::filesystem::path&) {
        f.sets.Add(older);
        f.sets.Add(newer);
        // Two sets were added, yet 1 is returned: the dialog has to find the newest from the list
        // itself, not from this result.
        return 1;
    };
    f.dialog->OnLoad();
    // Positions count from 0, so 1 is the second of the two sets.
    EXPECT_EQ(f.dialog->BrowsePosition(), 1);
    EXPECT_TRUE(f.dialog->isItemChecked(CFilterSetupDlg::IDC_DROP_PARAM));
    EXPECT_FALSE(f.dialog->item(CFilterSetupDlg::IDC_NEXT)->isEnabled());
    EXPECT_TRUE(f.dialog->item(CFilterSetupDlg::IDC_PREV)->isEnabled());
    f.dialog->OnPrevSet();
    EXPECT_TRUE(f.dialog->isItemChecked(CFilterSetupDlg::IDC_DROP_NOISE));
    EXPECT_FALSE(f.dialog->isItemChecked(CFilterSetupDlg::IDC_DROP_PARAM));
}

} // namespace
