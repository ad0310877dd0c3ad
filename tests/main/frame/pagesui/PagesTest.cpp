#include "main/frame/pages/CPageMan.h"
#include "main/frame/pages/CPageManDlg.h"
#include "main/frame/pages/CPageManModel.h"
#include "main/frame/pages/CPageSwitcher.h"

#include "FakePageWindow.h"
#include "common/ui/DialogRunner.h"
#include "main/frame/heads/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct PageHost : IPageManHost {
    std::vector<IPageWindow*> windows;
    IPageWindow* active = nullptr;
    std::function<bool(CPageManModel&)> dialog;
    int managersCount = 0, managersCurrent = -1, saved = 0;

    std::vector<IPageWindow*> Windows() override { return windows; }
    IPageWindow* ActiveWindow() override { return active; }
    void SaveState() override { ++saved; }
    bool RunPageManDialog(CPageManModel& model) override { return dialog(model); }
    void RefillPageBar(const CPageTable&) override {}
    void SetManagersPages(const CPageTable& table) override { managersCount = table.Count(); }
    void SetManagersCurrentPage(int page) override { managersCurrent = page; }
};

struct Pages : testing::Test {
    std::vector<std::string> log;
    FakePageWindow a{"Amplitude", {1, 1, 1}, {11, 12, 13}, &log};
    FakePageWindow b{"Energy", {1, 0, 3}, {21, 22, 23}, &log};
    PageHost host;
    CPageMan pages{host};

    Pages()
    {
        host.windows = {&a, &b};
        pages.Table().SetNames({"One", "Two", "Three"});
    }
};

TEST_F(Pages, DefaultTableHasOnePageAndABrokenBlockIsNotTrusted)
{
    pages.InitPages(nullptr, "All windows");
    EXPECT_EQ(pages.Table().Bytes().size(), 268u);
    EXPECT_EQ(pages.Table().Names(), std::vector<std::string>{"All windows"});
    std::vector<std::uint8_t> block = pages.Table().Bytes();
    block[4] = 2;  // two pages in a block of one
    pages.InitPages(&block, "All windows");
    EXPECT_EQ(pages.Table().Count(), 1);
}

TEST_F(Pages, ReorderedPagesKeepTheStateByNameARenamedPageTakesTheCurrentOne)
{
    a.live_ = 99;
    CPageManModel model(host.windows, pages.Table().Names());
    ASSERT_EQ(model.Pages().size(), 3u);
    EXPECT_EQ(model.Pages()[1].titles, std::vector<std::string>{"Amplitude"});
    auto& list = model.Pages();
    std::swap(list[0], list[2]);  // Three, Two, One
    model.Rename(1, "Deux");
    ASSERT_TRUE(model.Confirm());
    EXPECT_EQ(a.state_, (std::vector<int>{13, 99, 11}));
    EXPECT_EQ(b.show_, (std::vector<int>{1, 0, 1}));  // placed by title
}

TEST_F(Pages, RemovingTheCurrentPageKeepsItsIndexWhenItExistsElseTheLast)
{
    const struct {
        int current;
        int removed;
        int expected;
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {0, 2, 0}};
    for (const auto& c : cases) {
        pages.Table().SetNames({"One", "Two", "Three"});
        pages.Table().SetCurrent(c.current);
        host.dialog = [&](CPageManModel& model) {
            model.Remove(c.removed);
            return model.Confirm();
        };
        pages.OnPageMan();
        EXPECT_EQ(pages.Table().Count(), 2);
        EXPECT_EQ(pages.Table().Current(), c.expected) << "current " << c.current << " removed " << c.removed;
        EXPECT_EQ(host.managersCount, 2);
        EXPECT_EQ(host.managersCurrent, c.expected);
    }
}

TEST_F(Pages, WindowMaximisedOnTheNewPageIsSwitchedLastAndStaysOnTop)
{
    host.active = &a;
    log.clear();
    CPageSwitcher::ShowPage(host.windows, host.active, 2, 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "switch Energy");
    EXPECT_TRUE(b.IsMaximised());
    EXPECT_EQ(std::count(log.begin(), log.end(), "activate Amplitude"), 1);  // the first entry, once
}

TEST_F(Pages, StoredStatesSurviveAPageSwitch)
{
    a.SetCurrentPage(0);
    a.live_ = 55;
    CPageSwitcher::ShowPage(host.windows, nullptr, 1, 0);
    EXPECT_EQ(a.state_[0], 55);
    EXPECT_EQ(a.live_, 12);
}

struct PageManDialog : Pages {
    plat::ScriptedPrompt prompt;
    CPageManModel model{host.windows, pages.Table().Names()};
    CPageManDlg dialog{model, sorvikStrings(), &prompt};
};

TEST_F(PageManDialog, NoPageLeftGivesTheMessageAndAPageBeingNamedKeepsItOpen)
{
    dialog.show();
    ASSERT_TRUE(dialog.initDialog());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Page Manager");
    EXPECT_EQ(dialog.List()->count(), 2);
    for (int i = 0; i < 3; ++i) {
        dialog.SelectPage(0);
        dialog.OnCommand(CPageManDlg::ID_PAGE_REMOVE);
    }
    EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 0);
    EXPECT_NE(DialogRunner::pressOk(dialog), 1);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Total number of pages can't be zero!");

    dialog.OnCommand(CPageManDlg::ID_PAGE_ADD);
    QApplication::processEvents();
    ASSERT_TRUE(dialog.Editing());
    auto* editor = dialog.Tree()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Vessel");
    EXPECT_NE(DialogRunner::pressOk(dialog), 1);  // ends the edit, stays open
    EXPECT_FALSE(dialog.Editing());
    EXPECT_EQ(model.Pages().at(0).name, "Vessel");

    dialog.List()->item(0)->setSelected(true);
    dialog.OnCommand(CPageManDlg::ID_WINDOW_ADD);
    EXPECT_EQ(dialog.Tree()->topLevelItem(0)->childCount(), 1);
    QImage image(dialog.size(), QImage::Format_ARGB32);
    dialog.render(&image);
    image.save("/tmp/pages-pageman.png");
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
    EXPECT_EQ(a.show_, std::vector<int>{1});
    EXPECT_EQ(b.show_, std::vector<int>{0});
}

TEST_F(PageManDialog, RefillClearAndWindowCommands)
{
    ASSERT_TRUE(dialog.initDialog());
    dialog.SelectPage(1);
    dialog.OnCommand(CPageManDlg::ID_PAGE_REFILL);
    EXPECT_EQ(model.Pages()[1].titles, (std::vector<std::string>{"Amplitude", "Energy"}));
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
    EXPECT_EQ(model.Pages()[1].titles, (std::vector<std::string>{"Amplitude", "Energy"}));
}

} // namespace
