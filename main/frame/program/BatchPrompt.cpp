/*
 * Writes each box as one line to the stream and answers at once.
 */
#include "BatchPrompt.h"

int BatchPrompt::messageBox(const std::string& textUtf8, const std::string& captionUtf8, unsigned type)
{
    if (!captionUtf8.empty())
        out_ << captionUtf8 << ": ";
    out_ << textUtf8 << std::endl;
    // Icon flags are masked off before the comparison.
    const unsigned buttons = type & 0x0F;
    return buttons == plat::MB_YESNO || buttons == plat::MB_YESNOCANCEL ? plat::IDYES : plat::IDOK;
}
