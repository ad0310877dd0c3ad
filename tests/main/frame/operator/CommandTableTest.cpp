// Every command of the main frame's table, as the running program has it: a handler, or a
// place on the list of commands left without effect on purpose; nothing else may be missing.
#include "OperatorTest.h"

#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MenuCommandTable.h"

#include <QMenu>

namespace {

class CommandTableTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4001)); }
};

TEST_F(CommandTableTest, EveryCommandHasAHandlerOrIsWithoutEffectOnPurpose)
{
    const CommandHandlers& handlers = host->Commands()->Handlers();
    std::string missing;
    for (const MenuCommand& command : MenuCommandTable::All()) {
        const bool handled = handlers.HasHandler(command.id);
        const bool withoutEffect = MenuCommandTable::IsWithoutEffect(command.id);
        if (!handled && !withoutEffect)
            missing += std::to_string(command.id) + " ";
        if (withoutEffect) {
            EXPECT_FALSE(Enabled(command.id)) << command.id;
        }
    }
    EXPECT_TRUE(missing.empty()) << "commands without a handler: " << missing;
    // The recent-file entries beyond the first of each list have handlers too.
    for (int id = main_cmd::RecentDataFirst; id < main_cmd::RecentDataFirst + main_cmd::RecentDataCount; ++id)
        EXPECT_TRUE(handlers.HasHandler(id)) << id;
    for (int id = main_cmd::RecentOscFirst; id < main_cmd::RecentOscFirst + main_cmd::RecentOscCount; ++id)
        EXPECT_TRUE(handlers.HasHandler(id)) << id;
}

TEST_F(CommandTableTest, TheHardwarePopupStaysDisabled)
{
    QMenu* options = Menu().Popup(5);
    ASSERT_NE(options, nullptr);
    emit options->aboutToShow();
    QAction* hardware = nullptr;
    for (QAction* action : options->actions())
        if (action->menu() != nullptr)
            hardware = action;
    ASSERT_NE(hardware, nullptr);
    EXPECT_EQ(hardware->text(), "&Hardware");
    EXPECT_FALSE(hardware->isEnabled());
    Menu().UpdateActions();
    EXPECT_FALSE(hardware->isEnabled());
}

} // namespace
