#include "kernel/console/CConsoleLog.h"

#include "kernel/strings/KernelStrings.h"

namespace {

constexpr std::size_t kBreak = 2; // a line break counts as the two characters "\r\n"

// Splits a text into the pieces between its line breaks ("\r\n" or "\n").
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (end != std::string_view::npos && !piece.empty() && piece.back() == '\r')
            piece.remove_suffix(1);
        pieces.push_back(piece);
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

// The longest head of a UTF-8 text of at most `budget` bytes that ends on a character.
std::string_view Head(std::string_view text, std::size_t budget)
{
    if (text.size() <= budget)
        return text;
    std::size_t cut = budget;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

} // namespace

CConsoleLog::CConsoleLog(std::size_t limit) : limit_(limit) {}

bool CConsoleLog::IsTrayState(int state)
{
    return state == TRAY_STOPPED || state == TRAY_RUNNING || state == TRAY_ERROR;
}

std::uint32_t CConsoleLog::TipStringFor(int state)
{
    switch (state) {
    case TRAY_RUNNING:
        return ids::TRAY_RUNNING;
    case TRAY_ERROR:
        return ids::TRAY_ERROR;
    default:
        return ids::TRAY_STOPPED;
    }
}

bool CConsoleLog::TrimLocked(std::size_t needed)
{
    while (limit_ < length_ + needed + kBreak) {
        const std::size_t n = lines_.size();
        const bool keeping = keepMark_ >= 1 && keepMark_ <= n - 1;
        const std::size_t from = keeping ? keepMark_ : 0;
        std::size_t to = n / 2;
        // A full console must always take new lines (else the newest log is what gets
        // lost): when the kept lines reach past the middle, half of the lines after them go.
        if (to <= from)
            to = from + (n - from) / 2;
        if (to > n - 1)
            to = n - 1; // the line being written to stays
        std::size_t removed = 0;
        for (std::size_t i = from; i < to; ++i)
            removed += lines_[i].size() + kBreak;
        // Below kept lines the gap is marked by one empty line.
        const std::size_t added = from > 0 ? kBreak : 0;
        if (to <= from || removed <= added) {
            if (from == 0)
                return false; // nothing left that could go
            keepMark_ = 0;    // the kept lines alone fill the console: they give way
            continue;
        }
        auto first = lines_.begin() + static_cast<std::ptrdiff_t>(from);
        lines_.erase(first, lines_.begin() + static_cast<std::ptrdiff_t>(to));
        if (from > 0)
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(from), std::string());
        length_ = length_ - removed + added;
    }
    return true;
}

void CConsoleLog::AppendLocked(std::string_view text, bool endLine)
{
    // What still does not fit after trimming is cut off, as the console control does.
    std::size_t room = limit_ > length_ ? limit_ - length_ : 0;
    const auto pieces = SplitLines(text);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            if (room < kBreak)
                return;
            lines_.emplace_back();
            length_ += kBreak;
            room -= kBreak;
        }
        std::string_view piece = Head(pieces[i], room);
        lines_.back().append(piece);
        length_ += piece.size();
        room -= piece.size();
        if (piece.size() < pieces[i].size())
            return;
    }
    if (endLine && room >= kBreak) {
        lines_.emplace_back();
        length_ += kBreak;
    }
}

void CConsoleLog::DirectMsg(std::string_view textUtf8, bool endLine, bool keep)
{
    std::lock_guard lock(mutex_);
    if (keep)
        keepMark_ = lines_.size();
    std::size_t textLength = 0;
    for (auto piece : SplitLines(textUtf8))
        textLength += piece.size() + kBreak;
    textLength -= kBreak;
    TrimLocked(textLength);
    AppendLocked(textUtf8, endLine);
}

void CConsoleLog::ChangeTray(int state, int show)
{
    std::lock_guard lock(mutex_);
    if (IsTrayState(state))
        trayState_ = state;
    if (show == 0 || show == 1)
        shown_ = show == 1;
}

std::vector<std::string> CConsoleLog::Lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string CConsoleLog::Text() const
{
    std::lock_guard lock(mutex_);
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines_[i];
    }
    return text;
}

std::size_t CConsoleLog::Length() const
{
    std::lock_guard lock(mutex_);
    return length_;
}

std::size_t CConsoleLog::KeepMark() const
{
    std::lock_guard lock(mutex_);
    return keepMark_;
}

int CConsoleLog::TrayState() const
{
    std::lock_guard lock(mutex_);
    return trayState_;
}

bool CConsoleLog::IsShown() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}
