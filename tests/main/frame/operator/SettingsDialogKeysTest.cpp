// The settings dialogs as the operator handles them with the keyboard and their lists: Escape
// pressed while a page of a settings sheet has the focus closes the whole sheet and keeps the
// kernel's settings; the controller settings' line list names every controller line, from the
// start of a configured system and after a measurement is prepared, opens, and shows the chosen
// line's rows.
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

// The lines are the modules' controllers: the configuration's channels name them from the start,
// and the boards count them again once a measurement is prepared.
class ControllerSettingsTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4713)); }

    // What the operator finds in the line list of Options, Controller parameters: its entries,
    // whether it opens on a click, and the rows of its last line.
    struct LineList {
        QStringList entries;
        bool opened = false;
        int rows = -1;
    };

    LineList OpenLineList(const char* rendering)
    {
        LineList seen;
        EXPECT_TRUE(WhileShown(
            "CServSetup",
            [&](QWidget& window) {
                auto& dialog = static_cast<CServSetup&>(window);
                auto* line = dialog.item<QComboBox>(CServSetup::IDC_LINE);
                ASSERT_NE(line, nullptr);
                for (int i = 0; i < line->count(); ++i)
                    seen.entries << line->itemText(i);
                QTest::mouseClick(line, Qt::LeftButton);
                seen.opened = QTest::qWaitFor([line] { return line->view()->isVisible(); }, 2000);
                SaveRendering(dialog, RenderPath(rendering));
                line->hidePopup();
                if (line->count() > 1)
                    line->setCurrentIndex(line->count() - 1);
                seen.rows = dialog.List()->topLevelItemCount();
                DialogRunner::pressCancel(dialog);
            },
            [&] { Trigger(main_cmd::ControllerParams); }));
        return seen;
    }

    static void ExpectEveryLine(const LineList& seen, std::uint32_t lines)
    {
        ASSERT_EQ(seen.entries.size(), static_cast<qsizetype>(lines)) << "the line list has " << seen.entries.size()
                                                                      << " entries";
        for (const QString& entry : seen.entries)
            EXPECT_TRUE(entry.startsWith("Line #")) << entry.toStdString();
        EXPECT_TRUE(seen.opened) << "the line list did not open";
        EXPECT_EQ(seen.rows, CServSetup::kRowsPerLine);
    }
};

// Every controller line of the system is an entry "Line #NN" of the line list; the list opens
// when clicked, and the chosen line shows its 24 service rows.
TEST_F(ControllerSettingsTest, TheLineListNamesEveryLineAndOpens)
{
    ASSERT_NO_FATAL_FAILURE(Prepared());
    ExpectEveryLine(OpenLineList("controller-settings-lines.png"), program->Kernel().H_GetMaxBoard());
}

// The program started with a configuration that holds the emulator's channels lists its line
// before any measurement is prepared: the boards coming in do not unlearn the channels.
TEST_F(ControllerSettingsTest, AConfiguredSystemListsItsLineFromTheStart)
{
    ASSERT_NO_FATAL_FAILURE(Measure("Configured.qrd", {}));
    const std::filesystem::path configured = dir / "configured.cfg";
    ASSERT_TRUE(NameInFileDialogOf(configured, [&] { Trigger(main_cmd::SaveConfig); }));
    ASSERT_TRUE(std::filesystem::exists(configured)) << Questions();
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, kTimeoutMs)) << Questions();
    Quit();

    CMainApp::Options options = ProgramOptions();
    options.commandLine = configured.string();
    ASSERT_NO_FATAL_FAILURE(Restart(std::move(options)));
    ASSERT_EQ(program->Kernel().H_GetMaxChannel(), kChannels) << "the configuration's channels";
    ExpectEveryLine(OpenLineList("controller-settings-at-start.png"), 1);
}

} // namespace
