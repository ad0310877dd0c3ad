#pragma once

#include "kernel/config/CfgRecords.h"

#include <cstdint>
#include <vector>

// The shape of a configuration image as its header and directory tell it. Every reader of an
// image (the configuration store, the heads of data and waveform files, the detached view of a
// file's image) asks it before it trusts a size read from the file, so that all of them refuse
// the same images and tell the operator the same reason.
class CfgImageLayout {
public:
    enum class Fault {
        None,
        BadSignature, // not a configuration image at all
        BadVersion,   // a version, or a reserved word, this program does not read
        Damaged,      // a known version whose header, directory and blocks disagree
    };

    // The header alone: signature, version and reserved word, and a directory size that is
    // none or the fixed words and whole entries.
    static Fault CheckHeader(const TAG_CFG_HEADER& header);
    // The directory's entry count against the header's directory size.
    static Fault CheckDirectoryHead(const TAG_CFG_HEADER& header, const TAG_CFG_DIR_HEAD& head);
    // The entries lie back to back from the data's start and fill the data exactly: adding
    // and removing blocks rely on it, and a block outside the data cannot be read.
    static Fault CheckEntries(const std::vector<TAG_CFG_DIR_ENTRY>& entries, std::uint64_t dataSize);
    // Entries of a directory of the header's size (the header checked).
    static std::uint32_t EntryCount(const TAG_CFG_HEADER& header);
    // The kernel's string that tells the operator the fault (None has none: 0).
    static std::uint32_t MessageOf(Fault fault);
};
