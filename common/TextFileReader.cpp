/*
 * Feeds the shared line and token parsing in text_lines with bytes from an in-memory window, which
 * the parsing reads and rewinds through get, tell and seek.
 */
#include "common/TextFileReader.h"

#include "common/TextLineParsing.h"

TextFileReader::TextFileReader(std::FILE* file) : file_(file)
{
    window_.reserve(kWindow);
    if (file_ != nullptr)
        windowStart_ = std::ftell(file_);
}

bool TextFileReader::ReadLine(char16_t* buffer, int n)
{
    return file_ != nullptr && text_lines::ReadLineEnc(nullptr, *this, buffer, n);
}

bool TextFileReader::ReadToken(char16_t* buffer, int n, char16_t separator)
{
    return file_ != nullptr && text_lines::ReadToken(*this, buffer, n, separator);
}

int TextFileReader::NextWindow()
{
    // The old length is added before the resize loses it, so tell() stays right across windows.
    windowStart_ += long(window_.size());
    window_.resize(kWindow);
    window_.resize(std::fread(window_.data(), 1, kWindow, file_));
    at_ = 0;
    return window_.empty() ? EOF : window_[at_++];
}

void TextFileReader::seek(long position)
{
    // The window's end counts as inside: at_ then equals the size, and the next get() loads what
    // follows.
    if (position >= windowStart_ && position <= windowStart_ + long(window_.size())) {
        at_ = std::size_t(position - windowStart_);
        return;
    }
    // Outside the window: it starts again there.
    std::fseek(file_, position, SEEK_SET);
    windowStart_ = position;
    window_.clear();
    at_ = 0;
}
