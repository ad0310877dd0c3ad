/*
 * Converts 16-bit text to UTF-8 in owned_, which text() prefers.
 */
#include "platform/FormatArg.h"

#include "platform/Utf.h"

namespace plat {

void FormatArg::setUtf16(std::u16string_view text)
{
    kind_ = Kind::Text;
    owned_ = toUtf8(text);
    text_ = {};
}

} // namespace plat
