#include "platform/qt/QtEventPump.h"

#include "platform/PumpingDeadline.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace plat {

bool QtEventPump::pumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const PumpingDeadline deadline(timeoutMs);
    // A timer of our own ends each blocking round, so a condition changed without wake()
    // is still seen and the limit is kept.
    QTimer recheck;
    recheck.setSingleShot(true);
    for (;;) {
        if (condition())
            return true;
        if (deadline.passed()) {
            // What already waits is served even when no time is left: a limit of 0 asks for
            // just that (a replay serves the operator between its intervals).
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return condition();
        }
        recheck.start(deadline.msUntilNextCheck());
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void QtEventPump::wake(QThread* thread)
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread))
        dispatcher->wakeUp();
}

} // namespace plat
