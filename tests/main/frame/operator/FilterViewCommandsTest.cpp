// The data-file views the operator opens from the "&File" menu: at most five, each listed in
// the "&Window" menu in opening order, numbered on until the last one closes.
#include "OperatorTest.h"

#include "main/frame/app/FrameOptions.h"
#include "main/frame/app/FramePostTools.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/frame/menu/MainCommands.h"
#include "main/post/filter/CFilterView.h"
#include "main/post/filter/EventListModel.h"
#include "tests/main/post/PostFiles.h"

#include <QMenu>
#include <QTableView>

namespace {

using namespace post_files;

constexpr int kFirstViewItem = FramePostTools::kFirstViewItem;
constexpr int kWindowPopup = 6;
// The views' items follow the first group of the "&Window" popup.
constexpr int kFirstViewPosition = 5;

class FilterViewCommandsTest : public OperatorTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram(4401));
        QrdWriter qrd(2, ReviewableHeader());
        qrd.Add(Hit(1000, 0, 0));
        qrd.Add(Hit(1001, 0, 1));
        for (const char* name : {"first", "second", "third", "fourth", "fifth", "sixth"})
            files.push_back(qrd.Save(dir / (std::string(name) + ".qrd")));
    }

    FramePostTools& Tools() { return *host->PostTools(); }

    // File > Filter and review, the file chosen and its header confirmed.
    void FilterAndReview(const std::filesystem::path& file)
    {
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        chooser.picks = {file};
        Trigger(main_cmd::FilterAndView);
    }

    // The view items of the "&Window" popup as the operator opens it: (command, text), and
    // whether they stand together from their place on.
    std::vector<std::pair<int, QString>> ViewItems(bool* inPlace = nullptr)
    {
        QMenu* window = Menu().Popup(kWindowPopup);
        emit window->aboutToShow();
        std::vector<std::pair<int, QString>> items;
        int first = -1;
        const QList<QAction*> actions = window->actions();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const int id = actions[i]->data().toInt();
            if (id < kFirstViewItem || id >= kFirstViewItem + 5)
                continue;
            if (first < 0)
                first = static_cast<int>(i);
            items.emplace_back(id, actions[i]->text());
        }
        if (inPlace != nullptr)
            *inPlace = items.empty() || first == kFirstViewPosition;
        return items;
    }

    void CloseView(std::size_t index)
    {
        const std::size_t before = Tools().ViewCount();
        Tools().ViewAt(index)->item<QPushButton>(CFilterView::IDC_CLOSE)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Tools().ViewCount() == before - 1; }, kTimeoutMs));
        QApplication::processEvents();
    }

    std::vector<std::filesystem::path> files;
};

TEST_F(FilterViewCommandsTest, FilterAndReviewOpensAViewListedInTheWindowMenuAndTheSameFileRaisesIt)
{
    ASSERT_TRUE(ViewItems().empty());
    const std::uint32_t channels = program->Kernel().H_GetMaxChannel();
    ASSERT_NE(channels, 2u);
    FilterAndReview(files[0]);
    ASSERT_EQ(Tools().ViewCount(), 1u);
    EXPECT_EQ(program->Kernel().H_GetMaxChannel(), channels) << "the file's header is read aside";
    auto* view = qobject_cast<CFilterView*>(Shown("CFilterView"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->DataFile(), files[0]);
    EXPECT_EQ(view->Model().Rows(), 2);
    QApplication::processEvents();
    bool inPlace = false;
    EXPECT_EQ(ViewItems(&inPlace), (std::vector<std::pair<int, QString>>{{kFirstViewItem, "1. first.qrd"}}));
    EXPECT_TRUE(inPlace);
    SaveRendering(*view, RenderPath("operator-filter-view.png"));

    // The same file, now the main window's data file, filtered again: its view comes up.
    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    host->LoadDataFile(files[0], 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsReplaying(); }, kTimeoutMs));
    view->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isMinimized(); }, kTimeoutMs));
    Trigger(main_cmd::FilterCurrentFile);
    EXPECT_EQ(Tools().ViewCount(), 1u);
    EXPECT_FALSE(view->isMinimized());

    // Its Window item brings it up too.
    view->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isMinimized(); }, kTimeoutMs));
    Trigger(kFirstViewItem);
    EXPECT_FALSE(view->isMinimized());

    // New export columns in the general settings: the view lists its file again, the row
    // deleted by the operator back.
    view->List().selectRow(0);
    view->item<QPushButton>(CFilterView::IDC_DELETE)->click();
    ASSERT_EQ(view->Model().Rows(), 1);
    host->Options()->ApplyChanges(0x200);
    EXPECT_EQ(view->Model().Rows(), 2);
}

TEST_F(FilterViewCommandsTest, ClosingTheSecondOfThreeKeepsTheOthersInOrderAndTheLastRestartsTheNumbers)
{
    for (std::size_t i = 0; i < 3; ++i)
        FilterAndReview(files[i]);
    ASSERT_EQ(Tools().ViewCount(), 3u);
    CloseView(1);
    bool inPlace = false;
    EXPECT_EQ(ViewItems(&inPlace), (std::vector<std::pair<int, QString>>{{kFirstViewItem, "1. first.qrd"},
                                                                         {kFirstViewItem + 1, "3. third.qrd"}}));
    EXPECT_TRUE(inPlace);

    // The numbers go on from 3; the items of five views.
    FilterAndReview(files[3]);
    FilterAndReview(files[4]);
    FilterAndReview(files[5]);
    ASSERT_EQ(Tools().ViewCount(), 5u);
    EXPECT_EQ(Tools().ViewAt(2)->ViewNumber(), 3);
    EXPECT_EQ(Tools().ViewAt(4)->ViewNumber(), 5);
    QApplication::processEvents();
    const auto five = ViewItems();
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[2], std::make_pair(kFirstViewItem + 2, QString("4. fourth.qrd")));
    EXPECT_EQ(five[4], std::make_pair(kFirstViewItem + 4, QString("6. sixth.qrd")));
    Menu().Popup(kWindowPopup)->adjustSize();
    SaveRendering(*Menu().Popup(kWindowPopup), RenderPath("operator-window-menu-views.png"));

    // A sixth request does nothing: the menu refuses it, and so does the frame.
    EXPECT_FALSE(Enabled(main_cmd::FilterAndView));
    Tools().OpenDataFileFiltered(files[1]);
    EXPECT_EQ(Tools().ViewCount(), 5u);
    EXPECT_EQ(ViewItems().size(), 5u);

    while (Tools().ViewCount() != 0)
        ASSERT_NO_FATAL_FAILURE(CloseView(0));
    EXPECT_TRUE(ViewItems().empty());
    FilterAndReview(files[1]);
    ASSERT_EQ(Tools().ViewCount(), 1u);
    EXPECT_EQ(Tools().ViewAt(0)->ViewNumber(), 0) << "the last view closed restarts the numbers";
    QApplication::processEvents();
    EXPECT_EQ(ViewItems(), (std::vector<std::pair<int, QString>>{{kFirstViewItem, "1. second.qrd"}}));
}

} // namespace
