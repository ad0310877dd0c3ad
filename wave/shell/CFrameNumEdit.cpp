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
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isReadOnly()) {
        setReadOnly(true);
        if (jump)
            jump(slot_, text());
    }
    QLineEdit::keyPressEvent(event);
}
