#pragma once

#include "main/location/ILocOutputHost.h"

#include "common/TagMeasHeader.h"
#include "platform/BinaryFile.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

class CLocCalc;

// The data file of one group's located events: the file heads patched to describe the
// scheme, the configuration image, then the group's hits merged in time order with the
// kernel's other records of each interval. The same merge counts located hits for the
// run-on window and feeds the synchronous view.
class CLocOutputFile {
public:
    CLocOutputFile(CLocCalc& group, ILocOutputHost& host);

    // Creates the file; the run's sources, the other groups' outputs and any existing
    // non-empty file that is not a data file are refused with a file error.
    void Create(TAG_MEAS_HEADER header, const LocFileGeometry& geometry,
                std::span<const std::filesystem::path> otherOutputs);
    void WriteLocatedEvents(int last);
    // With hold, copies the kernel's interval lists as they are now for the next
    // WriteLocatedEvents: a block located after the kernel's notification has returned would
    // otherwise merge lists the kernel has moved on from, or is filling. Without, that write
    // reads the kernel's lists in place again.
    void HoldIntervalLists(bool hold);
    // Completes and closes the file: the marker texts after the last record, then the final
    // heads.
    void Rewrite(TAG_MEAS_HEADER header);

    bool Writing() const { return writing_; }
    // A non-empty file that is no data file (or cannot be read): not one to write over.
    static bool IsForeignFile(const std::filesystem::path& path);
    std::uint32_t LocatedCount() const { return locatedCount_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    struct Head {
        TAG_EV_DATA_OUT record; // a hit, or only the time stamp of a kernel record
        std::int64_t time;      // µs, the rise time added for hits when that is the reference
        std::uint32_t stream;   // a channel, or channel count + the list's stream number
        int kind;               // the hit's mark, or the kernel record's kind
        std::uint32_t rank;     // order among heads of equal time
    };

    void Patch(TAG_MEAS_HEADER& header, bool final) const;
    // The head's name of the location scheme (its file) and the group: "<scheme>-<group>".
    static std::string SchemeAndGroup(const std::string& scheme, const std::string& group);
    bool WriteHeads(const TAG_MEAS_HEADER& header);
    bool Eligible(const TAG_EV_DATA_OUT& hit) const;
    int NextEligible(std::uint32_t channel, int from) const;
    void Fail();
    // Removes the file made at creation and lets go of it.
    void Discard();
    // The length of the configuration image the kernel writes now; 0 when it cannot.
    std::uint64_t MeasureImage();
    // The measurement's marker texts after the last record.
    void WriteMarkerTexts();
    void Put(std::uint32_t tag, const void* body, std::size_t size);
    // Writes what Put gathered; a failure is shown and ends the file's writing.
    void Flush();

    CLocCalc& group_;
    ILocOutputHost& host_;
    BinaryFile file_;
    std::filesystem::path path_;
    // The second of the latest record put into the file: the end of a recording read without
    // a stop time.
    std::uint32_t lastSecond_ = 0;
    bool writing_ = false;
    // Writing stopped at a failure: the file keeps the whole records before it.
    bool failed_ = false;
    std::uint32_t locatedCount_ = 0;
    std::vector<std::uint8_t> pending_;    // records of the block being written
    std::uint32_t pendingLocated_ = 0;     // located hits among them
    std::uint64_t imageLength_ = 0;
    LocFileGeometry geometry_;
    bool listsHeld_ = false;
    std::vector<std::uint8_t> heldLists_[5];
    std::uint32_t heldCounts_[5] = {};
};
