#pragma once

#include "QuietPrompt.h"

#include "common/CMsgMan.h"
#include "main/frame/heads/CFileHeaderChecker.h"
#include "main/frame/heads/SorvikStrings.h"

namespace fuzz {

// The program's messages and its check of file headers, with boxes nobody sees: one each for
// the whole process.
inline const CMsgMan& QuietMessages()
{
    static QuietPrompt prompt;
    static const CMsgMan messages(sorvikStrings(), &prompt);
    return messages;
}

inline const CFileHeaderChecker& QuietChecker()
{
    static const CFileHeaderChecker checker(QuietMessages());
    return checker;
}

} // namespace fuzz
