/*
 * Collects the cut saves and shows a warning box for each, with the file and the place of its old
 * contents put into the program's own text.
 */
#include "common/UnfinishedSaveNotice.h"

#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UnfinishedSaves.h"
#include "platform/UserPrompt.h"

std::size_t UnfinishedSaveNotice::Tell(plat::IUserPrompt& prompt, const plat::StringTable& strings)
{
    const std::vector<UnfinishedSaves::Cut> cuts = UnfinishedSaves::Collect();
    for (const UnfinishedSaves::Cut& cut : cuts)
        prompt.messageBox(plat::format(strings.get(kTextId), cut.file.string(), cut.oldContents.string()), {},
                          plat::MB_OK | plat::MB_ICONWARNING);
    return cuts.size();
}
