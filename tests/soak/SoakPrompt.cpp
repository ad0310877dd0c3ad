/*
 * Answers each box the program raises as an absent operator would, and logs it with its moment. A
 * box goes through messageBox, which puts its text on one line, may leave it up for a while, gets
 * the answer from AnswerTo and writes both through Told. The queued Stop answers, the hold time
 * and the log file share one mutex, which is not recursive, so it must be free whenever Told is
 * called.
 */
#include "SoakPrompt.h"

#include "SteadyMs.h"

#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace {

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

} // namespace

SoakPrompt::SoakPrompt(const std::filesystem::path& log) : log_(std::fopen(log.c_str(), "a")) {}

SoakPrompt::~SoakPrompt()
{
    if (log_ != nullptr)
        std::fclose(log_);
}

void SoakPrompt::AnswerNextStop(int answer)
{
    std::lock_guard lock(mutex_);
    stopAnswers_.push_back(answer);
}

void SoakPrompt::HoldNextFileError(int ms)
{
    std::lock_guard lock(mutex_);
    holdFileErrorMs_ = ms;
}

void SoakPrompt::Told(const std::string& line)
{
    std::lock_guard lock(mutex_);
    if (log_ == nullptr)
        return;
    std::fprintf(log_, "[%lld] %s\n", static_cast<long long>(SteadyMs()), line.c_str());
    std::fflush(log_);
}

int SoakPrompt::messageBox(const std::string& text, const std::string&, unsigned type)
{
    std::string flat = text;
    for (char& c : flat)
        if (c == '\n')
            c = ' ';
    const std::string recording = recording_ ? recording_() : std::string();
    int hold = 0;
    if (Has(text, "Error accessing file")) {
        // The hold is read and reset in one go, so it serves one box. The lock ends with this
        // block: the event loop below can run code that calls Told or opens another box, which
        // would then deadlock.
        std::lock_guard lock(mutex_);
        hold = std::exchange(holdFileErrorMs_, 0);
    }
    if (hold > 0) {
        Told("box (" + recording + ") stays up " + std::to_string(hold) + " ms: " + flat);
        QEventLoop loop;
        QTimer::singleShot(hold, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const int answer = AnswerTo(text, type);
    Told("box (" + recording + "): " + flat + " -> " + std::to_string(answer));
    return answer;
}

int SoakPrompt::AnswerTo(const std::string& text, unsigned type)
{
    // The button set sits in the low four bits. The texts are matched first, so the buttons decide
    // just for the boxes not named below.
    const unsigned buttons = type & 0x0F;
    if (Has(text, "Are you sure you want to stop system work?")) {
        std::lock_guard lock(mutex_);
        if (stopAnswers_.empty())
            return plat::IDYES;
        const int answer = stopAnswers_.front();
        stopAnswers_.pop_front();
        return answer;
    }
    // Nobody at the program overwrites a file, takes another name or keeps a changed
    // configuration.
    if (Has(text, "overwrite") || Has(text, "Choose another name") || Has(text, "Do you want to save it?"))
        return plat::IDNO;
    switch (buttons) {
    case plat::MB_YESNO:
    case plat::MB_YESNOCANCEL:
        return plat::IDYES;
    case plat::MB_RETRYCANCEL:
        return plat::IDCANCEL;
    default:
        return plat::IDOK;
    }
}
