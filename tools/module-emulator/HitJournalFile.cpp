/*
 * Writes a text journal of hits, oscillograms and acquisition starts and stops, one tagged line
 * for each. The hit and wave methods go through line and waveLine, which leave the text in the
 * stream's buffer and set pending_ until flush is called. Starts and stops are flushed at once.
 * Without an open file the writing methods do nothing.
 */
#include "tools/module-emulator/HitJournalFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>

namespace emu {

HitJournalFile::~HitJournalFile()
{
    // Closing also writes out lines still in the buffer.
    if (file_ != nullptr)
        std::fclose(file_);
}

bool HitJournalFile::open(const std::filesystem::path& path, std::string* error)
{
    // Mode "w" empties a file that already exists.
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr && error != nullptr)
        *error = "cannot write the hit journal " + path.string() + ": " + std::strerror(errno);
    return file_ != nullptr;
}

void HitJournalFile::add(std::uint32_t acquisition, std::uint32_t channel, const HitValues& hit)
{
    line("hit", acquisition, channel, hit);
}

void HitJournalFile::retract(std::uint32_t acquisition, std::uint32_t channel, const HitValues& hit)
{
    // Nothing is erased: the hit's line stays, and a second one with the same values and another
    // tag takes it back.
    line("unsent", acquisition, channel, hit);
}

void HitJournalFile::addWave(std::uint32_t acquisition, std::uint32_t channel, std::uint32_t ticks, std::uint32_t input)
{
    waveLine("wave", acquisition, channel, ticks, input);
}

void HitJournalFile::retractWave(std::uint32_t acquisition, std::uint32_t channel, std::uint32_t ticks,
                                 std::uint32_t input)
{
    waveLine("unsentwave", acquisition, channel, ticks, input);
}

void HitJournalFile::acquisition(std::uint32_t acquisition, bool starts)
{
    if (file_ == nullptr)
        return;
    // Milliseconds of the steady clock, comparable with other readings of that clock on the same
    // machine but not with the time of day.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::fprintf(file_, "%s %u %lld\n", starts ? "start" : "stop", acquisition, static_cast<long long>(ms));
    // Said at once: whoever reads the journal while the emulator runs orders the program's
    // words by these moments.
    std::fflush(file_);
}

void HitJournalFile::waveLine(const char* tag, std::uint32_t acquisition, std::uint32_t channel, std::uint32_t ticks,
                              std::uint32_t input)
{
    if (file_ == nullptr)
        return;
    std::fprintf(file_, "%s %u %u %u %u\n", tag, acquisition, channel, ticks, input);
    pending_ = true;
}

void HitJournalFile::line(const char* tag, std::uint32_t acquisition, std::uint32_t channel, const HitValues& hit)
{
    if (file_ == nullptr)
        return;
    // Readers depend on this order of fields. A hit reads, for example, "hit 1 0 250 66 1000 40
    // 100 16501 0", from acquisition, channel and ticks to energy and flags.
    std::fprintf(file_, "%s %u %u %u %u %u %u %u %llu %u\n", tag, acquisition, channel, hit.ticks, hit.amplitude,
                 hit.duration, hit.rise, hit.counts, static_cast<unsigned long long>(hit.energy), hit.flags);
    pending_ = true;
}

void HitJournalFile::flush()
{
    // Does no work when no hit or wave line was written since the last call, so it can be called
    // often.
    if (file_ != nullptr && pending_)
        std::fflush(file_);
    pending_ = false;
}

} // namespace emu
