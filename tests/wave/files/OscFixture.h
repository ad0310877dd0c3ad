#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TagFileHdr.h"
#include "common/TagSdoHdr.h"
#include "common/TagSdoWave.h"

// A temporary folder of its own for each test case, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// One frame of a fixture file.
struct FixtureFrame {
    std::uint32_t channel = 0;
    std::uint32_t rateKHz = 2000;
    std::vector<std::int16_t> samples;
    std::uint32_t marker1Us = 0;
    std::uint32_t marker2Us = 0;
    // Sample count written into the descriptor when it must differ from samples.size().
    std::int64_t declaredSamples = -1;
};

// Writes waveform files the way the recorder does: file header, measurement header,
// oscillogram block, an embedded configuration image and the frames with their own offsets.
struct OscFixture {
    TAG_FILE_HDR fileHeader = MakeFileHeader(FILE_TYPE_OSC, 21, 0);
    std::uint32_t cfgSignature = 0x1515CFCFu;
    std::uint32_t cfgDataSize = 24;
    // Data size written into the directory when it must differ from the bytes present.
    std::int64_t cfgDeclaredDataSize = -1;
    // Frame count written at 3960; -1 writes the true count, 0 an unfinished file.
    std::int64_t storedCount = -1;
    std::uint32_t din = 1234;
    std::vector<FixtureFrame> frames;

    // Writes the file and returns the offset of the first descriptor.
    std::uint64_t write(const std::filesystem::path& path) const;

    static std::vector<std::uint8_t> readAll(const std::filesystem::path& path);
    static std::vector<std::int16_t> ramp(std::size_t n, std::int16_t start, std::int16_t step = 1);
};
