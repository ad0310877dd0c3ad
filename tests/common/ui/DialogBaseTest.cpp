#include "common/ui/DialogBase.h"
#include "common/ui/DialogRunner.h"
#include "platform/ScriptedPrompt.h"

#include "UiTestStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

constexpr int IDC_COUNT = 1201;
constexpr int IDC_NAME = 1202;
constexpr int IDC_SHARP = 1203;
constexpr int IDC_GAIN = 1204;
constexpr int IDC_MODE = 1205;

// A dialog as the programs write them: controls by identifier, members exchanged with them.
class CountDialog : public DialogBase {
    Q_OBJECT
public:
    explicit CountDialog(plat::IUserPrompt* prompt) : DialogBase(uiTestStrings(), prompt)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(addItem(IDC_COUNT, new QLineEdit(this)));
        layout->addWidget(addItem(IDC_NAME, new QLineEdit(this)));
        layout->addWidget(addItem(IDC_SHARP, new QCheckBox(QStringLiteral("Sharp"), this)));
        layout->addWidget(addItem(IDC_GAIN, new QLineEdit(this)));
        auto* mode = addItem(IDC_MODE, new QComboBox(this));
        mode->addItems({"AND", "OR"});
        layout->addWidget(mode);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &DialogBase::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &DialogBase::reject);
        layout->addWidget(buttons);
    }

    std::int32_t count = 10;
    std::string name = "first";
    int sharp = 1;
    float gain = 0.1f;
    int mode = 1;
    int inits = 0;

protected:
    bool onInitDialog() override
    {
        ++inits;
        return updateData(false);
    }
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(countEdit(dialog)->text(), "10");
    EXPECT_EQ(dialog.item<QLineEdit>(IDC_GAIN)->text(), "0.1");
    EXPECT_EQ(dialog.item<QComboBox>(IDC_MODE)->currentIndex(), 1);

    countEdit(dialog)->setText("0");
    QTest::keyClick(&dialog, Qt::Key_Return);

    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Please enter an integer between 1 and 1000.");
    EXPECT_EQ(countEdit(dialog)->selectedText(), "0");
    EXPECT_EQ(dialog.count, 10);
    dialog.grab().save(RenderPath("uicore-dialog.png"));

    countEdit(dialog)->setText(" 1000 ");
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.count, 1000);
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
    std::vector<std::string> seen;
    DialogRunner::ScopedScript script("CountDialog", [&](QDialog& d) {
        auto& count = static_cast<CountDialog&>(d);
        seen.push_back(countEdit(count)->text().toStdString());
        countEdit(count)->setText("0");
        EXPECT_EQ(DialogRunner::pressOk(d), 0);
        countEdit(count)->setText("250");
        count.checkItem(IDC_SHARP, false);
        count.item<QComboBox>(IDC_MODE)->setCurrentIndex(0);
        count.item<QLineEdit>(IDC_GAIN)->setText("-2.5");
        return DialogRunner::pressOk(d);
    });

    EXPECT_EQ(DialogRunner::run(dialog), plat::IDOK);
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
    EXPECT_EQ(dialog.item(4242), nullptr);
    dialog.setItemTextId(IDC_NAME, 106);
    EXPECT_EQ(dialog.itemText(IDC_NAME), "Loading data... Please wait.");
    dialog.enableItem(IDC_COUNT, false);
    EXPECT_FALSE(dialog.item(IDC_COUNT)->isEnabled());
}

} // namespace

#include "DialogBaseTest.moc"
