#include "kernel/settings/system/SystemPageBase.h"

#include "kernel/strings/LumbraStrings.h"

SystemPageBase::SystemPageBase(std::uint32_t captionId, plat::IUserPrompt* prompt)
    : DialogBase(lumbraStrings(), prompt), captionId_(captionId)
{
    setWindowFlags(Qt::Widget);
}

QString SystemPageBase::Caption() const
{
    return QString::fromStdString(text(captionId_));
}
