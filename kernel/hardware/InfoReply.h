#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One answer to an information query, read within the bytes that carried it. Answers come in
// two forms: a device information record (big-endian words: query, status, length, flag,
// value, then further words or a text) and the answer buffer of a query answered at once
// (the same from the length word on, in host order). Nothing is ever read past the payload:
// a missing word reads as absent, a text ends at its zero or at the payload's end.
class InfoReply {
public:
    static constexpr std::uint32_t kNoDataFlag = 0x8000;

    // A device information record; nothing when it is too short to be one (shorter than 8
    // bytes, or shorter than 20 with a valid status).
    static std::optional<InfoReply> FromRecord(const std::uint8_t* payload, std::size_t length);
    // The answer buffer of a query answered at once (answerLength bytes valid of size);
    // `failed` when the query's result was not 0.
    static InfoReply FromAnswer(std::uint32_t query, bool failed, const void* answer, std::size_t size,
                                std::size_t answerLength);
    static InfoReply Failure(std::uint32_t query);

    std::uint32_t Query() const { return m_query; }
    // The status was 0: the value and what follows are valid.
    bool Ok() const { return m_ok; }
    std::uint32_t Flag() const { return m_flag; }
    std::uint32_t Value() const { return m_value; }
    // Further word n (0 = W1, the word after the value); nothing when the answer ends before it.
    std::optional<std::uint32_t> Word(std::size_t n) const;
    std::uint32_t WordOr(std::size_t n, std::uint32_t fallback) const;
    std::size_t WordCount() const { return m_words.size(); }
    // The 8-bit text after the value.
    const std::string& Text() const { return m_text; }

private:
    static InfoReply Parse(std::uint32_t query, bool ok, const std::uint8_t* body, std::size_t length, bool bigEndian);

    std::uint32_t m_query = 0;
    bool m_ok = false;
    std::uint32_t m_flag = 0;
    std::uint32_t m_value = 0;
    std::vector<std::uint32_t> m_words;
    std::string m_text;
};
