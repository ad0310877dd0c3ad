#include "main/locsetup/model/VelocityFile.h"

#include "common/CMsgMan.h"
#include "main/frame/heads/CFileHeaderChecker.h"
#include "main/frame/heads/SorvikStrings.h"
#include "platform/BinaryFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kHeaderSize = sizeof(TAG_FILE_HDR);

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

std::int32_t Signed(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::int32_t(Word(bytes, at));
}

// The body's fields, at their offsets in the file.
enum : std::size_t {
    kFirstChannel = 96,
    kSecondChannel = 100,
    kMaximum = 104,
    kMinimum = 108,
    kBars = 112,
    kDistanceOrVelocity = 116,
    kAttenuationWindow = 120,
    kOptions = 124,
    kDeadTime = 128,
    kTimeKind = 132,
    kAmpRange = 136,
};

} // namespace

std::vector<std::uint8_t> VelocityFile::Build(const VelocityScheme& s, std::uint32_t controllerVersion)
{
    std::vector<std::uint8_t> bytes(kSize, 0);
    const TAG_FILE_HDR header = CFileHeaderChecker::MakeHeader(HeadedFileKind::Velocity, controllerVersion);
    std::memcpy(bytes.data(), &header, kHeaderSize);
    PutWord(bytes, kFirstChannel, std::uint32_t(s.channelA));
    PutWord(bytes, kSecondChannel, std::uint32_t(s.channelB));
    PutWord(bytes, kMaximum, std::uint32_t(s.upperBound));
    PutWord(bytes, kMinimum, std::uint32_t(s.lowerBound));
    PutWord(bytes, kBars, std::uint32_t(s.bars));
    PutWord(bytes, kDistanceOrVelocity, s.d);
    PutWord(bytes, kAttenuationWindow, std::uint32_t(s.attenuationWindowOn));
    std::uint32_t options = 0;
    if (s.ampCheckOn)
        options |= kAmpCheckBit;
    if (s.deadTimeOn)
        options |= kDeadTimeBit;
    if (s.mode != 0)
        options |= kDistanceBit;
    PutWord(bytes, kOptions, options);
    PutWord(bytes, kDeadTime, std::uint32_t(s.deadTimeUs));
    PutWord(bytes, kTimeKind, std::uint32_t(s.timeReference));
    const auto range = std::uint16_t(std::int16_t(std::clamp(s.ampCheckDb, -32768, 32767)));
    bytes[kAmpRange] = std::uint8_t(range & 0xFF);
    bytes[kAmpRange + 1] = std::uint8_t(range >> 8);
    return bytes;
}

VelocityFile::Result VelocityFile::Parse(const std::vector<std::uint8_t>& bytes, const CMsgMan& messages,
                                         VelocityScheme* scheme)
{
    if (bytes.size() >= kHeaderSize) {
        TAG_FILE_HDR header;
        std::memcpy(&header, bytes.data(), kHeaderSize);
        if (!CFileHeaderChecker(messages).CheckFileHeader(header, HeadedFileKind::Velocity))
            return Result::Refused;
    }
    // A file cut short is refused like a scheme of the wrong type, not read past its end.
    if (bytes.size() < kSize) {
        messages.ErrMsg(sorvik_ids::LOCATION_FILE_ERROR);
        return Result::Refused;
    }
    VelocityScheme s = *scheme;
    s.channelA = Signed(bytes, kFirstChannel);
    s.channelB = Signed(bytes, kSecondChannel);
    s.upperBound = Signed(bytes, kMaximum);
    s.lowerBound = Signed(bytes, kMinimum);
    s.bars = Signed(bytes, kBars);
    s.d = Word(bytes, kDistanceOrVelocity);
    s.attenuationWindowOn = Signed(bytes, kAttenuationWindow);
    const std::uint32_t options = Word(bytes, kOptions);
    s.ampCheckOn = (options & kAmpCheckBit) != 0;
    s.deadTimeOn = (options & kDeadTimeBit) != 0;
    s.mode = (options & kDistanceBit) != 0 ? 1 : 0;
    s.deadTimeUs = std::int32_t(std::min<std::uint32_t>(Word(bytes, kDeadTime), std::numeric_limits<std::int32_t>::max()));
    s.timeReference = Signed(bytes, kTimeKind);
    s.ampCheckDb = std::int16_t(std::uint16_t(bytes[kAmpRange] | bytes[kAmpRange + 1] << 8));
    *scheme = s;
    return Result::Ok;
}

std::vector<std::uint8_t> VelocityFile::ReadBytes(const std::filesystem::path& path)
{
    BinaryFile file(path, BinaryFile::Mode::Read);
    std::vector<std::uint8_t> bytes(kSize);
    bytes.resize(file.read(bytes.data(), bytes.size()));
    return bytes;
}

void VelocityFile::Write(const std::filesystem::path& path, const VelocityScheme& scheme,
                         std::uint32_t controllerVersion)
{
    const std::vector<std::uint8_t> bytes = Build(scheme, controllerVersion);
    BinaryFile file(path, BinaryFile::Mode::Create);
    file.write(bytes.data(), bytes.size());
    file.close();
}

bool VelocityFile::HasInaccessibleChannels(const VelocityScheme& scheme, std::uint32_t channelCount)
{
    const auto inaccessible = [channelCount](std::int32_t channel) {
        return channel < -1 || (channel >= 0 && std::uint32_t(channel) >= channelCount);
    };
    return inaccessible(scheme.channelA) || inaccessible(scheme.channelB);
}
