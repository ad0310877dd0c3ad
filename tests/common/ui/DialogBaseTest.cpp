/*
 * Drives DialogBase and DialogRunner through two small dialogs built in code. CountDialog
 * exchanges five members with its controls, so the tests can follow a value from member to control
 * in the init step and back again on OK, with a scripted prompt catching the messages of refused
 * input. PageDialog fills its lists only in the init step, and its test compares the resulting
 * layout with one whose entries were there before showing. Dialogs are either shown and sent key
 * events, initialised without being shown, or handed to DialogRunner, which needs a script or a
 * timer to end them.
 */
#include "common/ui/DialogBase.h"
#include "common/ui/DialogRunner.h"
#include "platform/ScriptedPrompt.h"

#include "UiTestStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

// Controls are looked up by these numbers, so they must differ within a dialog; 4242 must stay
// unused, as a test expects no control under it.
constexpr int IDC_COUNT = 1201;
constexpr int IDC_NAME = 1202;
constexpr int IDC_SHARP = 1203;
constexpr int IDC_GAIN = 1204;
constexpr int IDC_MODE = 1205;

// A dialog as the programs write them: controls by identifier, members exchanged with them.
class CountDialog : public DialogBase {
    Q_OBJECT
public:
    // The prompt may be null in tests that raise no message.
    explicit CountDialog(plat::IUserPrompt* prompt) : DialogBase(uiTestStrings(), prompt)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(addItem(IDC_COUNT, new QLineEdit(this)));
        layout->addWidget(addItem(IDC_NAME, new QLineEdit(this)));
        layout->addWidget(addItem(IDC_SHARP, new QCheckBox(QStringLiteral("Sharp"), this)));
        layout->addWidget(addItem(IDC_GAIN, new QLineEdit(this)));
        auto* mode = addItem(IDC_MODE, new QComboBox(this));
        // The entries are added here, before the init step, because the exchange selects one by
        // index: 0 is AND, 1 is OR.
        mode->addItems({"AND", "OR"});
        layout->addWidget(mode);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &DialogBase::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &DialogBase::reject);
        layout->addWidget(buttons);
    }

    // The check box and the list would start at 0 by themselves, so the values of 1 below show
    // that the init step really carried the members over.
    std::int32_t count = 10;
    std::string name = "first";
    int sharp = 1;
    float gain = 0.1f;
    int mode = 1;
    // Counts the runs of the init step, which has to happen once per opening.
    int inits = 0;

protected:
    bool onInitDialog() override
    {
        ++inits;
        return updateData(false);
    }
    // One description serves both directions: updateData(false) fills the controls from the
    // members, updateData(true) checks the controls and stores them. The limits belong to the
    // second direction and include their ends, so a count of 1000 passes and 1001 does not.
    void doDataExchange(DataExchange& dx) override
    {
        dx.integer(IDC_COUNT, count, 1, 1000);
        dx.text(IDC_NAME, name, 8);
        dx.check(IDC_SHARP, sharp);
        dx.number(IDC_GAIN, gain, -10.0f, 10.0f);
        dx.comboIndex(IDC_MODE, mode);
    }
};

QLineEdit* countEdit(CountDialog& d)
{
    return d.item<QLineEdit>(IDC_COUNT);
}

TEST(DialogBaseTest, ShownDialogKeepsOpenOnOutOfRangeFieldWithTheStandardMessage)
{
    plat::ScriptedPrompt prompt;
    CountDialog dialog(&prompt);
    dialog.show();
    // Key events need a window that is really up, so the test waits for it before going on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(countEdit(dialog)->text(), "10");
    // The float 0.1f has to read as the short "0.1", not with the digits of its binary value.
    EXPECT_EQ(dialog.item<QLineEdit>(IDC_GAIN)->text(), "0.1");
    EXPECT_EQ(dialog.item<QComboBox>(IDC_MODE)->currentIndex(), 1);

    countEdit(dialog)->setText("0");
    // The key goes to the dialog itself, where Qt turns Return into a click on the default button,
    // here OK. The count of 0 lies below the minimum of 1, so the dialog has to refuse it.
    QTest::keyClick(&dialog, Qt::Key_Return);

    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Please enter an integer between 1 and 1000.");
    // The refused text is selected, so typing replaces it, and the member still has its old value.
    EXPECT_EQ(countEdit(dialog)->selectedText(), "0");
    EXPECT_EQ(dialog.count, 10);
    dialog.grab().save(RenderPath("uicore-dialog.png"));

    // Blanks around a number are accepted, and 1000 is the upper limit itself.
    countEdit(dialog)->setText(" 1000 ");
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.count, 1000);
    // Still the one message from the refused 0: the accepted attempt added none.
    EXPECT_EQ(prompt.count(), 1u);
}

TEST(DialogBaseTest, FieldsThatDoNotParseGetTheirOwnMessages)
{
    struct Case {
        std::string count;
        std::string name;
        std::string gain;
        std::string message;
    };
    // Each row spoils a single field, so the message can only come from that one. The eleven-digit
    // count does not fit 32 bits and is reported as no integer at all, whereas 1001 is read and
    // then found out of range. "ninechars" is one character over the limit of 8.
    const Case cases[] = {
        {"12x", "a", "1", "Please enter an integer."},
        {"", "a", "1", "Please enter an integer."},
        {"99999999999", "a", "1", "Please enter an integer."},
        {"1001", "a", "1", "Please enter an integer between 1 and 1000."},
        {"5", "ninechars", "1", "Please enter no more than 8 characters."},
        {"5", "a", "1,5", "Please enter a number."},
        {"5", "a", "10.5", "Please enter a number between -10 and 10."},
    };
    for (const Case& c : cases) {
        plat::ScriptedPrompt prompt;
        CountDialog dialog(&prompt);
        // Runs the init step without showing the dialog; the texts set afterwards replace what it
        // filled in.
        dialog.initDialog();
        countEdit(dialog)->setText(QString::fromStdString(c.count));
        dialog.item<QLineEdit>(IDC_NAME)->setText(QString::fromStdString(c.name));
        dialog.item<QLineEdit>(IDC_GAIN)->setText(QString::fromStdString(c.gain));
        EXPECT_FALSE(dialog.updateData(true)) << c.count;
        ASSERT_EQ(prompt.count(), 1u) << c.count;
        EXPECT_EQ(prompt.questions()[0].text, c.message);
    }
}

TEST(DialogBaseTest, EscapeClosesWithCancelAndLeavesMembersAlone)
{
    plat::ScriptedPrompt prompt;
    CountDialog dialog(&prompt);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // 77 would be a valid count, so the member staying 10 shows that cancelling does not read the
    // fields.
    countEdit(dialog)->setText("77");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.count, 10);
}

TEST(DialogRunnerTest, ScriptRunsOnAnInitialisedDialogWithoutAnEventLoop)
{
    plat::ScriptedPrompt prompt;
    CountDialog dialog(&prompt);
    // Declared outside the script, which fills it by reference while the dialog runs, so it can be
    // checked afterwards.
    std::vector<std::string> seen;
    // The script takes the place of the user: run hands it the dialog, and the value it returns
    // becomes the result of run.
    DialogRunner::ScopedScript script("CountDialog", [&](QDialog& d) {
        auto& count = static_cast<CountDialog&>(d);
        seen.push_back(countEdit(count)->text().toStdString());
        countEdit(count)->setText("0");
        // A refused OK returns 0 and leaves the dialog open, so the script can correct the field
        // and press again.
        EXPECT_EQ(DialogRunner::pressOk(d), 0);
        countEdit(count)->setText("250");
        count.checkItem(IDC_SHARP, false);
        count.item<QComboBox>(IDC_MODE)->setCurrentIndex(0);
        count.item<QLineEdit>(IDC_GAIN)->setText("-2.5");
        return DialogRunner::pressOk(d);
    });

    EXPECT_EQ(DialogRunner::run(dialog), plat::IDOK);
    // The script saw "10", the member's value, so the init step had run before it.
    EXPECT_EQ(seen, std::vector<std::string>{"10"});
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(dialog.count, 250);
    EXPECT_EQ(dialog.sharp, 0);
    EXPECT_EQ(dialog.mode, 0);
    EXPECT_FLOAT_EQ(dialog.gain, -2.5f);
    EXPECT_EQ(prompt.count(), 1u);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DialogRunnerTest, CancelScriptLeavesMembersAndRemovedScriptIsGone)
{
    CountDialog dialog(nullptr);
    {
        DialogRunner::ScopedScript script("CountDialog", [](QDialog& d) {
            return DialogRunner::pressCancel(d);
        });
        EXPECT_EQ(DialogRunner::run(dialog), plat::IDCANCEL);
        EXPECT_EQ(dialog.count, 10);
    }
    EXPECT_FALSE(DialogRunner::hasScript("CountDialog"));
}

TEST(DialogBaseTest, ItemsAreFoundByIdentifierAndTakeTableTexts)
{
    CountDialog dialog(nullptr);
    EXPECT_NE(dialog.item(IDC_NAME), nullptr);
    // An unknown identifier gives null.
    EXPECT_EQ(dialog.item(4242), nullptr);
    // Text 106 comes from the string table passed to the dialog's constructor.
    dialog.setItemTextId(IDC_NAME, 106);
    EXPECT_EQ(dialog.itemText(IDC_NAME), "Loading data... Please wait.");
    dialog.enableItem(IDC_COUNT, false);
    EXPECT_FALSE(dialog.item(IDC_COUNT)->isEnabled());
}

constexpr int IDC_PAGE = 1206;
constexpr int IDC_UNIT = 1207;
const QString kLongPage = QStringLiteral("All windows of the vessel's northern side");

// A dialog as the programs write their set-ups: the lists are laid out empty when the dialog
// is built, and get their entries in the init step. The unit list chose a width of its own.
class PageDialog : public DialogBase {
    Q_OBJECT
public:
    PageDialog() : DialogBase(uiTestStrings())
    {
        auto* grid = new QGridLayout(this);
        grid->addWidget(new QLabel(QStringLiteral("Page:"), this), 0, 0);
        grid->addWidget(addItem(IDC_PAGE, new QComboBox(this)), 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Unit:"), this), 1, 0);
        auto* unit = addItem(IDC_UNIT, new QComboBox(this));
        // With this policy the width follows from three characters and an icon, not from the
        // entries, so adding "millimetres" must not widen the list.
        unit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        unit->setMinimumContentsLength(3);
        // Left alignment keeps the grid from stretching this list to the column's width, which the
        // long page sets.
        grid->addWidget(unit, 1, 1, Qt::AlignLeft);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &DialogBase::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &DialogBase::reject);
        grid->addWidget(buttons, 2, 0, 1, 2);
    }

protected:
    bool onInitDialog() override
    {
        item<QComboBox>(IDC_PAGE)->addItems({QStringLiteral("First"), kLongPage});
        // Selects the long entry, since the measuring looks at the current text only.
        item<QComboBox>(IDC_PAGE)->setCurrentIndex(1);
        item<QComboBox>(IDC_UNIT)->addItems({QStringLiteral("millimetres"), QStringLiteral("metres")});
        return true;
    }
};

// What the operator sees of a list: its width, the room its text has and the width the text
// needs.
struct ListSeen {
    // -1 means not measured yet.
    int width = -1;
    int room = -1;
    int need = -1;
};

ListSeen SeeList(const QComboBox& list)
{
    QStyleOptionComboBox option;
    option.initFrom(&list);
    // initFrom takes over only what widgets have in common, so the combo box's own fields are set
    // by hand.
    option.editable = list.isEditable();
    ListSeen seen;
    seen.width = list.width();
    // The edit field leaves out frame and arrow; the text reads whole when this room is at least
    // the needed width.
    seen.room = list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list).width();
    seen.need = list.fontMetrics().horizontalAdvance(list.currentText());
    return seen;
}

// Opened as the program opens its dialogs (its own event loop, the init step as it shows), the
// lists filled by the init step measure their entries: the long page reads whole, as it does
// when the entries were there before the dialog showed; the list that chose its own width
// keeps it.
TEST(DialogBaseTest, ListsFilledAsTheDialogOpensReadWhole)
{
    PageDialog filledFirst;
    // The reference case: the entries exist before the first layout.
    filledFirst.initDialog();
    filledFirst.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&filledFirst));
    const ListSeen pageBefore = SeeList(*filledFirst.item<QComboBox>(IDC_PAGE));
    const ListSeen unitBefore = SeeList(*filledFirst.item<QComboBox>(IDC_UNIT));
    const QSize sizeBefore = filledFirst.size();
    filledFirst.hide();
    // If even the reference cut the text, the comparison below would prove nothing.
    ASSERT_GE(pageBefore.room, pageBefore.need) << "the page reads whole when filled before";

    PageDialog dialog;
    ListSeen page, unit;
    QSize size;
    bool shown = false;
    // run blocks in its own event loop, so the measuring has to come from a timer started
    // beforehand.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Not up yet: the next tick tries again.
        if (!dialog.isVisible() || !QTest::qWaitForWindowExposed(&dialog))
            return;
        poll.stop();
        shown = true;
        // Lets pending layout requests take effect before the widths are read.
        QApplication::processEvents();
        page = SeeList(*dialog.item<QComboBox>(IDC_PAGE));
        unit = SeeList(*dialog.item<QComboBox>(IDC_UNIT));
        size = dialog.size();
        SaveRendering(dialog, RenderPath("uicore-dialog-lists-filled-at-init.png"));
        // Ends the event loop; without it run would not return.
        dialog.reject();
    });
    poll.start();
    EXPECT_EQ(DialogRunner::run(dialog), plat::IDCANCEL);
    // Needed before the comparisons: unmeasured values would pass the width check, as -1 >= -1
    // holds.
    ASSERT_TRUE(shown);
    EXPECT_EQ(dialog.item<QComboBox>(IDC_PAGE)->currentText(), kLongPage);
    EXPECT_GE(page.room, page.need) << "the page is cut: " << page.room << " px for " << page.need;
    EXPECT_EQ(page.width, pageBefore.width);
    EXPECT_EQ(unit.width, unitBefore.width) << "the unit list keeps the width it chose";
    EXPECT_EQ(size, sizeBefore);
}

} // namespace

#include "DialogBaseTest.moc"
