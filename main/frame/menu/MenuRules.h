#pragma once

#include "main/frame/menu/MenuCommandTable.h"
#include "main/frame/menu/MenuConditions.h"

class ICommandSink;
class IMenuState;

// Evaluates the commands' enabling and check rules.
class MenuRules {
public:
    // Whether every condition of the rule holds.
    static bool Holds(menu_rule::Mask rule, const MenuConditions& c);
    static bool IsChecked(CheckMark check, const MenuConditions& c);

    // A command of the table under the given conditions (delegated rules excluded).
    static CommandUi Evaluate(const MenuCommand& command, const MenuConditions& c);

    // Any command: delegated ones are asked of the state; one without a handler in the sink is
    // disabled; an identifier outside the table is enabled exactly when it has a handler.
    static CommandUi Evaluate(int id, const MenuConditions& c, const IMenuState& state, const ICommandSink& sink);
};
