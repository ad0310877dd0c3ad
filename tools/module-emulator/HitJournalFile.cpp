#include "tools/module-emulator/HitJournalFile.h"

#include <cerrno>
#include <cstring>

namespace emu {

HitJournalFile::~HitJournalFile()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool HitJournalFile::open(const std::filesystem::path& path, std::string* error)
{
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
    line("unsent", acquisition, channel, hit);
}

void HitJournalFile::line(const char* tag, std::uint32_t acquisition, std::uint32_t channel, const HitValues& hit)
{
    if (file_ == nullptr)
        return;
    std::fprintf(file_, "%s %u %u %u %u %u %u %u %llu %u\n", tag, acquisition, channel, hit.ticks, hit.amplitude,
                 hit.duration, hit.rise, hit.counts, static_cast<unsigned long long>(hit.energy), hit.flags);
    pending_ = true;
}

void HitJournalFile::flush()
{
    if (file_ != nullptr && pending_)
        std::fflush(file_);
    pending_ = false;
}

} // namespace emu
