/*
 * Exercises the project tree and its file from creation through saving, reopening and refusal, up
 * to the pane that shows them. A fake host answers the manager's questions and logs many of its
 * calls as text, so tests compare strings in call order. The fixture supplies a temporary folder
 * and the values for a project. CreateProject fills the tree with its groups, AddItem hangs files
 * below them by the parent's text, and CloseProject leaves a file that the tests read byte by byte
 * or open again. Small helpers turn string pairs into stored entries and a tree back into strings.
 */
#include "main/frame/pages/CProjectMan.h"

#include "main/frame/pages/CProjectFile.h"
#include "main/frame/pages/CProjectTreeDlg.h"
#include "main/frame/pages/ProjectGroups.h"
#include "TempDir.h"
#include "common/CMsgMan.h"
#include "common/CfgText.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Utf.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include "SaveRendering.h"

namespace {

// Answers the project manager without any window. Logged calls begin with a verb, such as ask or
// report, and calls keeps them in order, so back() is the latest one; tests clear the list before
// the step they check.
class ProjectHost : public IProjectHost {
public:
    plat::ScriptedPrompt prompt;
    // The checker is built on msgMan and msgMan on prompt, so these three members must keep their
    // declaration order.
    CMsgMan msgMan{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{msgMan};
    std::vector<std::string> calls;
    std::filesystem::path chosen;
    TAG_WINDOW_PLACEMENT placement{44, 0, 1, {0, 0}, {0, 0}, {10, 20, 310, 420}};
    // Only the pointer is kept, not the placement, so it must still point at live data when a test
    // reads it. It stays null until ShowPane passes a placement.
    const TAG_WINDOW_PLACEMENT* shownAt = nullptr;

    const plat::StringTable& Strings() override { return sorvikStrings(); }
    const CFileHeaderChecker& Checker() override { return checker; }
    void ShowFileError(const std::string& path, const FileError&) override { calls.push_back("file error " + path); }
    void WarningMsg(const std::string& text) override { calls.push_back("warning " + text); }
    bool YesNoMsg(const std::string& text) override
    {
        calls.push_back("ask " + text);
        return true;
    }
    void WriteReportStr(const std::string& text) override { calls.push_back("report " + text); }
    bool EnterFolder(const std::filesystem::path& folder) override { return std::filesystem::is_directory(folder); }
    // An empty chosen plays a cancelled dialog; path is overwritten either way.
    bool PromptOpenFile(std::filesystem::path& path, const std::string&, const std::string&) override
    {
        path = chosen;
        return !chosen.empty();
    }
    bool PromptSaveFile(std::filesystem::path&, const std::string&, const std::string&) override { return false; }
    void ShowPane(const TAG_WINDOW_PLACEMENT* at) override
    {
        shownAt = at;
        calls.push_back("show pane");
    }
    void HidePane() override { calls.push_back("hide pane"); }
    TAG_WINDOW_PLACEMENT PanePlacement() override { return placement; }
    void TreeChanged() override {}
    void OpenGroupFile(int group, const std::filesystem::path& path, bool edit) override
    {
        calls.push_back("open " + std::to_string(group) + (edit ? " edit " : " ") + path.string());
    }
    // Reports success without making a file, and logs the bare file name, so the expected text
    // does not depend on where the temporary folder lies.
    bool CreateGroupFile(int group, const std::filesystem::path& path) override
    {
        calls.push_back("create " + std::to_string(group) + " " + path.filename().string());
        return true;
    }
};

struct Projects : testing::Test {
    TempDir dir;
    ProjectHost host;
    CProjectMan projects{host};
    NewProjectValues values;

    Projects()
    {
        values.name = "Tank";
        values.path = dir.path();
        values.fileNames = {"Tank", "Tank", "Tank", "Tank"};
    }
    std::vector<std::string> TopTexts()
    {
        std::vector<std::string> texts;
        for (const auto& item : projects.Tree().TopLevel())
            texts.push_back(item->text);
        return texts;
    }
};

TEST_F(Projects, NewProjectHasExactlyTheSixGroupsAndItsFileSixTopLevelEntries)
{
    projects.CreateProject(values);
    EXPECT_EQ(TopTexts(), (std::vector<std::string>{"Orvane data ", "Orvane OSC data ", "Orvane location configuration ",
                                                    "Orvane velocity configuration ", "Text files ",
                                                    "Orvane configuration "}));
    EXPECT_EQ(projects.Tree().Count(), 6u);
    EXPECT_EQ(projects.Caption(), "Tank - " + dir.path().string());
    projects.CloseProject();
    const auto bytes = TempDir::ReadAll(dir / "Tank.zvp");
    // A 96-byte header, a 636-byte project record and six entries of 520 bytes, each two texts of
    // 260: 96 + 636 + 3120 = 3852 bytes.
    ASSERT_EQ(bytes.size(), 96u + 636u + 6u * 520u);
    std::uint32_t type = 0, count = 0;
    std::memcpy(&type, bytes.data() + 12, 4);
    // The entry count lies 568 bytes into the record, so at byte 664 of the file.
    std::memcpy(&count, bytes.data() + 96 + 568, 4);
    EXPECT_EQ(type, 0xAA06u);
    EXPECT_EQ(count, 6u);
    // An entry begins with its parent text, so a zero first byte means an empty parent, which
    // marks a top-level item.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bytes[96 + 636 + i * 520], 0) << "entry " << i << " has a parent";
    EXPECT_FALSE(projects.IsOpen());
}

TEST_F(Projects, CheckedBoxesCreateTheirFilesBelowTheGroups)
{
    // The flags run parallel to fileNames. Flag 0 gives Zone.lfg in group 2 and flag 3 gives
    // Tank.cfg in group 5; with the six groups that makes 8 items.
    values.create = {true, false, false, true};
    values.fileNames[0] = "Zone";
    projects.CreateProject(values);
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "create 2 Zone.lfg"), host.calls.end());
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "create 5 Tank.cfg"), host.calls.end());
    ASSERT_NE(projects.Tree().FindItem("Zone.lfg"), nullptr);
    EXPECT_EQ(projects.Tree().FindItem("Zone.lfg")->parent->text, "Orvane location configuration ");
    EXPECT_EQ(projects.Tree().Count(), 8u);
}

TEST_F(Projects, FilesInTheFolderShowTheirNamesOthersTheirPathsAndASecondAddIsIgnored)
{
    projects.CreateProject(values);
    // The project folder is the temporary one, so this path shortens to aem1.qrd. The third call
    // brings the same text again and leaves two children.
    projects.AddItem((dir.path() / "aem1.qrd").string(), "Orvane data ");
    projects.AddItem("/elsewhere/aem2.qrd", "Orvane data ");
    projects.AddItem((dir.path() / "aem1.qrd").string(), "Orvane data ");
    const auto& data = projects.Tree().TopLevel()[0]->children;
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0]->text, "aem1.qrd");
    EXPECT_EQ(data[1]->text, "/elsewhere/aem2.qrd");
}

TEST_F(Projects, ClosingAndReopeningRestoresTheTreeAndThePanePlacement)
{
    projects.CreateProject(values);
    projects.AddItem((dir.path() / "aem1.qrd").string(), "Orvane data ");
    // The parent is named by the text it shows, aem1.qrd, not by its full path.
    projects.AddItem((dir.path() / "aem1_f.qrd").string(), "aem1.qrd");
    projects.CloseProject();
    ASSERT_EQ(projects.OpenProject(dir / "Tank.zvp"), 1);
    ASSERT_NE(projects.Tree().FindItem("aem1_f.qrd"), nullptr);
    EXPECT_EQ(projects.Tree().FindItem("aem1_f.qrd")->parent->text, "aem1.qrd");
    ASSERT_NE(host.shownAt, nullptr);
    // 310 is the third number of the normal rectangle that the host's PanePlacement hands out.
    EXPECT_EQ(host.shownAt->normal[2], 310);
    EXPECT_EQ(host.calls.back(), "report Location file " + (dir / "Tank.zvp").string() + " loaded.");
}

void PutText(const std::string& text, char* field)
{
    // WriteCfgText takes UTF-16, hence the conversion; 260 is the size of one text field in an
    // entry, so a shorter field must not be passed here.
    const std::u16string wide = plat::toUtf16(text);
    WriteCfgText(wide.c_str(), field, 260);
}

// Entries as a project file holds them: parent text (empty at the top), own text.
std::vector<TAG_PROJECT_ENTRY> Entries(const std::vector<std::pair<std::string, std::string>>& list)
{
    std::vector<TAG_PROJECT_ENTRY> entries(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        PutText(list[i].first, entries[i].parent);
        PutText(list[i].second, entries[i].text);
    }
    return entries;
}

// Gives the entries in the order StoreItems returns them, written parent>text, so a top-level A
// reads >A and an X below it A>X.
std::vector<std::string> Stored(const CProjectTree& tree)
{
    std::vector<std::string> texts;
    for (const TAG_PROJECT_ENTRY& entry : tree.StoreItems())
        texts.push_back(plat::toUtf8(ReadCfgText(entry.parent, 260)) + ">" + plat::toUtf8(ReadCfgText(entry.text, 260)));
    return texts;
}

// Items are found by text alone, the first in pre-order: a later entry with a repeated text
// may stand before an earlier one, and a removed item's text passes to the next.
TEST(ProjectTreeTest, AParentIsTheFirstItemWithItsTextInPreOrder)
{
    CProjectTree tree;
    // When Y is placed, two items are called X. The one under B was added first, but the one under
    // A comes first in pre-order, so Y goes to A's X.
    tree.Fill("/p", Entries({{"", "A"}, {"", "B"}, {"B", "X"}, {"A", "X"}, {"X", "Y"}, {"", "X"}}));
    EXPECT_EQ(Stored(tree), (std::vector<std::string>{">A", "A>X", "X>Y", ">B", "B>X", ">X"}));
    EXPECT_EQ(tree.FindItem("X")->parent->text, "A");
    EXPECT_EQ(tree.Count(), 6u);

    // Removing A takes its X and that X's Y along, 6 - 3 = 3 items left, and B's X is now the
    // first one found.
    tree.Remove(tree.FindItem("A"));
    EXPECT_EQ(tree.FindItem("X")->parent->text, "B");
    EXPECT_EQ(tree.FindItem("Y"), nullptr);
    EXPECT_EQ(tree.Count(), 3u);
    // The tree was filled with /p as its folder, so the item is stored as Z. It lands under B's X,
    // which precedes the top-level X.
    EXPECT_NE(tree.AddItem("/p/Z", "X"), nullptr);
    // AddItem refuses a text that stands anywhere in the tree, here under X and not under B, while
    // Fill keeps repeated texts.
    EXPECT_EQ(tree.AddItem("/p/Z", "B"), nullptr) << "the text is there already";
    EXPECT_EQ(Stored(tree), (std::vector<std::string>{">B", "B>X", "X>Z", ">X"}));
}

// A file whose every entry hangs below the one before: the tree keeps them all, nested no
// deeper than the limit, and the pane, the store and the close walk it without running out of
// stack (the whole-tree search for each parent also made such files take minutes to open).
TEST_F(Projects, AChainOfEntriesOpensNestedNoDeeperThanTheLimitAndIsStoredWhole)
{
    const std::size_t count = 20000;
    std::vector<std::pair<std::string, std::string>> chain;
    // The pairs run (empty, f0), (f0, f1), (f1, f2) and so on, so only f0 is a top-level item.
    for (std::size_t i = 0; i < count; ++i)
        chain.emplace_back(i == 0 ? "" : "f" + std::to_string(i - 1), "f" + std::to_string(i));
    TAG_PROJECT record{};
    PutText(dir.path().string(), record.folder);
    PutText("Deep", record.name);
    CProjectFile::Write(dir / "Deep.zvp", record, Entries(chain));

    ASSERT_EQ(projects.OpenProject(dir / "Deep.zvp"), 1);
    const CProjectTree& tree = projects.Tree();
    EXPECT_EQ(tree.Count(), count);
    const CProjectTree::Item* last = tree.FindItem("f" + std::to_string(count - 1));
    ASSERT_NE(last, nullptr);
    // Depth counts from 0 at the top, so kMaxDepth - 1 is the deepest level. If the limit were
    // 100, f98 would sit at depth 98 and the last entry would hang directly below it at depth 99,
    // although its stored parent is f19998.
    EXPECT_EQ(last->depth, CProjectTree::kMaxDepth - 1);
    EXPECT_EQ(last->parent->text, "f" + std::to_string(CProjectTree::kMaxDepth - 2));

    CProjectTreeDlg pane(projects, sorvikStrings(), &host.prompt);
    pane.Refresh();
    EXPECT_EQ(pane.Tree()->topLevelItemCount(), 1);
    projects.CloseProject();
    TAG_PROJECT reread{};
    BinaryFile file(dir / "Deep.zvp", BinaryFile::Mode::Read);
    file.seek(96);
    file.readExact(&reread, sizeof reread);
    EXPECT_EQ(reread.entryCount, count);
    // The exact length shows that no entry was lost to the depth limit: 96 + 636 + 20000 * 520 =
    // 10400732 bytes.
    EXPECT_EQ(file.length(), 96 + sizeof reread + count * sizeof(TAG_PROJECT_ENTRY));
}

TEST_F(Projects, RefusedFilesLeaveNoProjectOpen)
{
    projects.CreateProject(values);
    projects.CloseProject();
    auto good = TempDir::ReadAll(dir / "Tank.zvp");

    // The variants below are separate copies of the good file with one thing changed in each, so a
    // refusal can be traced to that change.
    auto wrongType = good;
    // The type is stored low byte first, so changing byte 12 alone turns 0xAA06 into 0xAA05.
    wrongType[12] = 0x05;  // 0xAA05
    TempDir::WriteAll(dir / "a.zvp", wrongType);
    auto shortFile = good;
    // 3852 - 100 = 3752 bytes: the count still promises six entries, but the sixth has only 420 of
    // its 520 bytes.
    shortFile.resize(shortFile.size() - 100);
    TempDir::WriteAll(dir / "b.zvp", shortFile);
    auto huge = good;
    // At 520 bytes an entry this count asks for about 1.1 TB, a product that does not fit in 32
    // bits. The loader has to refuse it against the real file length instead of reserving room for
    // it.
    const std::uint32_t count = 0x7FFFFFFF;
    std::memcpy(huge.data() + 96 + 568, &count, 4);
    TempDir::WriteAll(dir / "c.zvp", huge);
    auto none = good;
    // A count of zero is refused as well, although a file with no entries would otherwise be
    // consistent.
    std::memset(none.data() + 96 + 568, 0, 4);
    TempDir::WriteAll(dir / "d.zvp", none);

    for (const char* name : {"a.zvp", "b.zvp", "c.zvp", "d.zvp", "missing.zvp"}) {
        // Cleared for each file, so that back() cannot be the message left by the one before.
        host.calls.clear();
        EXPECT_EQ(projects.OpenProject(dir / name), 0) << name;
        EXPECT_FALSE(projects.IsOpen()) << name;
        EXPECT_EQ(host.calls.back(), "report Location file " + (dir / name).string() + " loading failed.");
    }
    ASSERT_GE(host.prompt.count(), 1u);  // the signature message for the wrong type
    EXPECT_EQ(host.prompt.questions()[0].text, "Invalid file signature. \nFailed to load data.");
}

TEST_F(Projects, ContextMenuFollowsTheGroupAndTheExtensionAsWritten)
{
    projects.CreateProject(values);
    projects.AddItem((dir.path() / "aem1.qrd").string(), "Orvane data ");
    projects.AddItem((dir.path() / "AEM2.QRD").string(), "Orvane data ");
    projects.AddItem((dir.path() / "w.osc").string(), "Orvane OSC data ");
    auto& tree = projects.Tree();

    const auto data = projects.MenuFor(tree.FindItem("aem1.qrd"));
    EXPECT_TRUE(data.open && data.edit && data.remove && !data.insert);
    const auto osc = projects.MenuFor(tree.FindItem("w.osc"));
    EXPECT_TRUE(osc.open && !osc.edit);
    const auto group = projects.MenuFor(tree.FindItem("Text files "));
    EXPECT_TRUE(group.insert && !group.remove && !group.open);

    host.calls.clear();
    projects.OpenItem(tree.FindItem("aem1.qrd"), true);
    // The extension is compared with its case, so .QRD is not taken for .qrd and this call opens
    // nothing; the log below holds only the first file.
    projects.OpenItem(tree.FindItem("AEM2.QRD"), false);
    EXPECT_EQ(host.calls, std::vector<std::string>{"open 0 edit " + (dir / "aem1.qrd").string()});

    // A group cannot be removed, even when RemoveItem is called directly and not from the menu.
    projects.RemoveItem(tree.FindItem("Orvane data "));
    EXPECT_NE(tree.FindItem("Orvane data "), nullptr);
    projects.RemoveItem(tree.FindItem("aem1.qrd"));
    EXPECT_EQ(tree.FindItem("aem1.qrd"), nullptr);

    // InsertItem gets its path from the host's open prompt. This one lies outside the project
    // folder, so it is shown and found by its full path.
    host.chosen = "/other/load.nag";
    projects.InsertItem(tree.FindItem("Text files "));
    EXPECT_EQ(tree.FindItem("/other/load.nag")->parent->text, "Text files ");
}

} // namespace


#include <QImage>
#include <QMenu>

namespace {

TEST_F(Projects, WorkspaceShowsTheTreeAndItsMenuFollowsTheItem)
{
    projects.CreateProject(values);
    projects.AddItem((dir.path() / "aem1.qrd").string(), "Orvane data ");
    projects.AddItem((dir.path() / "w.osc").string(), "Orvane OSC data ");
    CProjectTreeDlg pane(projects, sorvikStrings(), &host.prompt);
    pane.Refresh();
    pane.show();
    EXPECT_EQ(pane.windowTitle().toStdString(), "Tank - " + dir.path().string());
    QTreeWidget* tree = pane.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 6);
    QTreeWidgetItem* data = tree->topLevelItem(0)->child(0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(0).toStdString(), "aem1.qrd");
    SaveRendering(pane, RenderPath("pages-projecttree.png"));

    // The states come in menu order: open, edit, insert, remove. They should match what MenuFor
    // reports for the same item.
    auto enabled = [&](QTreeWidgetItem* item) {
        std::vector<bool> states;
        for (QAction* action : pane.ContextMenu(item)->actions())
            states.push_back(action->isEnabled());
        return states;
    };
    EXPECT_EQ(enabled(data), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(enabled(tree->topLevelItem(1)->child(0)), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(enabled(tree->topLevelItem(2)), (std::vector<bool>{false, false, true, false}));

    // OnCommand works on the current item of the widget, so the item has to be made current first.
    tree->setCurrentItem(data);
    host.calls.clear();
    pane.OnCommand(CProjectTreeDlg::ID_EDIT);
    EXPECT_EQ(host.calls, std::vector<std::string>{"open 0 edit " + (dir / "aem1.qrd").string()});
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    pane.OnCommand(CProjectTreeDlg::ID_REMOVE);
    // The host's TreeChanged does nothing and the test does not call Refresh again, so the row
    // must go as part of the command itself.
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
}

} // namespace
