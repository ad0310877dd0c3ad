#pragma once

#include "platform/UserPrompt.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// Answers questions from a script and keeps a record of every question asked: tests check
// what the operator would have seen, batch runs answer without a display.
class ScriptedPrompt final : public IUserPrompt {
public:
    struct Question {
        std::string text;
        std::string caption;
        unsigned type = 0;
    };

    explicit ScriptedPrompt(int defaultAnswer = IDOK);

    // Answers given in order to the next questions; once used up, the default answers.
    void queueAnswer(int answer);
    void setDefaultAnswer(int answer);

    int messageBox(const std::string& textUtf8, const std::string& captionUtf8,
                   unsigned type) override;

    std::vector<Question> questions() const;
    std::size_t count() const;

private:
    mutable std::mutex mutex_;
    std::deque<int> answers_;
    int defaultAnswer_;
    std::vector<Question> asked_;
};

} // namespace plat
