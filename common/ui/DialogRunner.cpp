/*
 * Keeps one table of scripts by class name, shared by the whole process, which run() consults for
 * each dialog. Without a script the dialog runs its own modal loop; with one, a DialogBase is
 * initialised first and the script's answer is returned unchanged.
 */
#include "common/ui/DialogRunner.h"

#include "common/ui/DialogBase.h"
#include "platform/UserPrompt.h"

#include <QDialog>

#include <map>

namespace {

std::map<std::string, DialogRunner::Script>& scripts()
{
    static std::map<std::string, DialogRunner::Script> table;
    return table;
}

} // namespace

int DialogRunner::run(QDialog& dialog)
{
    // The name is that of the nearest class with Q_OBJECT, so a subclass without the macro is
    // found under its base's name.
    const auto found = scripts().find(dialog.metaObject()->className());
    if (found == scripts().end())
        return dialog.exec() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
    if (auto* base = qobject_cast<DialogBase*>(&dialog))
        base->initDialog();
    // A copy: the script may replace itself.
    const Script script = found->second;
    return script(dialog);
}

void DialogRunner::setScript(const std::string& className, Script script)
{
    scripts()[className] = std::move(script);
}

void DialogRunner::clearScript(const std::string& className)
{
    scripts().erase(className);
}

void DialogRunner::clearScripts()
{
    scripts().clear();
}

bool DialogRunner::hasScript(const std::string& className)
{
    return scripts().count(className) != 0;
}

int DialogRunner::pressOk(QDialog& dialog)
{
    // Clears an earlier Accepted, so that an accept() which keeps the dialog open yields 0.
    dialog.setResult(QDialog::Rejected);
    dialog.accept();
    return dialog.result() == QDialog::Accepted ? plat::IDOK : 0;
}

int DialogRunner::pressCancel(QDialog& dialog)
{
    dialog.reject();
    return plat::IDCANCEL;
}

DialogRunner::ScopedScript::ScopedScript(std::string className, Script script)
    : className_(std::move(className))
{
    setScript(className_, std::move(script));
}

DialogRunner::ScopedScript::~ScopedScript()
{
    clearScript(className_);
}
