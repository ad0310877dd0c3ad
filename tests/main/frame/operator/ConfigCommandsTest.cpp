// The configuration file commands of the "&File" menu as the operator meets them: the file
// saved under a new name is the configuration from then on.
#include "OperatorTest.h"

#include "PdfFile.h"
#include "main/frame/app/FrameDiagramWindows.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CMyWnd.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>

#include <fstream>

namespace {

// The activity window, which the started desktop does not show.
constexpr int kAddedType = 8;

class ConfigCommandsTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4601)); }

    // Save Config with the file dialog answered by the name.
    void SaveConfigAs(const std::filesystem::path& path)
    {
        ASSERT_TRUE(WhileShown(
            "QFileDialog",
            [&](QWidget& window) {
                auto& dialog = static_cast<QFileDialog&>(window);
                dialog.selectFile(QString::fromStdString(path.string()));
                static_cast<QDialog&>(dialog).accept();
            },
            [&] { Trigger(main_cmd::SaveConfig); }));
        ASSERT_TRUE(std::filesystem::exists(path)) << Questions();
    }

    // The questions asked since the first `from` that name the file.
    std::vector<std::string> QuestionsNaming(const std::filesystem::path& file, std::size_t from) const
    {
        const auto questions = prompt.questions();
        std::vector<std::string> found;
        for (std::size_t i = from; i < questions.size(); ++i)
            if (questions[i].text.find(file.string()) != std::string::npos)
                found.push_back(questions[i].text);
        return found;
    }
};

TEST_F(ConfigCommandsTest, TheNameSavedAsIsTheConfigurationTheExitSavesInto)
{
    const std::size_t asked = prompt.count();
    const std::string started = ReadFileText(ConfigPath());
    const std::filesystem::path walk = dir / "walk.cfg";
    ASSERT_NO_FATAL_FAILURE(SaveConfigAs(walk));
    const std::string saved = ReadFileText(walk);

    // A graph window added afterwards, as the Windows manager adds it, changes the
    // configuration (the window's blocks come in); leaving the program saves it. The
    // statistical criterion's window has no block: opening it changes nothing stored.
    Trigger(main_cmd::LocDynCriterion);
    ASSERT_NE(host->Diagrams()->LocDynWindow(), nullptr);
    frame->ToggleGraphWindow(kAddedType, 1);
    ASSERT_NE(frame->FindWindowByType(kAddedType), nullptr);
    Trigger(main_cmd::Exit);
    ASSERT_FALSE(frame->isVisible()) << Questions();
    frame = nullptr;

    EXPECT_TRUE(QuestionsNaming(ConfigPath(), asked).empty()) << Questions();
    EXPECT_FALSE(QuestionsNaming(walk, asked).empty()) << "the exit asks before it overwrites walk.cfg\n"
                                                         << Questions();
    EXPECT_TRUE(ReadFileText(ConfigPath()) == started) << "the configuration the program started with stays";
    EXPECT_TRUE(ReadFileText(walk) != saved) << "the added window's blocks went into walk.cfg";
}

// A configuration just saved is not changed: leaving the program at once asks nothing about it.
TEST_F(ConfigCommandsTest, LeavingRightAfterASaveAsksNothingAboutTheConfiguration)
{
    const std::filesystem::path saved = dir / "saved.cfg";
    ASSERT_NO_FATAL_FAILURE(SaveConfigAs(saved));
    const std::string bytes = ReadFileText(saved);
    const std::size_t asked = prompt.count();
    Trigger(main_cmd::Exit);
    ASSERT_FALSE(frame->isVisible()) << Questions();
    frame = nullptr;
    const auto questions = prompt.questions();
    for (std::size_t i = asked; i < questions.size(); ++i)
        EXPECT_EQ(questions[i].text.find("Configuration data was changed"), std::string::npos) << questions[i].text;
    EXPECT_TRUE(ReadFileText(saved) == bytes) << "nothing was saved again";
}

// The file dialog lists each file's size and date whole and in sight, also for a file of megabytes.
TEST_F(ConfigCommandsTest, TheFileDialogShowsSizesAndDatesWhole)
{
    std::ofstream(dir / "large.cfg").close();
    std::filesystem::resize_file(dir / "large.cfg", 10'852'000);
    std::vector<std::string> cut;
    int checked = 0;
    int widths = 0, view = 0;
    ASSERT_TRUE(WhileShown(
        "QFileDialog",
        [&](QWidget& window) {
            auto* details = window.findChild<QTreeView*>("treeView");
            ASSERT_NE(details, nullptr);
            QAbstractItemModel* model = details->model();
            ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(details->rootIndex()) >= 2; }, 5000));
            QTest::qWait(100);
            const QFontMetrics metrics(details->font());
            const int margin = details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1;
            for (int row = 0; row < model->rowCount(details->rootIndex()); ++row)
                for (int column = 1; column < model->columnCount(details->rootIndex()); ++column) {
                    const QString text = model->index(row, column, details->rootIndex()).data().toString();
                    ++checked;
                    if (metrics.horizontalAdvance(text) + 2 * margin > details->columnWidth(column))
                        cut.push_back(text.toStdString());
                }
            widths = details->header()->length();
            view = details->viewport()->width();
            SaveRendering(window, RenderPath("operator-file-dialog.png"));
            static_cast<QDialog&>(window).reject();
        },
        [&] { Trigger(main_cmd::SaveConfig); }));
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    EXPECT_LE(widths, view) << "every column in sight without scrolling";
}

} // namespace
