#include "kernel/settings/system/SystemPageBase.h"

#include "kernel/strings/LumbraStrings.h"

#include <QKeyEvent>

SystemPageBase::SystemPageBase(std::uint32_t captionId, plat::IUserPrompt* prompt)
    : DialogBase(lumbraStrings(), prompt), captionId_(captionId)
{
    setWindowFlags(Qt::Widget);
}

QString SystemPageBase::Caption() const
{
    return QString::fromStdString(text(captionId_));
}

void SystemPageBase::keyPressEvent(QKeyEvent* event)
{
    // The page's own dialog handling would take Escape as its own Cancel, which does nothing;
    // ignored, the key reaches the sheet around the page.
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    DialogBase::keyPressEvent(event);
}
