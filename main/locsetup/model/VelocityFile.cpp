/*
 * Converts a velocity scheme to and from a fixed-size binary file. Build lays the common header
 * and a packed VfgBody into one buffer, which Write saves; ReadBytes fetches at most that many
 * bytes and Parse checks and unpacks them. Parse works on a copy and assigns it to the caller's
 * scheme only after Acceptable agrees. HasInaccessibleChannels is a separate test against a given
 * channel count, which Parse does not make.
 */
#include "main/locsetup/model/VelocityFile.h"

#include "common/CMsgMan.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kHeaderSize = sizeof(TAG_FILE_HDR);

#pragma pack(push, 1)
// The scheme as the file holds it after the common header.
struct VfgBody {
    std::int32_t firstChannel;
    std::int32_t secondChannel;
    std::int32_t maximum;
    std::int32_t minimum;
    std::int32_t bars;
    std::uint32_t distanceOrVelocity;
    std::int32_t attenuationWindow;
    std::uint32_t options;
    std::uint32_t deadTimeUs;
    std::int32_t timeKind;
    std::int16_t ampRangeDb;
    std::uint8_t reserved[5];
};
#pragma pack(pop)

// These checks stop the build when a field moves. The packing matters: without it the 47-byte body
// would be padded to 48.
static_assert(kHeaderSize + sizeof(VfgBody) == VelocityFile::kSize);
static_assert(offsetof(VfgBody, options) == 124 - kHeaderSize);
static_assert(offsetof(VfgBody, ampRangeDb) == 136 - kHeaderSize);

} // namespace

std::vector<std::uint8_t> VelocityFile::Build(const VelocityScheme& s, std::uint32_t controllerVersion)
{
    const TAG_FILE_HDR header = CFileHeaderChecker::MakeHeader(HeadedFileKind::Velocity, controllerVersion);
    // Zeroed, so the reserved bytes are written as 0.
    VfgBody body{};
    body.firstChannel = s.channelA;
    body.secondChannel = s.channelB;
    body.maximum = s.upperBound;
    body.minimum = s.lowerBound;
    body.bars = s.bars;
    body.distanceOrVelocity = s.d;
    body.attenuationWindow = s.attenuationWindowOn;
    // Amplitude check on, dead time off and a nonzero mode give 1 | 4 = 5.
    body.options = (s.ampCheckOn ? kAmpCheckBit : 0) | (s.deadTimeOn ? kDeadTimeBit : 0) |
                   (s.mode != 0 ? kDistanceBit : 0);
    body.deadTimeUs = std::uint32_t(s.deadTimeUs);
    body.timeKind = s.timeReference;
    // Held in range before narrowing, so 40000 is stored as 32767 and does not wrap to a negative
    // number.
    body.ampRangeDb = std::int16_t(std::clamp(s.ampCheckDb, -32768, 32767));
    std::vector<std::uint8_t> bytes(kSize);
    std::memcpy(bytes.data(), &header, kHeaderSize);
    std::memcpy(bytes.data() + kHeaderSize, &body, sizeof body);
    return bytes;
}

VelocityFile::Result VelocityFile::Parse(const std::vector<std::uint8_t>& bytes, const CMsgMan& messages,
                                         VelocityScheme* scheme)
{
    // The header is judged before the total size, so a short file with a refused header shows just
    // the header's message. A file shorter than the header goes straight to the size test.
    if (bytes.size() >= kHeaderSize) {
        TAG_FILE_HDR header;
        std::memcpy(&header, bytes.data(), kHeaderSize);
        if (!CFileHeaderChecker(messages).CheckFileHeader(header, HeadedFileKind::Velocity))
            return Result::Refused;
    }
    // A file cut short is refused like a scheme of the wrong type, not read past its end.
    if (bytes.size() < kSize) {
        messages.ErrMsg(sorvik_ids::VELOCITY_FILE_ERROR);
        return Result::Refused;
    }
    VfgBody body;
    std::memcpy(&body, bytes.data() + kHeaderSize, sizeof body);
    // Starting from the caller's scheme keeps whatever members the file does not carry.
    VelocityScheme s = *scheme;
    s.channelA = body.firstChannel;
    s.channelB = body.secondChannel;
    s.upperBound = body.maximum;
    s.lowerBound = body.minimum;
    s.bars = body.bars;
    s.d = body.distanceOrVelocity;
    s.attenuationWindowOn = body.attenuationWindow;
    s.ampCheckOn = (body.options & kAmpCheckBit) != 0;
    s.deadTimeOn = (body.options & kDeadTimeBit) != 0;
    s.mode = (body.options & kDistanceBit) != 0 ? 1 : 0;
    // The file's field is unsigned; a value above 2147483647 is held there instead of turning
    // negative.
    s.deadTimeUs =
        std::int32_t(std::min<std::uint32_t>(body.deadTimeUs, std::numeric_limits<std::int32_t>::max()));
    s.timeReference = body.timeKind;
    s.ampCheckDb = body.ampRangeDb;
    if (!Acceptable(s)) {
        messages.ErrMsg(sorvik_ids::VELOCITY_FILE_ERROR);
        return Result::Refused;
    }
    *scheme = s;
    return Result::Ok;
}

std::vector<std::uint8_t> VelocityFile::ReadBytes(const std::filesystem::path& path)
{
    BinaryFile file(path, BinaryFile::Mode::Read);
    std::vector<std::uint8_t> bytes(kSize);
    // Shrinks the buffer to what was read, so that Parse can recognise a short file by its size.
    bytes.resize(file.read(bytes.data(), bytes.size()));
    return bytes;
}

void VelocityFile::Write(const std::filesystem::path& path, const VelocityScheme& scheme,
                         std::uint32_t controllerVersion)
{
    const std::vector<std::uint8_t> bytes = Build(scheme, controllerVersion);
    ReplacingFile::Save(path, bytes.data(), bytes.size());
}

bool VelocityFile::Acceptable(const VelocityScheme& s)
{
    const auto channelOk = [](std::int32_t channel) { return channel >= -1 && channel < kChannelLimit; };
    if (!channelOk(s.channelA) || !channelOk(s.channelB))
        return false;
    // With bounds 0 and 100, a scheme of mode 0 is refused and one of another mode passes.
    const std::int32_t lowest = s.mode == 0 ? 1 : 0;
    if (s.lowerBound < lowest || s.lowerBound >= s.upperBound)
        return false;
    const bool noChannels = s.channelA == -1 && s.channelB == -1;
    // A zero `d` passes only when both channels are -1; one channel set is enough to require a
    // value.
    return s.d <= std::uint32_t(std::numeric_limits<std::int32_t>::max()) && (s.d != 0 || noChannels);
}

bool VelocityFile::HasInaccessibleChannels(const VelocityScheme& scheme, std::uint32_t channelCount)
{
    const auto inaccessible = [channelCount](std::int32_t channel) {
        // The sign is tested before the cast, otherwise -1 would become 4294967295 and count as
        // inaccessible. With 4 channels, 3 passes and 4 does not.
        return channel < -1 || (channel >= 0 && std::uint32_t(channel) >= channelCount);
    };
    return inaccessible(scheme.channelA) || inaccessible(scheme.channelB);
}
