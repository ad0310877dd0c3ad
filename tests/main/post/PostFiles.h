#pragma once

#include "TempDir.h"
#include "common/CfgText.h"
#include "common/TagChanStatusOut.h"
#include "common/TagEvDataOut.h"
#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"
#include "common/TagSdoWave.h"
#include "kernel/config/CfgRecords.h"
#include "kernel/hardware/SystemSettings.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "tests/main/datafiles/ImageBytes.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Recorded files written byte by byte as the kernel writes them, for the post-processing
// tests: a data file (common header, measurement header, a configuration image whose channel
// records name their boards, then the record stream) and a waveform file of the same
// measurement.
namespace post_files {

inline constexpr std::uint32_t kNotLocated = 0xC46535FEu;

// A hit of channel ch at sec.usec with the fields the tests look at.
inline TAG_EV_DATA_OUT Hit(std::uint32_t sec, std::uint32_t usec, std::uint16_t ch, std::uint16_t amplitude = 100,
                           std::uint32_t duration = 200, std::uint16_t counts = 10)
{
    TAG_EV_DATA_OUT hit{};
    hit.sec = sec;
    hit.usec = usec;
    hit.channel = ch;
    hit.amplitude = amplitude;
    hit.duration = duration;
    hit.riseTime = 20;
    hit.counts = counts;
    hit.energy[0] = 1000;
    std::uint32_t notLocated = kNotLocated;
    std::memcpy(&hit.x, &notLocated, 4);
    std::memcpy(&hit.y, &notLocated, 4);
    std::memcpy(&hit.z, &notLocated, 4);
    return hit;
}

inline void SetCoordinates(TAG_EV_DATA_OUT& hit, std::int32_t x, std::int32_t y, std::int32_t z = 0)
{
    std::memcpy(&hit.x, &x, 4);
    std::memcpy(&hit.y, &y, 4);
    std::memcpy(&hit.z, &z, 4);
}

// Channel records of one profile: channel i on board 1 as module i + 1, with the ADC step and
// gain given; the general settings block with the dB reference and page size given.
inline std::vector<std::uint8_t> ChannelImage(std::uint32_t channels, float adcStep = 1.0f, std::int32_t gain = 0,
                                              std::uint32_t din = 1, std::uint32_t pageSize = 1000,
                                              std::map<std::uint32_t, std::vector<std::uint8_t>> extra = {})
{
    std::vector<std::uint8_t> modules(channels * CHANNEL_CFG_SIZE);
    for (std::uint32_t i = 0; i < channels; ++i) {
        TAG_CHANNEL_CFG record{};
        record.channel = static_cast<std::int32_t>(i);
        record.colour = 0x0000FF00u + i;
        record.gain = gain;
        record.adcStep = adcStep;
        record.moduleNumber = static_cast<std::uint16_t>(i + 1);
        record.boardAddress = 1;
        record.boardName = 1;
        record.osc[0].maxRateKHz = 1000;
        std::memcpy(modules.data() + i * CHANNEL_CFG_SIZE, &record, CHANNEL_CFG_SIZE);
    }
    SystemSettings system{};
    system.din = din;
    system.pageSize = pageSize;
    system.numbering = 1;
    std::vector<std::uint8_t> systemBytes(sizeof system);
    std::memcpy(systemBytes.data(), &system, sizeof system);
    extra[CFG_BLOCK_MODULES] = modules;
    extra[CFG_BLOCK_SYSTEM] = systemBytes;
    return MakeImage(extra);
}

// The bytes of a file being written, and where they go.
class FileBytes {
public:
    void Append(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    std::filesystem::path Save(const std::filesystem::path& path) const
    {
        TempDir::WriteAll(path, bytes);
        return path;
    }

    std::vector<std::uint8_t> bytes;
};

// A data file: heads, image, then records appended.
class QrdWriter : public FileBytes {
public:
    explicit QrdWriter(std::uint32_t channels, TAG_MEAS_HEADER header = {}, std::vector<std::uint8_t> image = {},
                       std::uint32_t flags = 0)
    {
        TAG_FILE_HDR fileHeader = CFileHeaderChecker::MakeHeader(HeadedFileKind::Data, 7);
        fileHeader.flags = flags;
        Append(&fileHeader, sizeof fileHeader);
        if (header.startTime == 0)
            header.startTime = 1000;
        if (header.stopTime == 0)
            header.stopTime = 900000;
        Append(&header, sizeof header);
        if (image.empty())
            image = ChannelImage(channels);
        bytes.insert(bytes.end(), image.begin(), image.end());
        firstRecord = bytes.size();
    }

    void Record(std::uint16_t kind, const void* body, std::uint16_t length, std::uint16_t tagLength)
    {
        const std::uint32_t tag = kind | (std::uint32_t{tagLength} << 16);
        Append(&tag, 4);
        Append(body, length);
    }
    void Record(std::uint16_t kind, const void* body, std::uint16_t length) { Record(kind, body, length, length); }
    void Add(const TAG_EV_DATA_OUT& hit) { Record(5, &hit, 52); }
    // An old hit: the first 44 bytes of the record.
    void AddOld(const TAG_EV_DATA_OUT& hit) { Record(0, &hit, 44); }
    void Status(std::uint16_t channel, std::uint16_t type, std::uint16_t value12, std::uint16_t value18 = 0,
                std::uint32_t sec = 1000)
    {
        TAG_CHAN_STATUS_OUT status{};
        status.sec = sec;
        status.channel = channel;
        status.statusType = type;
        status.value[0] = value12;
        status.value[1] = std::uint32_t{value18} << 16;
        Record(1, &status, 28);
    }
    // A record of another kind with a body of its length filled with the kind.
    void Other(std::uint16_t kind, std::uint16_t length)
    {
        std::vector<std::uint8_t> body(length, static_cast<std::uint8_t>(kind));
        Record(kind, body.data(), length);
    }
    std::size_t firstRecord = 0;
};

// A wave of channel ch at sec.usec with `samples` samples of the value given.
inline TAG_SDO_WAVE Wave(std::int32_t ch, std::uint32_t sec, std::uint32_t usec, std::uint32_t samples = 8,
                         std::int32_t sync = 0)
{
    TAG_SDO_WAVE wave{};
    wave.channel = ch;
    wave.group = ch + 1;
    wave.samples = samples;
    wave.durationUs = 100;
    wave.rateKHz = 2000;
    wave.sync = sync;
    wave.time.sec = sec;
    wave.time.usec = usec;
    return wave;
}

// A waveform file: heads and image, then the waves with samples counting up from the wave's
// own number, so a copied wave is recognised by its samples.
class OscWriter : public FileBytes {
public:
    explicit OscWriter(std::uint32_t channels, TAG_MEAS_HEADER header = {}, std::vector<std::uint8_t> image = {})
    {
        const TAG_FILE_HDR fileHeader = CFileHeaderChecker::MakeHeader(HeadedFileKind::Osc);
        Append(&fileHeader, sizeof fileHeader);
        if (header.startTime == 0)
            header.startTime = 1000;
        if (header.stopTime == 0)
            header.stopTime = 900000;
        Append(&header, sizeof header);
        sdoOffset = bytes.size();
        TAG_SDO_HDR sdo{};
        sdo.waveBufferSize = 64;
        sdo.descriptorSize = 160;
        Append(&sdo, sizeof sdo);
        if (image.empty())
            image = ChannelImage(channels);
        bytes.insert(bytes.end(), image.begin(), image.end());
        firstWave = bytes.size();
    }
    void Add(TAG_SDO_WAVE wave)
    {
        wave.setPosition(bytes.size());
        Append(&wave, sizeof wave);
        for (std::uint32_t s = 0; s < wave.samples; ++s) {
            const std::int16_t sample = static_cast<std::int16_t>(count * 100 + s);
            Append(&sample, 2);
        }
        ++count;
        std::memcpy(bytes.data() + sdoOffset, &count, 4);
    }
    std::size_t sdoOffset = 0;
    std::size_t firstWave = 0;
    std::uint32_t count = 0;
};

// A measurement header of a start and a stop.
inline TAG_MEAS_HEADER Times(std::int32_t start, std::int32_t stop)
{
    TAG_MEAS_HEADER header{};
    header.startTime = start;
    header.stopTime = stop;
    return header;
}

// A measurement header naming its waveform file.
inline TAG_MEAS_HEADER HeaderWithWaves(const std::string& oscName)
{
    TAG_MEAS_HEADER header{};
    WriteCfgUtf8(oscName, header.oscFileName, sizeof header.oscFileName);
    return header;
}

// A measurement header whose averaging the main window's header dialog takes back as it
// stands, so that the file also opens for review.
inline TAG_MEAS_HEADER ReviewableHeader()
{
    TAG_MEAS_HEADER header{};
    header.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
    header.averagingUs = 1000000;
    return header;
}

// The reviewable header of a recording started at second 5000 that holds `pulses` hits.
inline TAG_MEAS_HEADER Recorded(std::uint32_t pulses)
{
    TAG_MEAS_HEADER header = ReviewableHeader();
    header.startTime = 5000;
    header.pulsesSum = pulses;
    return header;
}

// A measurement with waves, as the program records one: a data file of `hits` hits, one a
// second from `start` + 1 and alternating between two channels, and a waveform file with
// a wave for each hit; each file's header names both files.
struct Recording {
    std::filesystem::path qrd;
    std::filesystem::path osc;
    std::size_t firstRecord = 0;
    std::size_t firstWave = 0;
};

inline Recording Record(const std::filesystem::path& folder, const std::string& name, std::int32_t start,
                        std::uint32_t hits)
{
    TAG_MEAS_HEADER header = ReviewableHeader();
    header.startTime = start;
    header.stopTime = start + static_cast<std::int32_t>(hits) + 10;
    WriteCfgUtf8(name + ".qrd", header.dataFileName, sizeof header.dataFileName);
    WriteCfgUtf8(name + ".osc", header.oscFileName, sizeof header.oscFileName);
    QrdWriter qrd(2, header);
    OscWriter osc(2, header);
    for (std::uint32_t i = 0; i < hits; ++i) {
        const auto sec = static_cast<std::uint32_t>(start) + 1 + i;
        const auto channel = static_cast<std::uint16_t>(i % 2);
        qrd.Add(Hit(sec, 0, channel));
        osc.Add(Wave(channel, sec, 0));
    }
    return {qrd.Save(folder / (name + ".qrd")), osc.Save(folder / (name + ".osc")), qrd.firstRecord, osc.firstWave};
}

// Reading back.
template <typename T>
T At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

struct ReadRecord {
    std::uint16_t kind;
    std::uint16_t length;
    std::vector<std::uint8_t> body;
};

// The records after the image of a written data file.
inline std::vector<ReadRecord> Records(const std::vector<std::uint8_t>& bytes, std::size_t first)
{
    std::vector<ReadRecord> records;
    std::size_t at = first;
    while (at + 4 <= bytes.size()) {
        const std::uint32_t tag = At<std::uint32_t>(bytes, at);
        ReadRecord r{static_cast<std::uint16_t>(tag & 0xFFFF), static_cast<std::uint16_t>(tag >> 16), {}};
        if (at + 4 + r.length > bytes.size())
            break;
        r.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + r.length));
        at += 4 + r.length;
        records.push_back(std::move(r));
    }
    return records;
}

inline TAG_EV_DATA_OUT HitOf(const ReadRecord& record)
{
    TAG_EV_DATA_OUT hit{};
    std::memcpy(&hit, record.body.data(), std::min<std::size_t>(record.body.size(), sizeof hit));
    return hit;
}

} // namespace post_files
