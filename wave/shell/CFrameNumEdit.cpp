#include "wave/shell/CFrameNumEdit.h"

#include <QKeyEvent>

CFrameNumEdit::CFrameNumEdit(int slot, QWidget* parent) : QLineEdit(parent), slot_(slot)
{
    setReadOnly(true);
}

void CFrameNumEdit::focusInEvent(QFocusEvent* event)
{
    if (hasWaveform && hasWaveform(slot_))
        setReadOnly(false);
    QLineEdit::focusInEvent(event);
}

void CFrameNumEdit::focusOutEvent(QFocusEvent* event)
{
    setReadOnly(true);
    QLineEdit::focusOutEvent(event);
}

void CFrameNumEdit::keyPressEvent(QKeyEvent* event)
{
    // Only a number typed since the box was filled moves the slot: a Return meant for
    // something else (a question that did not come) leaves what the slot shows, an average
    // above all, which the box leaves empty.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !isReadOnly() && isModified() && !text().trimmed().isEmpty()) {
        setReadOnly(true);
        if (jump)
            jump(slot_, text());
    }
    QLineEdit::keyPressEvent(event);
}
