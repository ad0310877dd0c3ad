/*
 * Walks the waves of a waveform file by reading each descriptor and jumping over the samples that
 * follow it. Since a wave's place depends on the sizes of those before it, the walk has to run in
 * order from the first wave. Counting and listing both move the file position and put it back,
 * also when cancelled, while the whole-wave check works on a finished list and only asks the file
 * for its length.
 */
#include "main/datafiles/COscWaveList.h"

#include "platform/BinaryFile.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kDescriptor = sizeof(TAG_SDO_WAVE);
constexpr std::uint64_t k4GiB = 0xFFFFFFFFull;

// Calls the progress when the percentage changed; false when the operator cancelled.
class PercentSteps {
public:
    // Keeps only a reference, so the progress function must outlive this object.
    explicit PercentSteps(const COscWaveList::Progress& progress) : progress_(progress) {}
    bool step(std::uint64_t done, std::uint64_t total)
    {
        if (!progress_ || total == 0)
            return true;
        // Capped at 100 because a last wave may claim samples beyond the file's end, which puts
        // done above total.
        const int percent = static_cast<int>(std::min<std::uint64_t>(done * 100 / total, 100));
        if (percent == last_)
            return true;
        last_ = percent;
        return progress_(percent);
    }

private:
    const COscWaveList::Progress& progress_;
    // Starts at -1 so that a first step of 0 percent is reported too.
    int last_ = -1;
};

} // namespace

// Descriptors are read straight into this struct and its size is the step between waves, so a
// change of layout would misplace each following wave.
static_assert(sizeof(TAG_SDO_WAVE) == 160);

std::uint32_t COscWaveList::Count(BinaryFile& file, const Progress& progress)
{
    const std::uint64_t start = file.position();
    const std::uint64_t total = file.length() > start ? file.length() - start : 0;
    PercentSteps steps(progress);
    std::uint32_t count = 0;
    std::uint64_t position = start;
    TAG_SDO_WAVE wave{};
    while (file.read(&wave, sizeof wave) == sizeof wave) {
        // Widened to 64 bits before doubling, since 0x80000000 samples would wrap to 0 in 32 bits.
        // A wave of 1000 samples advances the position by 160 + 2000 = 2160 bytes.
        position += kDescriptor + std::uint64_t{wave.samples} * 2;
        if (position > k4GiB)
            break;
        file.seek(position);
        ++count;
        if (!steps.step(position - start, total)) {
            file.seek(start);
            return 0;
        }
    }
    file.seek(start);
    return count;
}

std::uint64_t COscWaveList::MaxWaves(const BinaryFile& file)
{
    // Rounds down: 1000 remaining bytes hold at most 6 descriptors.
    return file.remaining() / kDescriptor;
}

std::optional<std::vector<TAG_SDO_WAVE>> COscWaveList::Read(BinaryFile& file, std::uint32_t count,
                                                            const Progress& progress)
{
    const std::uint64_t start = file.position();
    const auto bounded = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, MaxWaves(file)));
    std::vector<TAG_SDO_WAVE> list;
    list.reserve(bounded);
    PercentSteps steps(progress);
    std::uint64_t position = start;
    for (std::uint32_t i = 0; i < bounded; ++i) {
        TAG_SDO_WAVE wave{};
        if (file.read(&wave, sizeof wave) != sizeof wave)
            break;  // the file ends inside this descriptor
        // Listed before its samples are compared with the file length; WholeWaves makes that
        // comparison.
        list.push_back(wave);
        position += kDescriptor + std::uint64_t{wave.samples} * 2;
        file.seek(position);
        if (!steps.step(i + 1, bounded)) {
            file.seek(start);
            // Differs from an empty list, which means that no descriptor could be read or none was
            // asked for.
            return std::nullopt;
        }
    }
    file.seek(start);
    return list;
}

// first must be the position the list was read from. With first 1000 and a wave of 100 samples the
// wave ends at 1360, so a file of 1300 bytes gives 0.
std::uint32_t COscWaveList::WholeWaves(const BinaryFile& file, std::uint64_t first,
                                       const std::vector<TAG_SDO_WAVE>& list, std::uint32_t largest)
{
    std::uint64_t position = first;
    std::uint32_t whole = 0;
    for (const TAG_SDO_WAVE& wave : list) {
        position += kDescriptor + std::uint64_t{wave.samples} * 2;
        if (position > file.length() || (largest != 0 && wave.samples > largest))
            break;
        ++whole;
    }
    return whole;
}
