/*
 * Wraps the message boxes of the set-up: texts come from the string table by id or ready-made from
 * the caller, and the questions reduce the pressed button to a bool.
 */
#include "main/locsetup/model/LocSetupPrompt.h"

#include "main/locsetup/model/LocSetupStrings.h"
#include "main/locsetup/model/VesselChannelRules.h"

#include "platform/Format.h"

#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

std::string LocSetupPrompt::Text(std::uint32_t id) const { return strings_.get(id); }

void LocSetupPrompt::InputError(const std::string& text) const
{
    prompt_.messageBox(text, Text(locsetup_ids::INPUT_ERROR), plat::MB_OK | plat::MB_ICONWARNING);
}

// Only the Yes button gives true; any other result counts as no.
bool LocSetupPrompt::AskYesNo(const std::string& text, bool exclamation, bool inputErrorCaption) const
{
    const std::string caption = inputErrorCaption ? Text(locsetup_ids::INPUT_ERROR) : std::string();
    const unsigned icon = exclamation ? plat::MB_ICONWARNING : plat::MB_ICONQUESTION;
    return prompt_.messageBox(text, caption, plat::MB_YESNO | icon) == plat::IDYES;
}

bool LocSetupPrompt::AskOkCancel(const std::string& text) const
{
    return prompt_.messageBox(text, {}, plat::MB_OKCANCEL | plat::MB_ICONQUESTION) == plat::IDOK;
}

void LocSetupPrompt::Error(std::uint32_t id) const
{
    prompt_.messageBox(Text(id), {}, plat::MB_OK | plat::MB_ICONERROR);
}

void LocSetupPrompt::Message(const std::string& text) const
{
    prompt_.messageBox(text, {}, plat::MB_OK);
}

// The text is a format pattern only when the refusal carries a belt count, which is then filled
// in; otherwise it is shown unformatted.
void LocSetupPrompt::Refuse(const ChannelRefusal& refusal) const
{
    const std::string text = Text(refusal.messageId);
    Message(refusal.belts ? plat::format(text, int(*refusal.belts)) : text);
}
