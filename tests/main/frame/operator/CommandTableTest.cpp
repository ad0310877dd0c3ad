// Every command of the main frame's table, as the running program has it: a handler, or a
// place on the list of commands left without effect on purpose. The commands of subsystems
// that other parts of the program will bring (the calibration panel) are listed here, and
// nothing else may be missing.
#include "OperatorTest.h"

#include "main/frame/menu/MenuCommandTable.h"

#include <QMenu>

#include <set>

namespace {

// Commands whose subsystem is not in the program yet.
const std::set<int> kAwaitingTheirSubsystem = {
    // The calibration panel and its bar.
    32828, 32815, 32816, 32825, 32819, 32829, 32820, 32827, 32822, 32823, 32824,
};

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
        const bool awaiting = kAwaitingTheirSubsystem.count(command.id) != 0;
        if (!handled && !withoutEffect && !awaiting)
            missing += std::to_string(command.id) + " ";
        EXPECT_FALSE(awaiting && handled) << command.id << " has a handler now: take it off the list";
        if (withoutEffect) {
            EXPECT_FALSE(Enabled(command.id)) << command.id;
        }
    }
    EXPECT_TRUE(missing.empty()) << "commands without a handler: " << missing;
    // The recent-file entries beyond the first of each list have handlers too.
    for (int id = 57616; id < 57626; ++id)
        EXPECT_TRUE(handlers.HasHandler(id)) << id;
    for (int id = 57626; id < 57632; ++id)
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
