#pragma once

#include "platform/UserPrompt.h"

namespace fuzz {

// Answers every box with No and keeps nothing, so that millions of inputs cost no memory.
class QuietPrompt final : public plat::IUserPrompt {
public:
    int messageBox(const std::string&, const std::string&, unsigned) override { return plat::IDNO; }
};

} // namespace fuzz
