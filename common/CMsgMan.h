#pragma once

#include <cstdint>
#include <string>

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// Message boxes of the kernel and the programs: by text, or by an identifier of the owning
// deliverable's string table. Texts are UTF-8. An empty caption gives the application's own
// title. Results follow the callers' expectations: 0, or 1 for Yes (and for InfoMsg by
// identifier).
class CMsgMan {
public:
    // Without a prompt of its own the process-wide default prompt is asked.
    explicit CMsgMan(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr);

    int ErrMsg(const std::string& text, const std::string& caption = {}) const;
    int YesNoMsg(const std::string& text, const std::string& caption = {}) const;
    int InfoMsg(const std::string& text, const std::string& caption = {}) const;

    int ErrMsg(std::uint32_t stringId) const;
    int YesNoMsg(std::uint32_t stringId) const;
    int InfoMsg(std::uint32_t stringId) const;

    // The prompt asked (null: the process-wide default), for boxes of another string table.
    plat::IUserPrompt* Prompt() const { return prompt_; }

private:
    int ask(const std::string& text, const std::string& caption, unsigned type) const;

    const plat::StringTable* strings_;
    plat::IUserPrompt* prompt_;
};
