#pragma once

#include "platform/Messenger.h"
#include "platform/UserPrompt.h"

namespace plat {

// Message boxes of the programs (QMessageBox) with the desktop system's kinds and answers.
// Called off the UI thread, the question is sent to the UI thread and the caller waits for
// the answer; when the program is shutting down and the question cannot be shown, the
// cautious answer comes back (No for yes/no, Cancel where there is one, else OK).
// Create and destroy it on the UI thread; the messenger must outlive it.
class QtUserPrompt final : public IUserPrompt {
public:
    explicit QtUserPrompt(Messenger& messenger);
    ~QtUserPrompt() override;
    QtUserPrompt(const QtUserPrompt&) = delete;
    QtUserPrompt& operator=(const QtUserPrompt&) = delete;

    int messageBox(const std::string& textUtf8, const std::string& captionUtf8,
                   unsigned type) override;
    bool asking() const override { return open_ > 0; }

    // The answer given when nobody can be asked.
    static int cautiousAnswer(unsigned type);

private:
    // Shows the box on the UI thread and waits for the operator.
    int ask(const std::string& text, const std::string& caption, unsigned type);

    Messenger& messenger_;
    Messenger::Handle target_;
    // Boxes shown now (UI thread only).
    int open_ = 0;
};

} // namespace plat
