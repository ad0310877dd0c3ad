/*
 * Turns button presses and the buddy edit's arrow keys into stepped() signals. A press starts the
 * held_ timer, each click then goes through step(), and currentStep() picks the size from the time
 * held. The timer must survive auto-repeat and end with the real release, or the acceleration
 * would restart or carry over into the next press.
 */
#include "kernel/settings/channels/UpDownButtons.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

UpDownButtons::UpDownButtons(QLineEdit* buddy, QWidget* parent)
    : QWidget(parent), buddy_(buddy), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {up_, down_}) {
        b->setArrowType(b == up_ ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        // Without this a click would take the focus from the buddy edit.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        layout->addWidget(b);
        connect(b, &QToolButton::pressed, this, &UpDownButtons::pressed);
        // Auto-repeat releases the button between repeats while it stays down.
        connect(b, &QToolButton::released, this, [this, b] {
            if (!b->isDown())
                held_.invalidate();
        });
    }
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    if (buddy_)
        buddy_->installEventFilter(this);
}

void UpDownButtons::pressed()
{
    // Auto-repeat emits pressed again and again; only the first one may start the timer.
    if (!held_.isValid())
        held_.start();
    if (buddy_ && !buddy_->hasFocus())
        buddy_->setFocus(Qt::MouseFocusReason);
}

int UpDownButtons::currentStep() const
{
    if (!held_.isValid() || acceleration_.empty())
        return 1;
    const auto seconds = static_cast<std::size_t>(held_.elapsed() / 1000);
    // With {1, 5, 25}, 1400 ms gives index 1 and a step of 5, while 7 seconds is capped at index 2
    // and gives 25. The empty check above keeps size() - 1 from wrapping.
    return acceleration_[std::min(seconds, acceleration_.size() - 1)];
}

void UpDownButtons::step(int direction)
{
    if (!isEnabled())
        return;
    emit stepped(direction * currentStep());
}

bool UpDownButtons::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Arrow keys step by 1 however long they are held. Returning true keeps the key from
            // the edit itself.
            held_.invalidate();
            step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
