/*
 * Turns the bytes of an answer into a query code, a success mark, a flag, a value and the data
 * after them. FromRecord and FromAnswer check the length for their own form, then hand Parse the
 * bytes from the length word on, so one reader serves both byte orders. A failed answer keeps its
 * query code alone, with flag and value 0 and no words or text.
 */
#include "kernel/hardware/InfoReply.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint32_t readWord(const std::uint8_t* p, bool bigEndian)
{
    if (bigEndian)
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    std::uint32_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
}

} // namespace

InfoReply InfoReply::Parse(std::uint32_t query, bool ok, const std::uint8_t* body, std::size_t length,
                           bool bigEndian)
{
    // body: [length][flag][value][words or text ...]
    InfoReply r;
    r.m_query = query;
    r.m_ok = ok;
    if (!ok || body == nullptr)
        return r;
    if (length >= 8)
        r.m_flag = readWord(body + 4, bigEndian);
    if (length >= 12)
        r.m_value = readWord(body + 8, bigEndian);
    if (length > 12) {
        const std::uint8_t* rest = body + 12;
        const std::size_t restLength = length - 12;
        // The same bytes are kept as words and as text. With a body of 18 bytes, 6 remain here:
        // one whole word is stored and the odd 2 bytes are dropped from the words, while the text
        // may use all 6.
        for (std::size_t at = 0; at + 4 <= restLength; at += 4)
            r.m_words.push_back(readWord(rest + at, bigEndian));
        const auto* end = std::find(rest, rest + restLength, std::uint8_t{0});
        r.m_text.assign(reinterpret_cast<const char*>(rest), static_cast<std::size_t>(end - rest));
    }
    return r;
}

std::optional<InfoReply> InfoReply::FromRecord(const std::uint8_t* payload, std::size_t length)
{
    if (payload == nullptr || length < 8)
        return std::nullopt;
    const std::uint32_t query = readWord(payload, true);
    const std::uint32_t status = readWord(payload + 4, true);
    // A failed record may end right after its status; a valid one needs 8 + 12 bytes to reach the
    // end of its value.
    if (status == 0 && length < 20)
        return std::nullopt;
    return Parse(query, status == 0, payload + 8, length - 8, true);
}

InfoReply InfoReply::FromAnswer(std::uint32_t query, bool failed, const void* answer, std::size_t size,
                                std::size_t answerLength)
{
    const std::size_t length = std::min(size, answerLength);
    // A valid answer holds at least its two header words and the value.
    if (failed || length < 12)
        return Failure(query);
    return Parse(query, true, static_cast<const std::uint8_t*>(answer), length, false);
}

InfoReply InfoReply::Failure(std::uint32_t query)
{
    InfoReply r;
    r.m_query = query;
    return r;
}

std::optional<std::uint32_t> InfoReply::Word(std::size_t n) const
{
    if (n < m_words.size())
        return m_words[n];
    return std::nullopt;
}

std::uint32_t InfoReply::WordOr(std::size_t n, std::uint32_t fallback) const
{
    return n < m_words.size() ? m_words[n] : fallback;
}
