#pragma once

#include <functional>
#include <string>

class QDialog;

// Runs modal dialogs. A program's dialogs run their own event loop (exec()). A test installs
// a script for a dialog class: run() then initialises the dialog (a DialogBase runs its
// onInitDialog()), calls the script with it and returns the script's answer, without an event
// loop and without showing anything.
//
// Results are IDOK (1) and IDCANCEL (2) as the desktop system's dialogs give them.
class DialogRunner {
public:
    using Script = std::function<int(QDialog&)>;

    static int run(QDialog& dialog);

    // Scripts by class name (the class's Q_OBJECT name, e.g. "CGridDlg"). Install them on the
    // UI thread; ScopedScript removes its own on destruction.
    static void setScript(const std::string& className, Script script);
    static void clearScript(const std::string& className);
    static void clearScripts();
    static bool hasScript(const std::string& className);

    // What a script does for the operator's OK: a DialogBase runs onOK() (its data exchange
    // may refuse a field and keep it open); IDOK when the dialog was accepted, else 0.
    static int pressOk(QDialog& dialog);
    static int pressCancel(QDialog& dialog);

    class ScopedScript {
    public:
        ScopedScript(std::string className, Script script);
        ~ScopedScript();
        ScopedScript(const ScopedScript&) = delete;
        ScopedScript& operator=(const ScopedScript&) = delete;

    private:
        std::string className_;
    };
};
