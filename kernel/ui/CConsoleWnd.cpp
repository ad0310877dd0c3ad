/*
 * Shows the console log in a read-only editor and its state in a tray icon. Text and state go into
 * log_ first; the widgets follow through calls posted to the window's own thread. Closing the
 * window merely conceals it until the application reports its last window closed.
 */
#include "kernel/ui/CConsoleWnd.h"

#include "platform/StringTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

CConsoleWnd::CConsoleWnd(const plat::StringTable& strings, std::size_t limit, bool withTray)
    : QWidget(nullptr), strings_(strings), log_(limit), hasTray_(withTray)
{
    setWindowTitle(QStringLiteral("AE Console."));
    // The program ends with its main window: a console left open neither keeps it running nor
    // refuses to close when the program then closes its windows.
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, [this] { programEnding_ = true; });
    setWindowIcon(StateIcon(-1));
    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QString::number(CONSOLE_EDIT_ID));
    editor_->setReadOnly(true);
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    resize(640, 400);

    tray_ = new QSystemTrayIcon(this);
    tray_->setObjectName(QString::number(TRAY_ICON_ID));
    connect(tray_, &QSystemTrayIcon::activated, this, &CConsoleWnd::OnTrayActivated);
    // Needs tray_ to exist already. A show value of 2 neither conceals nor opens the window, so
    // this sets only the icon and tip, before the tray icon becomes visible.
    ChangeTray(TRAY_STOPPED, 2);
    if (hasTray_)
        tray_->show();
}

CConsoleWnd::~CConsoleWnd()
{
    tray_->hide();
}

QIcon CConsoleWnd::StateIcon(int state)
{
    QColor colour(40, 90, 200); // the window's own icon
    if (state == TRAY_STOPPED)
        colour = QColor(128, 128, 128);
    else if (state == TRAY_RUNNING)
        colour = QColor(30, 170, 60);
    else if (state == TRAY_ERROR)
        colour = QColor(210, 30, 30);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::black);
    painter.drawEllipse(1, 1, 14, 14);
    return QIcon(pixmap);
}

void CConsoleWnd::DirectMsg(std::string_view textUtf8, bool endLine, bool keep)
{
    log_.DirectMsg(textUtf8, endLine, keep);
    ScheduleRefresh();
}

// On the window's own thread the change takes effect before the call returns, which the
// constructor relies on; from another thread it is queued.
void CConsoleWnd::ChangeTray(int state, int show)
{
    log_.ChangeTray(state, show);
    // The window and the icon are touched on their own thread only.
    QMetaObject::invokeMethod(
        this,
        [this, state, show] {
            // Other state values leave icon and tip alone, but show is still obeyed.
            if (CConsoleLog::IsTrayState(state)) {
                tray_->setIcon(StateIcon(state));
                tray_->setToolTip(
                    QString::fromStdString(strings_.get(CConsoleLog::TipStringFor(state))));
            }
            if (show == 0)
                Conceal();
            else if (show == 1)
                ShowConsole();
        },
        thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void CConsoleWnd::ScheduleRefresh()
{
    // One refresh covers any number of lines written meanwhile.
    if (refreshPending_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the text is read: a line written during Refresh then posts another
            // refresh. Cleared afterwards, that line could stay unseen until the next message.
            refreshPending_ = false;
            Refresh();
        },
        Qt::QueuedConnection);
}

void CConsoleWnd::Refresh()
{
    // Replaces the whole text, which loses the scroll position, so the view is moved to the newest
    // line again.
    editor_->setPlainText(QString::fromStdString(log_.Text()));
    editor_->verticalScrollBar()->setValue(editor_->verticalScrollBar()->maximum());
}

void CConsoleWnd::ShowConsole()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CConsoleWnd::OnTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick)
        ShowConsole();
}

void CConsoleWnd::Conceal()
{
    // Without a tray icon a hidden window could not be reopened by the user, so it is minimised
    // instead.
    if (hasTray_)
        hide();
    else
        showMinimized();
}

void CConsoleWnd::closeEvent(QCloseEvent* event)
{
    // A close event starts out accepted, so returning here lets the window close.
    if (programEnding_)
        return;
    // Closing only conceals: the console lives as long as the kernel.
    event->ignore();
    Conceal();
}

void CConsoleWnd::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (hasTray_ && event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Queued so that the window is hidden after the minimise event has been handled, not in
        // the middle of it.
        QMetaObject::invokeMethod(this, [this] { hide(); }, Qt::QueuedConnection);
    }
}
