/*
 * Runs real message boxes with no person present. messageBox() blocks while its box is open, so a
 * timer started beforehand fires inside the box's event loop, records what is shown and clicks a
 * button, which lets the call return. The tests then compare the Win32 answer and the recorded
 * title, text, icon and buttons with what the MB_ flags asked for. The prompt works through a
 * QtMessenger, which brings questions from other threads to the UI thread; after its shutdown such
 * questions are answered without a box.
 */
#include "platform/qt/QtMessenger.h"
#include "platform/qt/QtUserPrompt.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using plat::QtUserPrompt;

// What the operator saw, and the button they pressed.
struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // The widest stretch of the text with no place where its line may break, and the width
    // the box gives its text: a wider stretch runs past the box's edge, cut off.
    int widestUnbroken = 0;
    int textWidth = 0;
};

// The widest stretch of the label's text between places where a line may break (spaces, a
// "/" or "-", a zero-width space), as the label's font draws it.
int WidestUnbroken(const QLabel& label)
{
    const QFontMetrics metrics(label.font());
    int widest = 0;
    static const QRegularExpression breaks(QStringLiteral("[\\s/\\-\\x{200B}]"));
    // split() drops the break characters themselves: "ab/cde" is measured as "ab" and "cde", and
    // the wider one counts.
    for (const QString& stretch : label.text().split(breaks))
        widest = std::max(widest, metrics.horizontalAdvance(stretch));
    return widest;
}

// Watches for the message box and answers it with `press` as an operator would.
class Operator {
public:
    // Has to be created on the UI thread and before the question is asked: the timer fires on the
    // thread that made it, and once messageBox() blocks, nothing else in the test would close the
    // box.
    explicit Operator(QMessageBox::StandardButton press) : press_(press)
    {
        timer_.setInterval(5);
        // The connection ends with timer_, a member, so answer() is not called on a destroyed
        // Operator.
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    const Seen& seen() const { return seen_; }
    int boxes() const { return boxes_; }

private:
    void answer()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            // The two widths are left out and so go back to 0, which keeps an earlier box's widths
            // from passing for this one's. defaultButton() is null when the box has none set.
            seen_ = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                     box->defaultButton() ? box->standardButton(box->defaultButton())
                                          : QMessageBox::NoButton};
            // This is the object name Qt gives the label with the box's text. Its width is read
            // while the box is visible, when the layout has been made.
            if (const auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
                seen_.widestUnbroken = WidestUnbroken(*label);
                seen_.textWidth = label->contentsRect().width();
            }
            ++boxes_;
            // Comes last, as the click ends the box. The button has to be one the box offers,
            // since button() gives null for others.
            box->button(press_)->click();
        }
    }

    QMessageBox::StandardButton press_;
    QTimer timer_;
    Seen seen_;
    int boxes_ = 0;
};

TEST(QtUserPrompt, ShowsTheBoxOnTheUiThreadAndGivesTheWin32Answer)
{
    plat::QtMessenger messenger;
    QtUserPrompt prompt(messenger);
    Operator op(QMessageBox::No);
    const int answer = prompt.messageBox("Overwrite the file?", "Saving",
                                         plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
    EXPECT_EQ(answer, plat::IDNO);
    EXPECT_EQ(op.seen().title, "Saving");
    EXPECT_EQ(op.seen().text, "Overwrite the file?");
    EXPECT_EQ(op.seen().icon, QMessageBox::Question);
    EXPECT_EQ(op.seen().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // With no MB_DEFBUTTON flag the first button of the set is the default.
    EXPECT_EQ(op.seen().defaultButton, QMessageBox::Yes);
}

TEST(QtUserPrompt, RetryCancelAndASecondDefaultButton)
{
    plat::QtMessenger messenger;
    QtUserPrompt prompt(messenger);
    {
        // The block ends this Operator before the next one starts; otherwise it would also try to
        // answer the second box, with a Retry button that box does not have.
        Operator op(QMessageBox::Retry);
        EXPECT_EQ(prompt.messageBox("Repeat?", "", plat::MB_RETRYCANCEL | plat::MB_ICONQUESTION), plat::IDRETRY);
        EXPECT_EQ(op.seen().buttons, QMessageBox::Retry | QMessageBox::Cancel);
        EXPECT_EQ(op.seen().defaultButton, QMessageBox::Retry);
    }
    Operator op(QMessageBox::Cancel);
    EXPECT_EQ(prompt.messageBox("Exclude?", "", plat::MB_YESNOCANCEL | plat::MB_DEFBUTTON2), plat::IDCANCEL);
    // The buttons count in the order Yes, No, Cancel, so the second is No.
    EXPECT_EQ(op.seen().defaultButton, QMessageBox::No);
}

// One row of the table: `type` is asked, `press` is clicked, `answer` and `icon` are expected.
// `name` ends the test's name, so it must be unique and hold only letters, digits or underscores.
struct Kind {
    const char* name;
    unsigned type;
    QMessageBox::StandardButton press;
    int answer;
    QMessageBox::Icon icon;
};

class QtUserPromptKinds : public testing::TestWithParam<Kind> {};

TEST_P(QtUserPromptKinds, MapButtonsIconsAndAnswers)
{
    plat::QtMessenger messenger;
    QtUserPrompt prompt(messenger);
    Operator op(GetParam().press);
    EXPECT_EQ(prompt.messageBox("Text", "", GetParam().type), GetParam().answer);
    EXPECT_EQ(op.seen().icon, GetParam().icon);
    // An empty title is replaced by the application's display name.
    EXPECT_EQ(op.seen().title, QApplication::applicationDisplayName());
}

// Each row joins another button set to another icon. Retry with Cancel and the question icon are
// covered by the tests above.
INSTANTIATE_TEST_SUITE_P(
    Table, QtUserPromptKinds,
    testing::Values(Kind{"OkError", plat::MB_OK | plat::MB_ICONERROR, QMessageBox::Ok, plat::IDOK,
                         QMessageBox::Critical},
                    Kind{"OkCancelWarning", plat::MB_OKCANCEL | plat::MB_ICONWARNING, QMessageBox::Cancel,
                         plat::IDCANCEL, QMessageBox::Warning},
                    Kind{"YesNoInformation", plat::MB_YESNO | plat::MB_ICONINFORMATION, QMessageBox::Yes,
                         plat::IDYES, QMessageBox::Information},
                    Kind{"YesNoCancelNoIcon", plat::MB_YESNOCANCEL, QMessageBox::Cancel, plat::IDCANCEL,
                         QMessageBox::NoIcon}),
    [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// A path with a folder named by hundreds of letters, the kind a laboratory types: the box
// shows it whole, its lines broken inside the long name where no other place to break is,
// and its text, read without the breaks, is the text asked.
TEST(QtUserPrompt, ALongNameWithNowhereToBreakIsShownWholeWithinTheBox)
{
    plat::QtMessenger messenger;
    QtUserPrompt prompt(messenger);
    // The 200 and 60 letter names hold no space, slash or hyphen, so a line can break inside them
    // only where the prompt has put a break.
    const std::string path = "/data/" + std::string(200, 'd') + "/" + std::string(60, 'e') + "/Tank#01.qrd";
    const std::string text = "File " + path + " cannot be created: its path has 281 characters.\nChange it?";
    Operator op(QMessageBox::No);
    EXPECT_EQ(prompt.messageBox(text, "", plat::MB_YESNO | plat::MB_ICONQUESTION), plat::IDNO);
    // Had the label not been found, both widths would be 0 and the next check would pass as 0 <=
    // 0.
    ASSERT_GT(op.seen().textWidth, 0);
    EXPECT_LE(op.seen().widestUnbroken, op.seen().textWidth);
    // Works on a copy, because remove() changes the string in place and seen() is const.
    EXPECT_EQ(QString(op.seen().text).remove(QChar(0x200B)).toStdString(), text);
}

TEST(QtUserPrompt, AQuestionFromAnotherThreadIsShownOnTheUiThread)
{
    plat::QtMessenger messenger;
    QtUserPrompt prompt(messenger);
    Operator op(QMessageBox::Yes);
    // 0 stands for no answer yet; the Win32 button ids are not 0, so the answer itself can end the
    // wait.
    std::atomic<int> answer{0};
    std::thread asker([&] {
        answer = prompt.messageBox("Stop the measurement?", "Kernel", plat::MB_YESNO);
        messenger.wake();
    });
    // The wait brings the question to this thread and opens the box here; the box's own loop then
    // runs the Operator's timer.
    EXPECT_TRUE(messenger.waitPumping([&] { return answer.load() != 0; }, 20000));
    asker.join();
    EXPECT_EQ(answer, plat::IDYES);
    EXPECT_EQ(op.boxes(), 1);
    EXPECT_EQ(op.seen().text, "Stop the measurement?");
}

TEST(QtUserPrompt, AfterShutdownAQuestionFromAnotherThreadGetsTheCautiousAnswer)
{
    plat::QtMessenger messenger;
    QtUserPrompt prompt(messenger);
    messenger.shutdown();
    int answers[3] = {};
    std::thread asker([&] {
        // No Operator is running, as no box should open. The expected answers commit to the least:
        // No for Yes/No, Cancel where it is offered, OK where it is the only button.
        answers[0] = prompt.messageBox("Exit?", "", plat::MB_YESNO);
        answers[1] = prompt.messageBox("Save?", "", plat::MB_YESNOCANCEL);
        answers[2] = prompt.messageBox("Done.", "", plat::MB_OK);
    });
    // Joined without pumping, so the three questions have to return without help from the UI
    // thread.
    asker.join();
    EXPECT_EQ(answers[0], plat::IDNO);
    EXPECT_EQ(answers[1], plat::IDCANCEL);
    EXPECT_EQ(answers[2], plat::IDOK);
}

// A caller that could stack a second box on the first sees that one waits for the operator.
TEST(QtUserPrompt, SaysWhileItsBoxWaitsForTheOperator)
{
    plat::QtMessenger messenger;
    QtUserPrompt prompt(messenger);
    EXPECT_FALSE(prompt.asking());
    bool askingUnderTheBox = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
                // Read before the click, while the box is still open; Operator does not look at
                // asking(), hence the separate timer.
                askingUnderTheBox = prompt.asking();
                box->button(QMessageBox::Ok)->click();
            }
    });
    look.start();
    EXPECT_EQ(prompt.messageBox("Measurement time is over", "", plat::MB_OK), plat::IDOK);
    EXPECT_TRUE(askingUnderTheBox);
    EXPECT_FALSE(prompt.asking());
}

} // namespace
