/*
 * Message boxes go through one private call, ask, which picks the prompt and passes on the button
 * and icon flags. The versions by identifier look their text up and hand it to the versions by
 * text, with the caption left empty.
 */
#include "common/CMsgMan.h"

#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

// Both are kept as plain pointers: the string table, and a prompt if given, must outlive this
// object.
CMsgMan::CMsgMan(const plat::StringTable& strings, plat::IUserPrompt* prompt)
    : strings_(&strings)
    , prompt_(prompt)
{
}

int CMsgMan::ask(const std::string& text, const std::string& caption, unsigned type) const
{
    plat::IUserPrompt& prompt = prompt_ ? *prompt_ : plat::defaultUserPrompt();
    return prompt.messageBox(text, caption, type);
}

int CMsgMan::ErrMsg(const std::string& text, const std::string& caption) const
{
    ask(text, caption, plat::MB_OK | plat::MB_ICONERROR);
    return 0;
}

int CMsgMan::YesNoMsg(const std::string& text, const std::string& caption) const
{
    // Any answer other than IDYES counts as 0.
    return ask(text, caption, plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES ? 1 : 0;
}

int CMsgMan::InfoMsg(const std::string& text, const std::string& caption) const
{
    ask(text, caption, plat::MB_OK | plat::MB_ICONINFORMATION);
    return 0;
}

int CMsgMan::ErrMsg(std::uint32_t stringId) const
{
    return ErrMsg(strings_->get(stringId));
}

int CMsgMan::YesNoMsg(std::uint32_t stringId) const
{
    return YesNoMsg(strings_->get(stringId));
}

int CMsgMan::InfoMsg(std::uint32_t stringId) const
{
    InfoMsg(strings_->get(stringId));
    return 1;
}
