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
        if (deadline.passed())
            return false;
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
