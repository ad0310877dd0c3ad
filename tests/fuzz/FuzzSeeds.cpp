// fuzz-seeds DIR: writes a starting corpus for every fuzz target into DIR/<target>/, made by
// the system's own writers: the emulator's frames and records, the kernel's configuration
// image, the measurement heads, the data records and waveforms as the kernel stores them.
#include "HeadlessKernel.h"
#include "QuietFrameFiles.h"
#include "QuietPrompt.h"
#include "TestMetafiles.h"

#include "common/TagEvAvgOut.h"
#include "common/TagEvDataOut.h"
#include "common/TagMeasHeader.h"
#include "common/TagSdoWave.h"
#include "kernel/core/CKernel.h"
#include "kernel/data/DataRecords.h"
#include "kernel/hardware/COrvaneHard.h"
#include "main/frame/alarms/AlarmFile.h"
#include "main/post/filter/engine/CFilterSetList.h"
#include "main/frame/pages/CProjectFile.h"
#include "main/graphs/files/LoadLineFile.h"
#include "main/location/CriterionFile.h"
#include "platform/qt/QtProfileStore.h"
#include "common/CfgText.h"
#include "common/GdiTypes.h"
#include "platform/Utf.h"
#include "wave/files/FftFileWriter.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/table/FrameListFile.h"
#include "main/calibration/CalibrFile.h"
#include "main/calibration/TagClbSettings.h"
#include "main/datafiles/CMeasurementHeads.h"
#include "main/locsetup/model/AttenTableFile.h"
#include "main/locsetup/model/LfgFile.h"
#include "main/locsetup/model/VelocityFile.h"
#include "tests/main/location/LocationScenes.h"
#include "main/datafiles/MeasHeaderBlock.h"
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

// The corpus root. main sets it before it calls the first seed function, and both forms of Write
// put their files in a folder below it.
fs::path g_out;

// Makes the target's folder when it is not there yet. A file already standing under the same name
// is replaced, so a second run over the same directory renews the seeds instead of adding to them.
void Write(const char* target, const char* name, const Bytes& bytes)
{
    const fs::path folder = g_out / target;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
}

// Text goes out byte for byte, with no line-end conversion and no terminating zero.
void Write(const char* target, const char* name, const std::string& bytes)
{
    Write(target, name, Bytes(bytes.begin(), bytes.end()));
}

// Copies the object's memory as it stands, in the byte order of the machine and with any padding,
// so T must be a plain structure or number. The type sets the width: std::uint32_t{64} adds four
// bytes, an std::int16_t two.
template <class T> void Append(Bytes& out, const T& value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// Reads back what a writer left in the work folder. A file that cannot be opened gives an empty
// vector, not an error.
Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ASCII text as 16-bit little-endian units.
Bytes Wide(const std::string& text)
{
    // Each character gets a zero high byte, which is right for ASCII alone: "1|" becomes 31 00 7C
    // 00. No byte order mark is put in front.
    Bytes bytes;
    for (char c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

// A record as the data manager stores it: the tag of its kind, then the body.
template <class T> void Record(Bytes& out, std::uint16_t kind, const T& body)
{
    // The tag goes ahead of the body because a reader needs the kind to know how to take the bytes
    // behind it.
    Append(out, RecordTag(kind));
    Append(out, body);
}

// The time also decides the amplitude, which stays within 100 to 999: usec 5000 leaves 500 after
// division by 900 and gives 600. Fields not set here, the coordinates among them, are zero until
// the caller fills them.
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
    // One buffer grows through the whole function and is written twice. The first file ends after
    // the opening frames; the second starts with those same frames and goes on with records, so
    // the session is never without its handshake.
    Bytes frames;
    const Bytes zeros(4, 0);
    emu::WireFrame::encode(frames, 4, nullptr, 0);
    emu::WireFrame::encode(frames, 5, zeros.data(), zeros.size());
    emu::WireFrame::encode(frames, 16, nullptr, 0);
    emu::WireFrame::encode(frames, 17, nullptr, 0);
    Bytes list(4);
    // The number in this payload is big-endian, so 1 is stored as 00 00 00 01, unlike the native
    // order Append gives.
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
        // Six bytes stand before the record. The last is m, the same number given to hitRecord, so
        // the prefix and the record it was built from agree.
        Bytes payload = {29, 0, 0, 1, 0, static_cast<std::uint8_t>(m)};
        payload.insert(payload.end(), r.data.begin(), r.data.end());
        emu::WireFrame::encode(frames, 49, payload.data(), payload.size());
    }
    const Bytes wave = emu::OscillogramRecord::payload(1, emu::OscillogramRecord::burst(32, 1000, 8), 4000);
    // The waveform travels in a frame of the same code as the hits, 49; the first byte of the six
    // tells the record kinds apart.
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
    // One leading byte serves the whole input. The entries after it follow the layout that add
    // writes: four bytes of source, one byte of length, then the payload.
    Bytes records = {0x11};
    auto add = [&records](std::uint32_t source, const acqenc::Payload& p) {
        const Bytes bytes = p.bytes();
        Append(records, source);
        // The length has a single byte, so a payload must not exceed 255 bytes; a longer one would
        // be stored with a length that no longer matches it.
        records.push_back(static_cast<std::uint8_t>(bytes.size()));
        records.insert(records.end(), bytes.begin(), bytes.end());
    };
    for (std::uint16_t m = 1; m <= 4; ++m) {
        acqenc::Hit h;
        h.ticks = 1000u * m;
        h.amplitude = 300;
        h.duration = 100;
        h.rise = 10;
        // The first hit alone carries a flag, so the seed holds both a flagged record and plain
        // ones.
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
    // The same six values fill two kinds of board record, which then differ in their code alone.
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

// Declared ahead of its definition because HeadSeeds calls it: the data head and the waveform file
// it needs exist only as locals there.
void ExportSeeds(const Bytes& dataHead, const Bytes& oscFile);

// The heads of a data file and a waveform file, and the kernel's image, as a measurement
// writes them.
void HeadSeeds(const fs::path& work)
{
    CKernel& kernel = fuzz::HeadlessKernel();
    CMeasurementHeads heads(kernel, MeasHeaderBlock::MakeDefault(u"seed.cfg"));
    heads.PrepareFiles(work / "seed.qrd", work / "seed.osc", 10);
    {
        // Both files live in this inner block so that they are closed before ReadFile opens the
        // same paths below.
        BinaryFile data(work / "seed.qrd", BinaryFile::Mode::CreateRead);
        BinaryFile osc(work / "seed.osc", BinaryFile::Mode::CreateRead);
        std::uint64_t head = 0;
        heads.WriteAtStart(&data, &osc, &head);
        // The rewrite follows the start because it changes heads that WriteAtStart has already put
        // in the files. The stop time is ten seconds after the start time kept in the header.
        heads.RewriteAtStop(&data, &osc, heads.Header().startTime + 10);
    }
    const Bytes dataHead = ReadFile(work / "seed.qrd");
    const Bytes oscHead = ReadFile(work / "seed.osc");
    Write("file_heads", "data-head", dataHead);
    Write("file_heads", "osc-head", oscHead);
    Write("file_heads", "meas-block", MeasHeaderBlock::ToBlock(heads.Header()));
    // The kernel's image begins 3960 bytes into the data file, after the heads, and the
    // configuration target takes it from its own first byte. The head must be at least that long
    // for the iterator to be valid.
    Write("config_store", "image", Bytes(dataHead.begin() + 3960, dataHead.end()));

    // The waveform file with three waveforms after its head.
    Bytes oscFile = oscHead;
    // Collects the same three waveforms as oscFile but without the file head, for the target that
    // takes waveforms behind a short prefix of its own.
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
        // The samples climb in steps of 100 from -1000 to 1300. k is unsigned, so the first ten
        // differences wrap round, and the cast to 16 bits brings them back as negative values.
        for (std::uint32_t k = 0; k < samples; ++k)
            Append(one, static_cast<std::int16_t>(k * 100 - 1000));
        oscFile.insert(oscFile.end(), one.begin(), one.end());
        browse.insert(browse.end(), one.begin(), one.end());
    }
    Write("osc_reader", "three-waves", oscFile);
    Bytes browseInput;
    // The prefix is five bytes, a 32-bit number and one byte, and the waveforms follow directly.
    Append(browseInput, std::uint32_t{64});
    browseInput.push_back(2);
    browseInput.insert(browseInput.end(), browse.begin(), browse.end());
    Write("osc_browse", "three-waves", browseInput);
    ExportSeeds(dataHead, oscFile);
}

// Records as the data manager stores them: hits, an average, a channel status, a time marker
// and its text.
Bytes DataRecords()
{
    Bytes records;
    // Two hits share each second while the microseconds keep growing, so the times rise from 1000
    // s to 1003.7 s without a step back. Channels 0 to 3 come round twice, and the fourth hit has
    // flag value 2.
    for (std::uint32_t k = 0; k < 8; ++k)
        Record(records, KIND_EV_DATA, Hit(static_cast<std::uint16_t>(k % 4), 1000 + k / 2, 100000 * k, k == 3 ? 2 : 0));
    TAG_EV_AVG_OUT avg{};
    avg.sec = 1001;
    avg.channel = 1;
    avg.gain = 40;
    Record(records, KIND_EV_AVG, avg);
    TAG_CHAN_STATUS_OUT status{};
    status.channel = 2;
    status.statusType = 14;
    Record(records, KIND_CHAN_STATUS, status);
    TAG_TIME_MARKER_OUT marker{1002, 0, 7};
    Record(records, KIND_TIME_MARKER, marker);
    TAG_MARKER_TEXT_OUT text{};
    text.value = 1;
    // Copies the four letters without a terminator; the structure was zeroed, so the bytes behind
    // them already end the text.
    std::memcpy(text.text, "mark", 4);
    Record(records, KIND_MARKER_TEXT, text);
    return records;
}

void DataSeeds()
{
    // Follows the layout DataLoad reads: three 32-bit numbers and an options byte make the 13-byte
    // prefix, and the records start right after it. A change to that prefix has to be made in both
    // places.
    Bytes input;
    Append(input, std::uint32_t{1000});    // start
    Append(input, std::uint32_t{1010});    // stop
    Append(input, std::uint32_t{1000000}); // averaging interval
    input.push_back(0x18);                 // location, speed index 1
    const Bytes records = DataRecords();
    input.insert(input.end(), records.begin(), records.end());
    Write("data_load", "records", input);
    // The options byte is at index 12, behind the three numbers. The value 0x06 sets bits 1 and 2
    // and clears the location bit and the speed, while the limits and the records stay as they
    // were.
    input[12] = 0x06; // replay history, averaged-record clock
    Write("data_load", "history", input);
}

// Whole recorded files for the exports and the recovery: a data file, the same with located
// hits (three-dimensional scheme) and a stretch of damage, and a waveform file.
void ExportSeeds(const Bytes& dataHead, const Bytes& oscFile)
{
    Bytes data = dataHead;
    const Bytes records = DataRecords();
    data.insert(data.end(), records.begin(), records.end());
    Write("data_export", "data-file", data);
    // A copy taken before data is changed below, because the filter target gets the undamaged file
    // as well as the damaged one.
    const Bytes dataFile = data;
    const std::uint32_t located = 7, scheme = 5;
    // The measurement header starts 96 bytes into the file, so each field lies at 96 plus its
    // offset in the structure. Both are changed in place and the file keeps its length.
    std::memcpy(data.data() + 96 + offsetof(TAG_MEAS_HEADER, locContentFlags), &located, 4);
    std::memcpy(data.data() + 96 + offsetof(TAG_MEAS_HEADER, locSchemeType), &scheme, 4);
    TAG_EV_DATA_OUT hit = Hit(1, 1003, 5000);
    hit.x = 1250.5f;
    hit.y = -40.25f;
    hit.z = 3.0f;
    Record(data, KIND_EV_DATA, hit);
    // Three stray bytes between two good hits. A reader has to find its way past them to reach the
    // last record, which gives the recovery something to cut out and something to keep behind it.
    data.insert(data.end(), {0xEE, 0xEE, 0xEE});
    Record(data, KIND_EV_DATA, Hit(2, 1004, 0));
    Write("data_export", "located-damaged", data);
    Write("data_export", "osc-file", oscFile);
    Write("filter_join", "data-file", dataFile);
    Write("filter_join", "located-damaged", data);
}

// Pictures as the readers' tests build them.
void MetafileSeeds()
{
    TestEmf emf(200, 150);
    emf.createPen(1, 0, 3, 0x0000FF).createBrush(2, 0x00FF00).select(1).select(2);
    // Where a record lists points, its counts have to agree with the pairs behind them. In record
    // 91 the two parts have 2 and 3 points, the total before them says 5, and five pairs follow.
    emf.polygon({{10, 10}, {150, 10}, {150, 120}});
    emf.record(17, LeBytes().u32(MM_ANISOTROPIC))
        .record(9, LeBytes().i32(1000).i32(1000))
        .record(11, LeBytes().i32(200).i32(-150))
        .record(12, LeBytes().i32(0).i32(150))
        .record(27, LeBytes().i32(0).i32(0))
        .record(54, LeBytes().i32(500).i32(1000))
        .record(87, LeBytes().i32(0).i32(0).i32(9).i32(9).u32(3).i16(1).i16(1).i16(8).i16(2).i16(4).i16(9))
        .record(91, LeBytes().i32(0).i32(0).i32(9).i32(9).u32(2).u32(5).u32(2).u32(3)
                        .i16(0).i16(0).i16(5).i16(5).i16(1).i16(1).i16(2).i16(2).i16(3).i16(3))
        .record(43, LeBytes().i32(0).i32(0).i32(200).i32(100))
        .record(42, LeBytes().i32(10).i32(10).i32(100).i32(60))
        .record(84, LeBytes().i32(0).i32(0).i32(0).i32(0).u32(1).u32(0).u32(0)
                        .i32(100).i32(200).u32(2).u32(76).u32(0).i32(0).i32(0).i32(0).i32(0).u32(0)
                        .u16('O').u16('K'))
        .select(0x80000008)
        .record(40, LeBytes().u32(1));
    Write("metafile_read", "drawing.emf", emf.bytes());
    Write("metafile_play", "drawing.emf", emf.bytes());

    TestWmf wmf;
    // The counts match the data here too: record 0x0538 names two parts of 3 points and six pairs
    // follow. In record 0x0521 the text counts 3 characters but takes 4 bytes, since a metafile
    // record is measured in 16-bit words and an odd text needs a filler byte.
    wmf.objects(4)
        .record(0x020B, LeBytes().i16(0).i16(0))
        .record(0x020C, LeBytes().i16(1000).i16(2000))
        .record(0x02FA, LeBytes().u16(0).i16(2).i16(0).u32(0xFF0000))
        .record(0x02FC, LeBytes().u16(0).u32(0x0000FF).u16(0))
        .record(0x012D, LeBytes().u16(0))
        .record(0x012D, LeBytes().u16(1))
        .polygon({{200, 100}, {1000, 100}, {1000, 500}})
        .record(0x0325, LeBytes().u16(2).i16(0).i16(0).i16(900).i16(900))
        .record(0x0538, LeBytes().u16(2).u16(3).u16(3).i16(0).i16(0).i16(50).i16(0).i16(50).i16(50)
                            .i16(60).i16(60).i16(90).i16(60).i16(90).i16(90))
        .record(0x041B, LeBytes().i16(900).i16(1900).i16(100).i16(100))
        .record(0x0418, LeBytes().i16(500).i16(1500).i16(200).i16(300))
        .record(0x0214, LeBytes().i16(10).i16(10))
        .record(0x0213, LeBytes().i16(800).i16(1600))
        .record(0x0521, LeBytes().u16(3).raw(std::string("ab\xC6") + '\0').i16(500).i16(1000))
        .record(0x0A32, LeBytes().i16(700).i16(300).u16(2).u16(0).raw("Hi"))
        .record(0x01F0, LeBytes().u16(0));
    Write("metafile_read", "drawing.wmf", wmf.bytes(true, 200, 100));
    Write("metafile_play", "drawing.wmf", wmf.bytes(true, 200, 100));
}

// Spectrum files from the writer, cut to a few bins (the fuzzer keeps inputs short): one
// without a map, and one whose descriptor names a one-row wavelet map.
void SpectrumSeeds(const fs::path& work)
{
    FftSlotState slot;
    slot.rateKHz = 2000;
    slot.samples = 1000;
    slot.window = 1;
    TAG_FFT_HDR record{};
    record.averagedFrames = 3;
    TAG_FFT_HDR header = FftFileWriter::MakeHeader(record, slot);
    // The writer gets the full number of bins, though just the first 16 are given values, 0 to
    // 1500; the rest is cut off after the file has been read back.
    std::vector<std::int32_t> bins(FftFileWriter::Bins, 0);
    for (std::size_t k = 0; k < 16; ++k)
        bins[k] = static_cast<std::int32_t>(k * 100);
    FftFileWriter::Write(work / "s.fft", header, bins, {});
    Bytes file = ReadFile(work / "s.fft");
    // 64 bytes are the 16 bins of four bytes that were filled. The number at offset 96 is lowered
    // to the same 64 so that it agrees with the shortened file, which ends at 96 + 80 + 64 = 240
    // bytes.
    const std::uint32_t few = 64;
    std::memcpy(file.data() + 96, &few, 4);
    file.resize(96 + 80 + few);
    Write("spectrum_file", "spectrum", file);
    slot.mapType = 1;
    slot.maxSpectrumKHz = 5;
    slot.freqResolution = 5;
    slot.mapRows = 1;
    // The header is made again because its map fields come from the slot, which has just been
    // given a one-row map.
    header = FftFileWriter::MakeHeader(record, slot);
    // Only these four fields are carried into the shortened file. Copying the whole new header
    // would bring back the full spectrum size that was lowered above. The two arrays run in
    // parallel, so their order must stay the same.
    const std::uint32_t fields[] = {header.mapBytes, header.maxSpectrumKHz, header.freqResolution, header.mapType};
    const std::size_t offsets[] = {offsetof(TAG_FFT_HDR, mapBytes), offsetof(TAG_FFT_HDR, maxSpectrumKHz),
                                   offsetof(TAG_FFT_HDR, freqResolution), offsetof(TAG_FFT_HDR, mapType)};
    for (std::size_t i = 0; i < 4; ++i)
        std::memcpy(file.data() + 96 + offsets[i], &fields[i], 4);
    Write("spectrum_file", "spectrum-with-map", file);
}

// A load-line file, a list of frame numbers and an additional line.
void TextSeeds(const fs::path& work)
{
    LoadLineFile::Save(work / "l.nag", "Load 1", {{"0", "0.00", "start"}, {"600", "12.50", "hold"}, {"-", "-", "note"}});
    Write("text_tables", "load-lines", ReadFile(work / "l.nag"));
    std::vector<std::uint8_t> marks(40, 0);
    marks[0] = marks[7] = marks[39] = 1;
    // The marks cover the first, an inner and the last of 40 frames. The added lines bring cases
    // the writer does not make here: a number with text behind it, a zero, and a number far beyond
    // the 40 frames.
    Write("text_tables", "frame-list", FrameListFile::Text(marks) + "5 extra\r\n0\r\n2000\r\n");
    Write("text_tables", "additional-line", std::string("!Pressure\r\n10\t1.5\r\n20\t2.25\r\n0\t0\r\n"));
}


void PutText(const std::string& text, char* field)
{
    // The text passes through UTF-16 because WriteCfgText takes wide characters. The limit of 260
    // is the one FrameFiles gives ReadCfgText for these fields, so the two must change together.
    const std::u16string wide = plat::toUtf16(text);
    WriteCfgText(wide.c_str(), field, 260);
}

// A project with groups, files and a filtered copy; an alarm file; a filter-set file; a
// location criterion file.
void FrameFileSeeds(const fs::path& work)
{
    // Each pair is a parent and its entry, tied together by text alone, so the names have to match
    // exactly, down to the space at the end. An empty parent marks a top-level group. Parents come
    // before their children: aem1_f.qrd hangs under aem1.qrd, which stands one row earlier.
    const std::pair<const char*, const char*> tree[] = {
        {"", "Orvane data "}, {"Orvane data ", "aem1.qrd"}, {"aem1.qrd", "aem1_f.qrd"},
        {"", "Orvane OSC data "}, {"Orvane OSC data ", "/other/w.osc"}, {"", "Text files "}};
    std::vector<TAG_PROJECT_ENTRY> entries(std::size(tree));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PutText(tree[i].first, entries[i].parent);
        PutText(tree[i].second, entries[i].text);
    }
    TAG_PROJECT project{};
    PutText("/data/tank", project.folder);
    PutText("Tank", project.name);
    CProjectFile::Write(work / "p.zvp", project, entries);
    Write("frame_files", "project", ReadFile(work / "p.zvp"));

    fuzz::QuietFrameFiles host;
    std::vector<TAG_ALARM> alarms(2);
    // The second alarm keeps its initial values, so the file holds a set-up alarm and an untouched
    // one.
    alarms[0].enabled = 1;
    std::memcpy(alarms[0].name, "High", 4);
    alarm_file::Save(work / "a.alr", host, alarms);
    Write("frame_files", "alarms", ReadFile(work / "a.alr"));

    CFilterSetList sets;
    TAG_FILTER_SET set{};
    sets.Add(set);
    // The action is 0 at the first Add and 1 at the second. The sets in FilterJoin use 1 to delete
    // hits and leave 0 to keep them.
    set.action = 1;
    sets.Add(set);
    sets.SaveFile(work / "f.flt", host);
    Write("frame_files", "filter-sets", ReadFile(work / "f.flt"));

    Write("frame_files", "criteria", CriterionFile::Build(std::vector<TAG_LOC_AREA>(2), 1));
}

// The waveform program's profile as it saves it.
void ProfileSeeds(const fs::path& work)
{
    {
        // The store is destroyed at the end of this block, so its file is finished with before it
        // is read back.
        plat::QtProfileStore store(work / "kembra.ini");
        KembraSettings settings;
        settings.crossSections.assign(2 * KembraSettings::CrossSectionBytes, 1);
        settings.SaveSettings(store);
        settings.SaveIntervalSettings(store);
    }
    Write("kembra_profile", "profile", ReadFile(work / "kembra.ini"));
}

// A mesh file as modelling tools export it: 16-bit text with the four keywords the view reads.
void MeshSeeds()
{
    // The counts and indices agree: four vertices are announced and numbered 0 to 3, and the two
    // faces, 0 1 2 and 0 2 3, share a diagonal and close the square. One side is raised to 5.5, so
    // the mesh is not flat.
    const char* text = "*3DSMAX_ASCIIEXPORT\t200\r\n*GEOMOBJECT {\r\n\t*MESH {\r\n"
                       "\t\t*MESH_NUMVERTEX 4\r\n\t\t*MESH_NUMFACES 2\r\n"
                       "\t\t*MESH_VERTEX    0\t-10.0\t-10.0\t0.0\r\n\t\t*MESH_VERTEX    1\t10.0\t-10.0\t0.0\r\n"
                       "\t\t*MESH_VERTEX    2\t10.0\t10.0\t5.5\r\n\t\t*MESH_VERTEX    3\t-10.0\t10.0\t5.5\r\n"
                       "\t\t*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    0\r\n"
                       "\t\t*MESH_FACE    1:    A:    0 B:    2 C:    3 AB:    0 BC:    1 CA:    1\r\n\t}\r\n}\r\n";
    Write("ase_mesh", "square", Wide(text));
}

// The location configuration of the groups, as the set-up saves it for 16 channels.
Bytes LocationFile(const std::vector<TAG_LOC_GROUP>& groups)
{
    Bytes file;
    Append(file, LfgFile::MakeHeader(0x01006202, 0x00040500));
    // The channel count of 16 must be the one LocationSeeds gives to CompleteLists, since the
    // groups' lists were completed for it.
    const Bytes body = LfgFile::BuildBody(ClusterMapSettings{}, groups, 16);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Location configurations as the set-up saves them: one of each scheme, and all of them in
// one file.
void LocationSeeds()
{
    // The scheme's kind is the index into these names, so they must stand in the order of the
    // kinds from kTriangles to kZonal, and a further kind needs a name here.
    const char* names[] = {"triangles", "quadrangles", "volume", "sphere-belts", "sphere-cells",
                           "cylinder", "cone", "bottom", "zonal"};
    std::vector<TAG_LOC_GROUP> all;
    for (int kind = loc_scenes::kTriangles; kind <= loc_scenes::kZonal; ++kind) {
        TAG_LOC_GROUP g = loc_scenes::MakeScene(kind).group;
        g.Name = names[kind];
        LfgFile::SetExtraSensors(g);
        // The group is completed before it is stored and written, so the single file and the file
        // of all schemes hold the same data for it.
        LfgFile::CompleteLists(g, true, 16);
        all.push_back(g);
        Write("location_config", names[kind], LocationFile({g}));
    }
    Write("location_config", "every-scheme", LocationFile(all));
}

// Velocity schemes as the dialog saves them, and a new scheme's file as a project makes it.
void VelocitySeeds()
{
    VelocityScheme velocity;
    velocity.channelA = 0;
    velocity.channelB = 1;
    velocity.d = 1500;
    velocity.attenuationWindowOn = 1;
    velocity.ampCheckOn = 1;
    velocity.ampCheckDb = 6;
    velocity.deadTimeOn = 1;
    velocity.deadTimeUs = 2000;
    Write("velocity_config", "velocity", ::VelocityFile::Build(velocity, 0x01006202));
    // Starts from the first scheme, so the attenuation window, the amplitude check and the dead
    // time stay switched on. The distance of 3000 lies inside its bounds of 0 and 5000.
    VelocityScheme distance = velocity;
    distance.mode = 1;
    distance.d = 3000;
    distance.lowerBound = 0;
    distance.upperBound = 5000;
    distance.timeReference = 1;
    Write("velocity_config", "distance", ::VelocityFile::Build(distance, 0x01006202));
    Write("velocity_config", "new-scheme", ::VelocityFile::Build(VelocityScheme{}, 0x01006202));
}

// An attenuation table as its dialog saves it.
void AttenuationSeeds()
{
    Write("atten_table", "table",
          AttenTableFile::Build("Distance, m | Amplitude, dB", {{0.5f, 82.0f}, {1.0f, 80.0f}, {3.0f, 60.25f}, {7.5f, 41.0f}}));
}

// Coordinate tables as a spreadsheet exports them, 8-bit and 16-bit: channels counted from 1,
// copies with their kind, full names in the module form.
void SensorImportSeeds()
{
    // Each row has as many fields as the heading names. The third sensor, 5(1), is a copy of kind
    // 1, and 2.03 is the module form, so one table covers the three ways to write a channel.
    Write("sensor_import", "plane", std::string("Sensor|X|Y\r\n1|100|-250\r\n2|1500|0\r\n5(1)|20|30\r\n2.03|-40|7\r\n"));
    Write("sensor_import", "space", std::string("Sensor|X|Y|Z\r\n1|100|-250|30\r\n3.01|5|6|7\r\n12|1|2|3\r\n"));
    Write("sensor_import", "line-wide", Wide("Sensor|X\r\n1|250\r\n4|-1000\r\n1.02|77\r\n"));
}

// A calibration scheme as its options dialog saves it.
void CalibrationSeeds()
{
    CalibrConfig config;
    config.channels = 8;
    // The settings are unpacked from the default bytes, changed by name and packed again, because
    // the configuration keeps them as bytes. Fields not named here keep their defaults.
    TAG_CLB_SETTINGS settings = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    settings.noiseDuration = 4;
    settings.noiseCountedTime = 2;
    settings.testPulses = 2;
    settings.emitCount = 2;
    config.settings = settings.ToBytes();
    // The three lists differ in length, and their entries stay below the 8 channels set above.
    config.lists[0] = {0, 1, 2, 3};
    config.lists[1] = {0, 2};
    config.lists[2] = {5};
    config.text = "stat.clb";
    config.testingProfile = "Testing";
    config.blocks[0] = Bytes(16, 1);
    Write("calibration_config", "scheme", CalibrFile::Build(config, 0x01006202));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds DIR\n");
        return 2;
    }
    g_out = argv[1];
    // A folder for writers that save to a path and do not return bytes. It must exist before
    // HeadSeeds, the first to use it, and no target may be called "work", since the folder is
    // deleted at the end.
    const fs::path work = g_out / "work";
    fs::create_directories(work);
    DriverSeeds();
    DecodeSeeds();
    HeadSeeds(work);
    DataSeeds();
    MeshSeeds();
    MetafileSeeds();
    SpectrumSeeds(work);
    TextSeeds(work);
    FrameFileSeeds(work);
    ProfileSeeds(work);
    LocationSeeds();
    VelocitySeeds();
    AttenuationSeeds();
    SensorImportSeeds();
    CalibrationSeeds();
    // Removed last, when the seeds have been copied out of it, so that the corpus keeps nothing
    // but the targets' folders.
    fs::remove_all(work);
    return 0;
}
