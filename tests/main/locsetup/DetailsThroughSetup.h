#pragma once

#include "LocManagerRig.h"
#include "SetupRig.h"

#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/LocSetupEditor.h"

#include "common/ui/DialogRunner.h"

#include <QAbstractButton>
#include <QTreeWidget>

#include <functional>
#include <string>

// The operator's way to a group's details: Location > Edit over a configuration of this one
// group, the group chosen in the list, Details, what `inDetails` does in the scheme's dialog
// (named by its class), and OK there. What the set-up holds of the group afterwards, and how
// often the dialog showed.
struct DetailsRun {
    TAG_LOC_GROUP group;
    int shown = 0;
};

inline DetailsRun EditThroughDetails(const TAG_LOC_GROUP& g, const std::string& dialogClass,
                                     const std::function<void(QDialog&)>& inDetails = {})
{
    SetupRig rig;
    plat::ScriptedPrompt managerPrompt;
    LocManagerRig manager(16, managerPrompt);
    manager.Open({g});
    LocSetupEditor editor(rig.env);
    DetailsRun run;
    DialogRunner::ScopedScript details(dialogClass, [&](QDialog& d) {
        ++run.shown;
        if (inDetails)
            inDetails(d);
        return DialogRunner::pressOk(d);
    });
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        QTreeWidget* list = dialog.GroupList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QTest::mouseClick(dialog.item<QAbstractButton>(CLinearLocSetupDlg::IDC_DETAILS), Qt::LeftButton);
        run.group = dialog.Model().Group(0);
        return DialogRunner::pressCancel(dialog);
    });
    manager.manager.EditLocalCfg(editor);
    return run;
}
