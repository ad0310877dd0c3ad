/*
 * Every question is logged and answered under one lock, so with several threads asking, the log
 * order is also the order in which queued answers are handed out.
 */
#include "platform/ScriptedPrompt.h"

namespace plat {

ScriptedPrompt::ScriptedPrompt(int defaultAnswer)
    : defaultAnswer_(defaultAnswer)
{
}

void ScriptedPrompt::queueAnswer(int answer)
{
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

void ScriptedPrompt::setDefaultAnswer(int answer)
{
    std::lock_guard lock(mutex_);
    defaultAnswer_ = answer;
}

int ScriptedPrompt::messageBox(const std::string& textUtf8, const std::string& captionUtf8,
                               unsigned type)
{
    std::lock_guard lock(mutex_);
    // Logged before an answer is chosen, so questions that get the default are recorded too.
    asked_.push_back({textUtf8, captionUtf8, type});
    if (answers_.empty())
        return defaultAnswer_;
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::vector<ScriptedPrompt::Question> ScriptedPrompt::questions() const
{
    std::lock_guard lock(mutex_);
    // The copy is made under the lock.
    return asked_;
}

std::size_t ScriptedPrompt::count() const
{
    std::lock_guard lock(mutex_);
    return asked_.size();
}

} // namespace plat
