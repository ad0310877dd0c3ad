/*
 * Checks what becomes of windows and their settings when pages are renamed, reordered, removed or
 * added. The tests work at three levels: on CPageManModel alone, through CPageMan with a function
 * in place of the dialog, and through the real CPageManDlg driven by its commands. Edits stay in
 * the model until it is confirmed, and the results are then read from the page table and from the
 * vectors of the two windows.
 */
#include "main/frame/pages/CPageMan.h"
#include "main/frame/pages/CPageManDlg.h"
#include "main/frame/pages/CPageManModel.h"
#include "main/frame/desktop/PageTable.h"

#include "FakePageWindow.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Utf.h"
#include "SaveRendering.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

struct PageHost : IPageManHost {
    std::vector<IPageWindow*> windows;
    // Empty until the fixture fills it. Table() dereferences it, so it must be set before the page
    // manager is used.
    std::optional<PageTable> table;
    // Plays the operator's part and returns whether the changes were accepted. It has to be set
    // before OnPageMan, as calling an empty std::function throws.
    std::function<bool(CPageManModel&)> dialog;
    // A shown of -1 means that ShowPage has not been called.
    int saved = 0, shown = -1;
    bool shownNoStore = false;

    std::vector<IPageWindow*> Windows() override { return windows; }
    PageTable& Table() override { return *table; }
    void ReplaceTable(PageTable replacement) override { table = std::move(replacement); }
    void ShowPage(int page, bool noStore) override
    {
        shown = page;
        shownNoStore = noStore;
    }
    void SaveState() override { ++saved; }
    bool RunPageManDialog(CPageManModel& model) override { return dialog(model); }
    void RefillPageBar() override {}
    void SetManagersPages() override {}
};

// The order of the members matters: the windows keep the address of log, and pages is built on
// host, so log and host come first.
struct Pages : testing::Test {
    std::vector<std::string> log;
    FakePageWindow a{"Amplitude", {1, 1, 1}, {11, 12, 13}, &log};
    // Missing from the second page and maximised on the third, while Amplitude is on all three.
    FakePageWindow b{"Energy", {1, 0, 3}, {21, 22, 23}, &log};
    PageHost host;
    CPageMan pages{host};

    Pages()
    {
        host.windows = {&a, &b};
        host.table = CPageMan::WithNames(PageTable::Default(u"All windows"), {"One", "Two", "Three"});
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int page = 0; page < host.table->Count(); ++page)
            names.push_back(plat::toUtf8(host.table->Name(page)));
        return names;
    }
};

TEST_F(Pages, ReorderedPagesKeepTheStateByNameARenamedPageTakesTheCurrentOne)
{
    // A value not yet stored to the current page's slot, so it can be told from 11, 12 and 13 in
    // the result.
    a.live_ = 99;
    CPageManModel model(host.windows, Names());
    ASSERT_EQ(model.Pages().size(), 3u);
    EXPECT_EQ(model.Pages()[1].titles, std::vector<std::string>{"Amplitude"});
    auto& list = model.Pages();
    std::swap(list[0], list[2]);  // Three, Two, One
    // Index 1 is still page Two after the swap. Its new name matches no old page, so there is no
    // stored state to carry over.
    model.Rename(1, "Deux");
    ASSERT_TRUE(model.Confirm());
    // Three brings its 13 to the front, Deux takes the live 99, and One brings its 11 to the end.
    EXPECT_EQ(a.state_, (std::vector<int>{13, 99, 11}));
    EXPECT_EQ(b.show_, (std::vector<int>{1, 0, 1}));  // placed by title
}

TEST_F(Pages, RemovingTheCurrentPageKeepsItsIndexWhenItExistsElseTheLast)
{
    // With two pages left, index 1 still exists in the first case, index 2 falls back to 1 in the
    // second, and index 0 is untouched in the third.
    const struct {
        int current;
        int removed;
        int expected;
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {0, 2, 0}};
    for (const auto& c : cases) {
        // The round before left two pages, so the table gets its three names back.
        host.table = CPageMan::WithNames(*host.table, {"One", "Two", "Three"});
        host.table->SetCurrent(c.current);
        host.dialog = [&](CPageManModel& model) {
            model.Remove(c.removed);
            return model.Confirm();
        };
        pages.OnPageMan();
        EXPECT_EQ(host.table->Count(), 2);
        EXPECT_EQ(host.table->Current(), c.expected) << "current " << c.current << " removed " << c.removed;
        EXPECT_EQ(host.shown, c.expected);
        EXPECT_TRUE(host.shownNoStore);
    }
    EXPECT_EQ(host.saved, 3);
}

TEST_F(Pages, CancelledPageManagerChangesNothing)
{
    host.dialog = [](CPageManModel& model) {
        // The model is changed before the dialog is cancelled, which shows that its edits do not
        // reach the page table by themselves.
        model.Remove(0);
        return false;
    };
    pages.OnPageMan();
    EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(host.shown, -1);
}

// The base fixture is complete before these members are built, so the model finds the windows and
// page names. The dialog refers to model and prompt and therefore comes last.
struct PageManDialog : Pages {
    plat::ScriptedPrompt prompt;
    CPageManModel model{host.windows, Names()};
    CPageManDlg dialog{model, sorvikStrings(), &prompt};
};

TEST_F(PageManDialog, NoPageLeftGivesTheMessageAndAPageBeingNamedKeepsItOpen)
{
    dialog.show();
    ASSERT_TRUE(dialog.initDialog());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Page Manager");
    EXPECT_EQ(dialog.List()->count(), 2);
    // Removing index 0 three times empties the list, since the remaining pages move up.
    for (int i = 0; i < 3; ++i) {
        dialog.SelectPage(0);
        dialog.OnCommand(CPageManDlg::ID_PAGE_REMOVE);
    }
    EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 0);
    // A result of 1 means the dialog was accepted; with no pages it gives the message and stays
    // open.
    EXPECT_NE(DialogRunner::pressOk(dialog), 1);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Total number of pages can't be zero!");

    dialog.OnCommand(CPageManDlg::ID_PAGE_ADD);
    QApplication::processEvents();
    ASSERT_TRUE(dialog.Editing());
    // The tree's name editor is a child of its viewport, and exists only while a name is being
    // edited.
    auto* editor = dialog.Tree()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Vessel");
    EXPECT_NE(DialogRunner::pressOk(dialog), 1);  // ends the edit, stays open
    EXPECT_FALSE(dialog.Editing());
    EXPECT_EQ(model.Pages().at(0).name, "Vessel");

    dialog.List()->item(0)->setSelected(true);
    dialog.OnCommand(CPageManDlg::ID_WINDOW_ADD);
    EXPECT_EQ(dialog.Tree()->topLevelItem(0)->childCount(), 1);
    SaveRendering(dialog, RenderPath("pages-pageman.png"));
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
    // One page is left, so each vector has one entry: Amplitude was added to it and Energy was
    // not.
    EXPECT_EQ(a.show_, std::vector<int>{1});
    EXPECT_EQ(b.show_, std::vector<int>{0});
}

TEST_F(PageManDialog, RefillClearAndWindowCommands)
{
    ASSERT_TRUE(dialog.initDialog());
    dialog.SelectPage(1);
    // Refill puts both windows on the page, which held Amplitude alone.
    dialog.OnCommand(CPageManDlg::ID_PAGE_REFILL);
    EXPECT_EQ(model.Pages()[1].titles, (std::vector<std::string>{"Amplitude", "Energy"}));
    // The second index picks a window within the page, here Amplitude.
    dialog.SelectPage(1, 0);
    dialog.OnCommand(CPageManDlg::ID_WINDOW_REMOVE);
    EXPECT_EQ(model.Pages()[1].titles, std::vector<std::string>{"Energy"});
    dialog.SelectPage(0);
    dialog.OnCommand(CPageManDlg::ID_PAGE_CLEAR);
    EXPECT_TRUE(model.Pages()[0].titles.empty());
    // A second add of a window already on the page is ignored.
    dialog.SelectPage(1);
    for (int row = 0; row < dialog.List()->count(); ++row)
        dialog.List()->item(row)->setSelected(true);
    dialog.OnCommand(CPageManDlg::ID_WINDOW_ADD);
    dialog.OnCommand(CPageManDlg::ID_WINDOW_ADD);
    // Amplitude comes first although Energy was already there, so the titles follow the order of
    // the windows and not that of adding.
    EXPECT_EQ(model.Pages()[1].titles, (std::vector<std::string>{"Amplitude", "Energy"}));
}

} // namespace
