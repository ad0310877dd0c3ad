#include "platform/UserPrompt.h"

#include <atomic>
#include <cstdio>

namespace plat {

namespace {

// Without a display nobody can answer; refuse every question, the cautious choice for
// "overwrite?", "exit?" and the like, and leave a trace on stderr.
class SilentPrompt final : public IUserPrompt {
public:
    int messageBox(const std::string& text, const std::string& caption, unsigned type) override
    {
        std::fprintf(stderr, "[prompt] %s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ",
                     text.c_str());
        const unsigned buttons = type & 0x0F;
        if (buttons == MB_YESNO)
            return IDNO;
        if (buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL)
            return IDCANCEL;
        return IDOK;
    }
};

SilentPrompt gSilent;
std::atomic<IUserPrompt*> gPrompt{nullptr};

} // namespace

void setDefaultUserPrompt(IUserPrompt* prompt)
{
    gPrompt.store(prompt);
}

IUserPrompt& defaultUserPrompt()
{
    IUserPrompt* prompt = gPrompt.load();
    return prompt ? *prompt : gSilent;
}

} // namespace plat
