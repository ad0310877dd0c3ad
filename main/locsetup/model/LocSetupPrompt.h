#pragma once

#include <cstdint>
#include <string>

struct ChannelRefusal;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// The message boxes of the location set-up: refusals of input under the caption "Input
// Error" with the exclamation icon, questions, and errors by string identifier.
class LocSetupPrompt {
public:
    LocSetupPrompt(const plat::StringTable& strings, plat::IUserPrompt& prompt) : strings_(strings), prompt_(prompt) {}

    const plat::StringTable& Strings() const { return strings_; }
    plat::IUserPrompt& Prompt() const { return prompt_; }
    std::string Text(std::uint32_t id) const;

    // "Input Error", OK only.
    void InputError(const std::string& text) const;
    void InputError(std::uint32_t id) const { InputError(Text(id)); }
    // true for Yes.
    bool AskYesNo(const std::string& text, bool exclamation = false, bool inputErrorCaption = false) const;
    bool AskOkCancel(const std::string& text) const;
    void Error(std::uint32_t id) const;
    // A plain box (OK, the program's caption).
    void Message(const std::string& text) const;
    // A refused choice of sensors: its message, with the belt count where it names one.
    void Refuse(const ChannelRefusal& refusal) const;

private:
    const plat::StringTable& strings_;
    plat::IUserPrompt& prompt_;
};
