#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The fuzz targets: each takes one input of arbitrary bytes through a reader of outside data
// as the system runs it. libFuzzer drives them one program each; the regression test feeds
// them the inputs kept under tests/fuzz/regressions/<name>/.
namespace fuzz {

// Bytes as a module sends them, through the driver's frame parser and module protocol to
// the records it queues for the kernel.
int DriverReceive(const std::uint8_t* data, std::size_t size);
// Gateway device records (a 4-byte source, then the record's payload) through the kernel's
// decoders.
int RecordDecode(const std::uint8_t* data, std::size_t size);
// A configuration file opened by the kernel: the store reads the image and the hardware
// model reads its blocks.
int ConfigStore(const std::uint8_t* data, std::size_t size);
// A data file's records replayed, read for location and scanned for statistics.
int DataLoad(const std::uint8_t* data, std::size_t size);
// The heads of a data file and a waveform file, read and checked.
int FileHeads(const std::uint8_t* data, std::size_t size);
// A waveform file read by the waveform program's reader.
int OscReader(const std::uint8_t* data, std::size_t size);
// Waveforms browsed by the kernel (D_LoadOSC).
int OscBrowse(const std::uint8_t* data, std::size_t size);
// A mesh file imported by a 3-D view.
int AseMesh(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;
    int (*run)(const std::uint8_t*, std::size_t);
};

inline constexpr Target kTargets[] = {
    {"driver_receive", DriverReceive}, {"record_decode", RecordDecode}, {"config_store", ConfigStore},
    {"data_load", DataLoad},           {"file_heads", FileHeads},       {"osc_reader", OscReader},
    {"osc_browse", OscBrowse},         {"ase_mesh", AseMesh},
};

} // namespace fuzz
