#pragma once

#include "common/TagFileHdr.h"
#include "kernel/config/CfgImageLayout.h"

#include <cstdint>

class CMsgMan;

// The formats of the main program that begin with TAG_FILE_HDR.
enum class HeadedFileKind {
    Data,         // qrd
    Osc,          // osc
    Location,     // lfg
    Velocity,     // vfg
    Filters,      // flt
    Project,      // zvp
    Criterion,    // crg
    Calibration,  // clb
    Alarms,       // alr
};

// Checks the common header of the main program's files before anything else of the file is
// trusted, and makes the header its writers put first. Each format has its own order of
// checks and its own messages; a refused header shows exactly one message (the first failed
// check) through the message manager, by string identifier. Needs no frame: any reader of
// the program can hold one.
class CFileHeaderChecker {
public:
    static constexpr std::uint32_t DATA_FILE_VERSION = 42;
    static constexpr std::uint32_t OSC_FILE_VERSION = 21;

    // oscFileVersion, when given, is the kernel's waveform-file version: checking a waveform
    // file sets it to OSC_FILE_VERSION whatever the outcome, because the waveform readers
    // decide by it whether an oscilloscope block follows the measurement header.
    explicit CFileHeaderChecker(const CMsgMan& msgMan, std::int32_t* oscFileVersion = nullptr);

    // The check of data files (isDataFile non-zero) and waveform files; 1 when the header is
    // acceptable. Only the first 24 bytes are looked at. For an accepted data file flagsOut,
    // when given, receives bit 0 of the flags word (the record-gain flag it was made with).
    int CheckDataFileHeader(const TAG_FILE_HDR& header, int isDataFile,
                            std::int32_t* flagsOut) const;

    // The check of any kind; Data and Osc are CheckDataFileHeader without flags.
    int CheckFileHeader(const TAG_FILE_HDR& header, HeadedFileKind kind) const;

    // A configuration image of a data or waveform file that the kernel's configuration store
    // would refuse gets the store's own message for the fault (a wrong signature, another
    // version, a damaged image) through the same prompt. Returns 0.
    int RefuseImage(CfgImageLayout::Fault fault) const;

    // The header a writer of this kind puts first: signature, type, the version and
    // sub-version written, the controller version; flags 0.
    static TAG_FILE_HDR MakeHeader(HeadedFileKind kind, std::uint32_t controllerVersion = 0);

private:
    struct Rule;
    static const Rule& RuleOf(HeadedFileKind kind);
    int Check(const TAG_FILE_HDR& header, const Rule& rule) const;
    int Refuse(std::uint32_t stringId) const;

    const CMsgMan& msgMan_;
    std::int32_t* oscFileVersion_;
};
