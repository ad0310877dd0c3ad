// The settings dialogs as the operator handles them with the keyboard and their lists: Escape
// pressed while a page of a settings sheet has the focus closes the whole sheet and keeps the
// kernel's settings; the controller settings' line list names every controller line, opens,
// and shows the chosen line's rows.
#include "OperatorTest.h"

#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/system/CMainSetupDlg.h"
#include "kernel/settings/system/CServSetup.h"
#include "kernel/settings/system/SystemPageBase.h"
#include "main/frame/menu/MainCommands.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QTreeWidget>

namespace {

// One settings sheet: the command that opens it, the class of its window and the page that is
// in front when it opens.
struct SheetCase {
    const char* name;
    int command;
    const char* className;
    QWidget* (*page)(QWidget& sheet);
};

const SheetCase kSheets[] = {
    {"ChannelSettings", main_cmd::ChannelsParams, "CGenChanSetupMod",
     [](QWidget& sheet) -> QWidget* {
         auto& s = static_cast<CGenChanSetupMod&>(sheet);
         return s.Page(s.ActivePage());
     }},
    {"OscilloscopeSettings", main_cmd::OscParams, "CGenChanSetupMod",
     [](QWidget& sheet) -> QWidget* {
         auto& s = static_cast<CGenChanSetupMod&>(sheet);
         return s.Page(s.ActivePage());
     }},
    {"SystemSettings", main_cmd::GeneralSettings, "CMainSetupDlg",
     [](QWidget& sheet) -> QWidget* {
         auto& s = static_cast<CMainSetupDlg&>(sheet);
         return s.Page(s.ActivePage());
     }},
};

// The first control of the page that takes the keyboard's focus, as a click of the
// operator's puts it there.
QWidget* FocusInside(QWidget& page)
{
    for (QWidget* child : page.findChildren<QWidget*>())
        if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::ClickFocus) != 0) {
            child->setFocus(Qt::MouseFocusReason);
            return child;
        }
    return nullptr;
}

class SettingsSheetKeysTest : public OperatorTest, public ::testing::WithParamInterface<SheetCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram(4711));
        ASSERT_NO_FATAL_FAILURE(Prepared());
    }
};

TEST_P(SettingsSheetKeysTest, EscapeOnAPageClosesTheSheet)
{
    const SheetCase& c = GetParam();
    bool closed = false;
    std::string focus;
    ASSERT_TRUE(WhileShown(
        c.className,
        [&](QWidget& window) {
            QWidget* page = c.page(window);
            ASSERT_NE(page, nullptr);
            QWidget* control = FocusInside(*page);
            ASSERT_NE(control, nullptr) << "no control on the page takes the focus";
            focus = control->metaObject()->className();
            QTest::keyClick(control, Qt::Key_Escape);
            closed = !window.isVisible();
            if (closed)
                EXPECT_NE(static_cast<QDialog&>(window).result(), plat::IDOK);
        },
        [&] { Trigger(c.command); }));
    EXPECT_TRUE(closed) << "Escape pressed in a " << focus << " of the page left the sheet open";
}

INSTANTIATE_TEST_SUITE_P(Sheets, SettingsSheetKeysTest, ::testing::ValuesIn(kSheets),
                         [](const auto& info) { return std::string(info.param.name); });

// The lines are the modules' controllers, which the kernel counts once a measurement is
// prepared and their channels are known.
class ControllerSettingsTest : public OperatorTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram(4713));
        ASSERT_NO_FATAL_FAILURE(Prepared());
    }
};

// Every controller line of the system is an entry "Line #NN" of the line list; the list opens
// when clicked, and the chosen line shows its 24 service rows.
TEST_F(ControllerSettingsTest, TheLineListNamesEveryLineAndOpens)
{
    QStringList entries;
    bool opened = false;
    int rows = -1;
    ASSERT_TRUE(WhileShown(
        "CServSetup",
        [&](QWidget& window) {
            auto& dialog = static_cast<CServSetup&>(window);
            auto* line = dialog.item<QComboBox>(CServSetup::IDC_LINE);
            ASSERT_NE(line, nullptr);
            for (int i = 0; i < line->count(); ++i)
                entries << line->itemText(i);
            QTest::mouseClick(line, Qt::LeftButton);
            opened = QTest::qWaitFor([line] { return line->view()->isVisible(); }, 2000);
            SaveRendering(dialog, RenderPath("controller-settings-lines.png"));
            line->hidePopup();
            if (line->count() > 1)
                line->setCurrentIndex(line->count() - 1);
            rows = dialog.List()->topLevelItemCount();
            DialogRunner::pressCancel(dialog);
        },
        [&] { Trigger(main_cmd::ControllerParams); }));
    ASSERT_FALSE(entries.isEmpty()) << "the line list is empty";
    for (const QString& entry : entries)
        EXPECT_TRUE(entry.startsWith("Line #")) << entry.toStdString();
    EXPECT_TRUE(opened) << "the line list did not open";
    EXPECT_EQ(rows, CServSetup::kRowsPerLine);
}

} // namespace
