#pragma once

#include "QuietPrompt.h"

#include "common/CMsgMan.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"

namespace fuzz {

// The prompt, the program's messages and its check of file headers, with boxes nobody sees:
// one each for the whole process.
inline QuietPrompt& SharedQuietPrompt()
{
    static QuietPrompt prompt;
    return prompt;
}

inline const CMsgMan& QuietMessages()
{
    static const CMsgMan messages(sorvikStrings(), &SharedQuietPrompt());
    return messages;
}

inline const CFileHeaderChecker& QuietChecker()
{
    static const CFileHeaderChecker checker(QuietMessages());
    return checker;
}

} // namespace fuzz
