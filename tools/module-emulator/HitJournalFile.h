#pragma once

#include "tools/module-emulator/HitGenerator.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace emu {

// The hits and waveforms the emulator sent, one line each, for a test that checks afterwards
// where every one went:
//   hit ACQUISITION CHANNEL TICKS AMPLITUDE DURATION RISE COUNTS ENERGY FLAGS
//   wave ACQUISITION CHANNEL TICKS INPUT   (the oscillogram of the hit of that channel and time)
//   start ACQUISITION MS | stop ACQUISITION MS   (the acquisition begins or ends; MS: the
//                                                steady clock's milliseconds, as every process
//                                                of the machine reads it)
// The acquisition is counted from 1 at each Start of acquisition, the channel from 0. Lines
// are written when the hits count as sent and handed to the system at once, so that a killed
// emulator leaves every line it wrote whole (a reader drops a last line without its end).
// "unsent" (or "unsentwave") and the same words take back a hit (or waveform) written before:
// the emulator stopped before the peer had it (the link went with those bytes on their way).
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
    void addWave(std::uint32_t acquisition, std::uint32_t channel, std::uint32_t ticks, std::uint32_t input);
    void retractWave(std::uint32_t acquisition, std::uint32_t channel, std::uint32_t ticks, std::uint32_t input);
    // The acquisition begins (true) or ends (false) now.
    void acquisition(std::uint32_t acquisition, bool starts);
    // Hands the lines written so far to the system.
    void flush();

private:
    void line(const char* tag, std::uint32_t acquisition, std::uint32_t channel, const HitValues& hit);
    void waveLine(const char* tag, std::uint32_t acquisition, std::uint32_t channel, std::uint32_t ticks,
                  std::uint32_t input);

    std::FILE* file_ = nullptr;
    bool pending_ = false;
};

} // namespace emu
