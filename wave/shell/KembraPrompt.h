#pragma once

#include "platform/UserPrompt.h"

// The message boxes of the waveform program. Its questions take the cautious answer when the
// operator only presses Return: a yes/no box (with or without Cancel) has No as its default
// button, and an OK/Cancel question has Cancel, so that a Return typed without reading stops
// nothing, writes nothing and opens nothing. Every window of the program asks through this
// prompt, which passes the box on to the prompt that shows it.
class KembraPrompt final : public plat::IUserPrompt {
public:
    explicit KembraPrompt(plat::IUserPrompt& shown) : m_Shown(shown) {}

    int messageBox(const std::string& textUtf8, const std::string& captionUtf8, unsigned type) override;
    bool asking() const override { return m_Shown.asking(); }

    // The box kind with the second button as the default one where the box asks something.
    static unsigned WithCautiousDefault(unsigned type);

private:
    plat::IUserPrompt& m_Shown;
};
