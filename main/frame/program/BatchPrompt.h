#pragma once

#include "platform/UserPrompt.h"

#include <ostream>

// The operator's boxes of a run without a window: each text goes to the error output, and the
// answer is the one that lets the run go on (Yes, OK), as no one is there to give another.
class BatchPrompt final : public plat::IUserPrompt {
public:
    explicit BatchPrompt(std::ostream& out) : out_(out) {}

    int messageBox(const std::string& textUtf8, const std::string& captionUtf8, unsigned type) override;

private:
    std::ostream& out_;
};
