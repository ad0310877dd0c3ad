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
// A picture file read by the metafile readers.
int MetafileRead(const std::uint8_t* data, std::size_t size);
// A picture file read and played onto an image as a graph draws it.
int MetafilePlay(const std::uint8_t* data, std::size_t size);
// A spectrum file read, and averaged with a copy of itself.
int SpectrumFile(const std::uint8_t* data, std::size_t size);
// The text tables: a load-line file, an additional line, a list of frame numbers.
int TextTables(const std::uint8_t* data, std::size_t size);
// The frame's settings files: a project, an alarm file, a filter-set file, a criterion file.
int FrameFiles(const std::uint8_t* data, std::size_t size);
// A data file exported as text and recovered; a waveform file exported as text.
int DataExport(const std::uint8_t* data, std::size_t size);
// The waveform program's profile.
int KembraProfile(const std::uint8_t* data, std::size_t size);
// A location configuration file read, written and read back, its groups built and a few
// intervals of hits located.
int LocationConfig(const std::uint8_t* data, std::size_t size);
// A velocity configuration file read and its measurement run on a few hits.
int VelocityConfig(const std::uint8_t* data, std::size_t size);
// An attenuation table read, read between its points, saved and opened again.
int AttenuationTable(const std::uint8_t* data, std::size_t size);
// A sensor-coordinate table imported on a line, on a plane and in space.
int SensorImport(const std::uint8_t* data, std::size_t size);
// A calibration configuration file read and its scheme run for a few seconds.
int CalibrationConfig(const std::uint8_t* data, std::size_t size);
// A data file opened in the data-file view, filtered, and joined with the filter's output.
int FilterJoin(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;
    int (*run)(const std::uint8_t*, std::size_t);
};

inline constexpr Target kTargets[] = {
    {"driver_receive", DriverReceive}, {"record_decode", RecordDecode}, {"config_store", ConfigStore},
    {"data_load", DataLoad},           {"file_heads", FileHeads},       {"osc_reader", OscReader},
    {"osc_browse", OscBrowse},         {"ase_mesh", AseMesh},           {"metafile_read", MetafileRead},
    {"metafile_play", MetafilePlay},   {"spectrum_file", SpectrumFile}, {"text_tables", TextTables},
    {"frame_files", FrameFiles},       {"data_export", DataExport},     {"kembra_profile", KembraProfile},
    {"location_config", LocationConfig}, {"velocity_config", VelocityConfig},
    {"atten_table", AttenuationTable},   {"sensor_import", SensorImport},
    {"calibration_config", CalibrationConfig}, {"filter_join", FilterJoin},
};

} // namespace fuzz
