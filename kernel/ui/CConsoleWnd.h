#pragma once

#include "kernel/console/CConsoleLog.h"

#include <QIcon>
#include <QSystemTrayIcon>
#include <QWidget>

#include <atomic>

class QPlainTextEdit;

namespace plat {
class StringTable;
}

// The kernel's log window, "AE Console.", with its tray icon. It is hidden at start; the
// operator opens it by double-clicking the tray icon, and minimising or closing hides it
// again. A desktop without a system tray has no icon to bring a hidden window back: there the
// window stands alone, and what would hide it minimises it instead. Lines may come from any
// thread: they go into the log at once and the window catches up on its own thread.
class CConsoleWnd : public QWidget, public IConsole {
    Q_OBJECT
public:
    // The log control's identifier, which the window's behaviour refers to.
    static constexpr int CONSOLE_EDIT_ID = 4864;
    static constexpr int TRAY_ICON_ID = 234;

    // withTray: the desktop has a system tray for the icon.
    explicit CConsoleWnd(const plat::StringTable& strings,
                         std::size_t limit = CConsoleLog::DEFAULT_LIMIT,
                         bool withTray = QSystemTrayIcon::isSystemTrayAvailable());
    ~CConsoleWnd() override;

    void DirectMsg(std::string_view textUtf8, bool endLine, bool keep) override;
    void ChangeTray(int state, int show) override;

    const CConsoleLog& Log() const { return log_; }
    QPlainTextEdit* Editor() const { return editor_; }
    QSystemTrayIcon* TrayIcon() const { return tray_; }
    // Whether the tray icon is there to bring the window back.
    bool HasTray() const { return hasTray_; }

public slots:
    void ShowConsole();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Out of the operator's way: hidden behind the tray icon, else minimised.
    void Conceal();
    void ScheduleRefresh();
    void Refresh();
    void OnTrayActivated(QSystemTrayIcon::ActivationReason reason);
    static QIcon StateIcon(int state);

    const plat::StringTable& strings_;
    CConsoleLog log_;
    QPlainTextEdit* editor_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    std::atomic<bool> refreshPending_{false};
    bool hasTray_ = false;
    // The program's last window closed: the program ends, and the console closes with it.
    bool programEnding_ = false;
};
