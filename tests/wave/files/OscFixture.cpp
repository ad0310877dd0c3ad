/*
 * Builds oscillogram files for the tests, and the temporary folders that hold them. The writer
 * assembles the whole file in one byte vector, so the vector's size is the file offset of whatever
 * is appended next. Descriptors take their position from it, which makes the order of the steps
 * matter. The finished vector then goes to disk in one piece.
 */
#include "OscFixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "common/TagCfgHeader.h"
#include "common/TagMeasHeader.h"

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "wave-files-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so the real folder name is known only after
    // the call.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

// Appends the object's raw bytes in host order, padding included, so T must be trivially copyable.
template <typename T>
void put(std::vector<std::uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

} // namespace

std::uint64_t OscFixture::write(const std::filesystem::path& path) const
{
    std::vector<std::uint8_t> out;
    put(out, fileHeader);
    TAG_MEAS_HEADER meas{};
    std::strcpy(meas.objectName, "Vessel 7");
    meas.startTime = 1700000000;
    put(out, meas);
    TAG_SDO_HDR info{};
    info.waveCount = storedCount < 0 ? static_cast<std::uint32_t>(frames.size())
                                     : static_cast<std::uint32_t>(storedCount);
    info.waveBufferSize = 16384;
    info.descriptorSize = 160;
    info.din = din;
    put(out, info);

    TAG_CFG_HEADER cfg{};
    cfg.signature = cfgSignature;
    cfg.version = 24;
    cfg.directorySize = 8 + 12;
    put(out, cfg);
    // A negative override means the true size. Only the directory head changes; the entry and the
    // bytes written keep cfgDataSize.
    const std::uint32_t declared = cfgDeclaredDataSize < 0 ? cfgDataSize
                                                           : static_cast<std::uint32_t>(cfgDeclaredDataSize);
    put(out, TAG_CFG_DIR_HEAD{1, declared});
    const std::uint32_t entry[3] = {7, 0, cfgDataSize};
    put(out, entry);
    out.insert(out.end(), cfgDataSize, 0x5A);
    const std::uint64_t first = out.size();

    for (const FixtureFrame& frame : frames) {
        TAG_SDO_WAVE wave{};
        wave.channel = frame.channel;
        wave.rateKHz = frame.rateKHz;
        wave.samples = frame.declaredSamples < 0 ? static_cast<std::uint32_t>(frame.samples.size())
                                                 : static_cast<std::uint32_t>(frame.declaredSamples);
        // 64 samples at 2000 kHz last 64 * 1000 / 2000 = 32 us; a zero rate gives 0 instead of a
        // division by zero.
        wave.durationUs = frame.rateKHz ? wave.samples * 1000 / frame.rateKHz : 0;
        wave.mkvPerUnit = 0.5;
        wave.marker1Us = frame.marker1Us;
        wave.marker2Us = frame.marker2Us;
        // Must come before the descriptor is appended, while out.size() is still the descriptor's
        // own offset.
        wave.setPosition(out.size());
        put(out, wave);
        for (std::int16_t s : frame.samples)
            put(out, s);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file)
        throw std::runtime_error("fixture write failed");
    return first;
}

std::vector<std::uint8_t> OscFixture::readAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Values wrap at 16 bits: in ramp(40000, 5) element 32763 would be 32768 and becomes -32768.
std::vector<std::int16_t> OscFixture::ramp(std::size_t n, std::int16_t start, std::int16_t step)
{
    std::vector<std::int16_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::int16_t>(start + static_cast<std::int16_t>(i) * step);
    return v;
}
