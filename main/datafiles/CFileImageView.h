#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BinaryFile;

// A detached, read-only reading of the configuration image inside a data or waveform file.
// The header views and the opening dialogs take the build information (block 27) and the
// channel count from it, so that the kernel's configuration changes only when a file is
// really opened, and a cancelled opening changes nothing. Every size is checked against the
// bytes present before anything is allocated.
class CFileImageView {
public:
    enum class Result { Ok, BadImage, Truncated };

    // Reads the image at offset. The file position is left at the image's end on success.
    Result Read(BinaryFile& file, std::uint64_t offset);

    bool HasBlock(std::uint32_t id) const { return blocks_.count(id) != 0; }
    const std::vector<std::uint8_t>* Block(std::uint32_t id) const;
    // Block 27 as a text field of its own length; empty when missing.
    std::string BuildInfoText() const;
    // The channels of the image's hardware: the channel records of its first profile. False
    // when the image holds no consistent channel records.
    bool ChannelCount(std::uint32_t& channels) const;
    std::uint64_t End() const { return end_; }

private:
    std::map<std::uint32_t, std::vector<std::uint8_t>> blocks_;
    std::uint64_t end_ = 0;
};
