#include "wave/shell/KembraPrompt.h"

namespace {

constexpr unsigned kButtonsMask = 0x0F;
constexpr unsigned kIconMask = 0xF0;

} // namespace

unsigned KembraPrompt::WithCautiousDefault(unsigned type)
{
    switch (type & kButtonsMask) {
    case plat::MB_YESNO:
    case plat::MB_YESNOCANCEL:
        return type | plat::MB_DEFBUTTON2;
    case plat::MB_OKCANCEL:
        // A question offered as OK/Cancel ("Choose next visible … (OK)"); an OK/Cancel box
        // that only informs keeps OK.
        return (type & kIconMask) == plat::MB_ICONQUESTION ? type | plat::MB_DEFBUTTON2 : type;
    default:
        return type;
    }
}

int KembraPrompt::messageBox(const std::string& textUtf8, const std::string& captionUtf8, unsigned type)
{
    return m_Shown.messageBox(textUtf8, captionUtf8, WithCautiousDefault(type));
}
