#pragma once

#include "platform/UserPrompt.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

// The soak program's boxes, answered as an operator who leaves the program to itself answers
// them: the Stop question as the plan's step says, Yes to the program's other questions, No
// to overwriting a file, taking another name or saving a changed configuration, OK to what
// it tells, Cancel to a retry. Every box is written to the run's log of what the program told
// at once, so that a killed program leaves what it said, with the moment (the steady clock's
// milliseconds, as the modules' journal counts them) and the recording the program made then.
// A box about a file can be left up a while, as an operator away from the desk leaves it: its
// own event loop serves the program meanwhile, as a box's does.
class SoakPrompt : public plat::IUserPrompt {
public:
    explicit SoakPrompt(const std::filesystem::path& log);
    ~SoakPrompt() override;
    SoakPrompt(const SoakPrompt&) = delete;
    SoakPrompt& operator=(const SoakPrompt&) = delete;

    int messageBox(const std::string& text, const std::string& caption, unsigned type) override;
    // The answer to the next Stop question.
    void AnswerNextStop(int answer);
    // The next box that tells of a file's error stays up this long before it is answered.
    void HoldNextFileError(int ms);
    // Writes a line of the program's console (or anything else it told) to the log, after
    // the moment.
    void Told(const std::string& line);
    // The data file the program records into now (empty: none), named with each box.
    void SetRecording(std::function<std::string()> recording) { recording_ = std::move(recording); }

private:
    int AnswerTo(const std::string& text, unsigned type);

    std::mutex mutex_;
    std::FILE* log_ = nullptr;
    std::deque<int> stopAnswers_;
    int holdFileErrorMs_ = 0;
    std::function<std::string()> recording_;
};
