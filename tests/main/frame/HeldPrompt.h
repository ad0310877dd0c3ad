#pragma once

#include "platform/ScriptedPrompt.h"

#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// The operator at the program's boxes: a box whose text starts with a held prefix stays open,
// the program running on under it, until the test lets it go or a bound passes; every box is
// recorded and answered by the rig's scripted prompt, a held one with the answer given here.
// Counts how many boxes were open at once.
class HeldPrompt final : public plat::IUserPrompt {
public:
    explicit HeldPrompt(plat::ScriptedPrompt& record) : record_(record) {}

    struct Hold {
        std::string prefix;
        std::function<void()> opened;   // when the box shows; may be empty
        std::function<bool()> released; // polled while it is open
        int answer = plat::IDCANCEL;
        int boundMs = 60000;
    };
    void Add(Hold hold) { holds_.push_back(std::move(hold)); }

    int messageBox(const std::string& text, const std::string& caption, unsigned type) override
    {
        ++open_;
        deepest_ = std::max(deepest_, open_);
        const int scripted = record_.messageBox(text, caption, type);
        int answer = scripted;
        for (const Hold& hold : holds_) {
            if (text.rfind(hold.prefix, 0) != 0)
                continue;
            if (hold.opened)
                hold.opened();
            const QDeadlineTimer bound(hold.boundMs);
            while (!(hold.released && hold.released()) && !bound.hasExpired())
                QTest::qWait(10);
            answer = hold.answer;
            break;
        }
        --open_;
        return answer;
    }
    bool asking() const override { return open_ > 0; }

    int Deepest() const { return deepest_; }
    int Open() const { return open_; }

private:
    plat::ScriptedPrompt& record_;
    std::vector<Hold> holds_;
    int open_ = 0;
    int deepest_ = 0;
};
