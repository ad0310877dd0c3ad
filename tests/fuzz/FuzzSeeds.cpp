// fuzz-seeds DIR: writes a starting corpus for every fuzz target into DIR/<target>/, made by
// the system's own writers: the emulator's frames and records, the kernel's configuration
// image, the measurement heads, the data records and waveforms as the kernel stores them.
#include "HeadlessKernel.h"

#include "common/TagEvAvgOut.h"
#include "common/TagEvDataOut.h"
#include "common/TagMeasHeader.h"
#include "common/TagSdoWave.h"
#include "kernel/core/CKernel.h"
#include "kernel/data/DataRecords.h"
#include "kernel/hardware/COrvaneHard.h"
#include "main/frame/heads/CMeasurementHeads.h"
#include "main/frame/heads/MeasHeaderBlock.h"
#include "platform/BinaryFile.h"
#include "tools/module-emulator/AcqRecordEncoder.h"
#include "tools/module-emulator/HitGenerator.h"
#include "tools/module-emulator/InfoTable.h"
#include "tools/module-emulator/OscillogramRecord.h"
#include "tools/module-emulator/WireFrame.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

fs::path g_out;

void Write(const char* target, const char* name, const Bytes& bytes)
{
    const fs::path folder = g_out / target;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
}

template <class T> void Append(Bytes& out, const T& value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A record as the data manager stores it: the tag of its kind, then the body.
template <class T> void Record(Bytes& out, std::uint16_t kind, const T& body)
{
    Append(out, RecordTag(kind));
    Append(out, body);
}

TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint32_t sec, std::uint32_t usec, std::uint16_t flags = 0)
{
    TAG_EV_DATA_OUT h{};
    h.sec = sec;
    h.usec = usec;
    h.channel = channel;
    h.amplitude = static_cast<std::uint16_t>(100 + usec % 900);
    h.duration = 200;
    h.riseTime = 20;
    h.counts = 12;
    h.energy[0] = 4000;
    h.flags = flags;
    h.gain = 34;
    return h;
}

void DriverSeeds()
{
    Bytes frames;
    const Bytes zeros(4, 0);
    emu::WireFrame::encode(frames, 4, nullptr, 0);
    emu::WireFrame::encode(frames, 5, zeros.data(), zeros.size());
    emu::WireFrame::encode(frames, 16, nullptr, 0);
    emu::WireFrame::encode(frames, 17, nullptr, 0);
    Bytes list(4);
    emu::storeBe32(list.data(), 1);
    emu::WireFrame::encode(frames, 19, list.data(), list.size());
    Write("driver_receive", "handshake", frames);
    emu::HitOptions options;
    emu::HitGenerator generator(options, emu::HitGenerator::Clock::now());
    for (std::uint16_t m = 1; m <= 4; ++m) {
        emu::HitValues values;
        values.ticks = 1000u * m;
        values.amplitude = 300;
        values.duration = 100;
        const emu::DeviceRecord r = emu::HitGenerator::hitRecord(1, m, values);
        Bytes payload = {29, 0, 0, 1, 0, static_cast<std::uint8_t>(m)};
        payload.insert(payload.end(), r.data.begin(), r.data.end());
        emu::WireFrame::encode(frames, 49, payload.data(), payload.size());
    }
    const Bytes wave = emu::OscillogramRecord::payload(1, emu::OscillogramRecord::burst(32, 1000, 8), 4000);
    Bytes osc = {emu::OscillogramRecord::kKind, 0, 0, 1, 0, 1};
    osc.insert(osc.end(), wave.begin(), wave.end());
    emu::WireFrame::encode(frames, 49, osc.data(), osc.size());
    emu::InfoAnswer answer;
    answer.value = 16384;
    const Bytes info = answer.encode(0x40020);
    Bytes infoPayload = {17, 0, 0, 1, 0, 0};
    infoPayload.insert(infoPayload.end(), info.begin(), info.end());
    emu::WireFrame::encode(frames, 49, infoPayload.data(), infoPayload.size());
    emu::WireFrame::encode(frames, 0, nullptr, 0);
    Write("driver_receive", "session", frames);
}

void DecodeSeeds()
{
    Bytes records = {0x11};
    auto add = [&records](std::uint32_t source, const acqenc::Payload& p) {
        const Bytes bytes = p.bytes();
        Append(records, source);
        records.push_back(static_cast<std::uint8_t>(bytes.size()));
        records.insert(records.end(), bytes.begin(), bytes.end());
    };
    for (std::uint16_t m = 1; m <= 4; ++m) {
        acqenc::Hit h;
        h.ticks = 1000u * m;
        h.amplitude = 300;
        h.duration = 100;
        h.rise = 10;
        h.flags = m == 1 ? 0x0800 : 0;
        add(acqenc::DeviceId(1, m), acqenc::EncodeHit(h));
        acqenc::AvgAe avg;
        add(acqenc::DeviceId(1, m), acqenc::EncodeAvgAe(avg));
        acqenc::AvgAux aux;
        add(acqenc::DeviceId(1, m), acqenc::EncodeAvgAux(aux));
    }
    acqenc::ChanStatus status;
    add(acqenc::DeviceId(1, 2), acqenc::EncodeChanStatus(status));
    acqenc::Counters counters;
    add(acqenc::DeviceId(1, 3), acqenc::EncodeCounters(counters));
    const std::uint32_t values[6] = {1, 2, 3, 4, 5, 6};
    add(acqenc::DeviceId(1, 0), acqenc::EncodeBoardValues(acqenc::CODE_MODULE_STATE, values));
    add(acqenc::DeviceId(1, 0), acqenc::EncodeBoardValues(acqenc::CODE_SERVICE, values));
    acqenc::RadioEntry first, second;
    first.words[0] = 0x1001;
    second.words[0] = 0x2001;
    add(acqenc::DeviceId(1, 1), acqenc::EncodeRadioPlan(first, second));
    add(acqenc::DeviceId(1, 0), acqenc::EncodeBoardAck(0, 4));
    Write("record_decode", "records", records);
}

// The heads of a data file and a waveform file, and the kernel's image, as a measurement
// writes them.
void HeadSeeds(const fs::path& work)
{
    CKernel& kernel = fuzz::HeadlessKernel();
    CMeasurementHeads heads(kernel, MeasHeaderBlock::MakeDefault(u"seed.cfg"));
    heads.PrepareFiles(work / "seed.qrd", work / "seed.osc", 10);
    {
        BinaryFile data(work / "seed.qrd", BinaryFile::Mode::CreateRead);
        BinaryFile osc(work / "seed.osc", BinaryFile::Mode::CreateRead);
        std::uint64_t head = 0;
        heads.WriteAtStart(&data, &osc, &head);
        heads.RewriteAtStop(&data, &osc, heads.Header().startTime + 10);
    }
    const Bytes dataHead = ReadFile(work / "seed.qrd");
    const Bytes oscHead = ReadFile(work / "seed.osc");
    Write("file_heads", "data-head", dataHead);
    Write("file_heads", "osc-head", oscHead);
    Write("file_heads", "meas-block", MeasHeaderBlock::ToBlock(heads.Header()));
    Write("config_store", "image", Bytes(dataHead.begin() + 3960, dataHead.end()));

    // The waveform file with three waveforms after its head.
    Bytes oscFile = oscHead;
    Bytes browse;
    const std::uint32_t samples = 24;
    for (std::int32_t i = 0; i < 3; ++i) {
        TAG_SDO_WAVE wave{};
        wave.channel = i;
        wave.input = i % 2;
        wave.samples = samples;
        wave.rateKHz = 1000;
        wave.preTrigger = 4;
        wave.group = 1;
        wave.time = {1000u + static_cast<std::uint32_t>(i), 500};
        Bytes one;
        Append(one, wave);
        for (std::uint32_t k = 0; k < samples; ++k)
            Append(one, static_cast<std::int16_t>(k * 100 - 1000));
        oscFile.insert(oscFile.end(), one.begin(), one.end());
        browse.insert(browse.end(), one.begin(), one.end());
    }
    Write("osc_reader", "three-waves", oscFile);
    Bytes browseInput;
    Append(browseInput, std::uint32_t{64});
    browseInput.push_back(2);
    browseInput.insert(browseInput.end(), browse.begin(), browse.end());
    Write("osc_browse", "three-waves", browseInput);
}

void DataSeeds()
{
    Bytes input;
    Append(input, std::uint32_t{1000});    // start
    Append(input, std::uint32_t{1010});    // stop
    Append(input, std::uint32_t{1000000}); // averaging interval
    input.push_back(0x18);                 // location, speed index 1
    for (std::uint32_t k = 0; k < 8; ++k)
        Record(input, KIND_EV_DATA, Hit(static_cast<std::uint16_t>(k % 4), 1000 + k / 2, 100000 * k, k == 3 ? 2 : 0));
    TAG_EV_AVG_OUT avg{};
    avg.sec = 1001;
    avg.channel = 1;
    avg.gain = 40;
    Record(input, KIND_EV_AVG, avg);
    TAG_CHAN_STATUS_OUT status{};
    status.channel = 2;
    status.statusType = 14;
    Record(input, KIND_CHAN_STATUS, status);
    TAG_TIME_MARKER_OUT marker{1002, 0, 7};
    Record(input, KIND_TIME_MARKER, marker);
    TAG_MARKER_TEXT_OUT text{};
    text.value = 1;
    std::memcpy(text.text, "mark", 4);
    Record(input, KIND_MARKER_TEXT, text);
    Write("data_load", "records", input);
    input[12] = 0x06; // replay history, averaged-record clock
    Write("data_load", "history", input);
}

// A mesh file as modelling tools export it: 16-bit text with the four keywords the view reads.
void MeshSeeds()
{
    const char* text = "*3DSMAX_ASCIIEXPORT\t200\r\n*GEOMOBJECT {\r\n\t*MESH {\r\n"
                       "\t\t*MESH_NUMVERTEX 4\r\n\t\t*MESH_NUMFACES 2\r\n"
                       "\t\t*MESH_VERTEX    0\t-10.0\t-10.0\t0.0\r\n\t\t*MESH_VERTEX    1\t10.0\t-10.0\t0.0\r\n"
                       "\t\t*MESH_VERTEX    2\t10.0\t10.0\t5.5\r\n\t\t*MESH_VERTEX    3\t-10.0\t10.0\t5.5\r\n"
                       "\t\t*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    0\r\n"
                       "\t\t*MESH_FACE    1:    A:    0 B:    2 C:    3 AB:    0 BC:    1 CA:    1\r\n\t}\r\n}\r\n";
    Bytes bytes;
    for (const char* c = text; *c; ++c) {
        bytes.push_back(static_cast<std::uint8_t>(*c));
        bytes.push_back(0);
    }
    Write("ase_mesh", "square", bytes);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds DIR\n");
        return 2;
    }
    g_out = argv[1];
    const fs::path work = g_out / "work";
    fs::create_directories(work);
    DriverSeeds();
    DecodeSeeds();
    HeadSeeds(work);
    DataSeeds();
    MeshSeeds();
    fs::remove_all(work);
    return 0;
}
