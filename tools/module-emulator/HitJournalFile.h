#pragma once

#include "tools/module-emulator/HitGenerator.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace emu {

// The hits the emulator sent, one line each, for a test that checks afterwards where every hit
// went: "hit ACQUISITION CHANNEL TICKS AMPLITUDE DURATION RISE COUNTS ENERGY FLAGS", the
// acquisition counted from 1 at each Start of acquisition, the channel from 0. Lines are
// written when the hits count as sent and handed to the system at once, so that a killed
// emulator leaves every line it wrote whole (a reader drops a last line without its end).
// "unsent" and the same words take back a hit written before: the emulator stopped before
// the peer had it (the link went with those bytes still on their way).
class HitJournalFile {
public:
    HitJournalFile() = default;
    HitJournalFile(const HitJournalFile&) = delete;
    HitJournalFile& operator=(const HitJournalFile&) = delete;
    ~HitJournalFile();

    // Creates (or empties) the file; false with the reason in *error.
    bool open(const std::filesystem::path& path, std::string* error);
    bool isOpen() const { return file_ != nullptr; }
    void add(std::uint32_t acquisition, std::uint32_t channel, const HitValues& hit);
    void retract(std::uint32_t acquisition, std::uint32_t channel, const HitValues& hit);
    // Hands the lines written so far to the system.
    void flush();

private:
    void line(const char* tag, std::uint32_t acquisition, std::uint32_t channel, const HitValues& hit);

    std::FILE* file_ = nullptr;
    bool pending_ = false;
};

} // namespace emu
