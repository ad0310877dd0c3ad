#pragma once

#include "kernel/config/CfgImageLayout.h"
#include "kernel/config/CfgRecords.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class BinaryFile;
class IConfigHost;

// The configuration store: one image of numbered blocks, each an opaque byte string owned by
// the code that writes it, kept in memory, read from and written to *.cfg files and the
// configuration section of data and waveform files.
//
// The store is shared by the user-interface thread and the kernel's worker threads: every
// operation takes its lock. GetBlockPtr hands out an address inside the image, which only the
// user-interface thread may use (it dies at the next change); other threads take CopyBlock.
// No lock is ever held while a box is shown or a file is touched.
class CConfigMan {
public:
    explicit CConfigMan(IConfigHost& host);
    ~CConfigMan();

    CConfigMan(const CConfigMan&) = delete;
    CConfigMan& operator=(const CConfigMan&) = delete;

    // Block operations.
    int QueryBlock(std::uint32_t id) const;
    int GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) const;
    const std::uint8_t* GetBlockPtr(std::uint32_t id, std::uint32_t* length) const;
    std::optional<std::vector<std::uint8_t>> CopyBlock(std::uint32_t id) const;
    int UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length);
    int RemoveBlock(std::uint32_t id);
    int AddBlock(std::uint32_t id, const void* data, std::uint32_t length);
    std::uint64_t LengthCfgBlock() const;
    std::uint32_t GetVersion() const;

    // File operations.
    int ReadCfgFile(BinaryFile& file);
    bool WriteCfgFile(BinaryFile& file);
    int Open(const std::filesystem::path& path);
    bool Save(const std::filesystem::path& path);
    int ChooseFile(bool open, std::filesystem::path& path);
    // The exit question: 1 when the program may close.
    int QueryExit();

    // A block was changed since the image was read or saved, and the blocks now differ from
    // what was read or saved: writing the same bytes again, or removing a block and writing it
    // back as it was (the desktop is saved that way at every exit), is no change.
    bool IsModified() const;
    std::filesystem::path GetPath() const;
    void SetPath(const std::filesystem::path& path);
    // The image exactly as WriteCfgFile would write it.
    std::vector<std::uint8_t> GetImage() const;
    std::vector<TAG_CFG_DIR_ENTRY> GetDirectory() const;

private:
    struct Image {
        TAG_CFG_HEADER header{};
        bool hasDirectory = false;
        std::vector<TAG_CFG_DIR_ENTRY> entries;
        std::vector<std::uint8_t> data;
    };

    const TAG_CFG_DIR_ENTRY* FindLocked(std::uint32_t id) const;
    int AddLocked(std::uint32_t id, const std::uint8_t* data, std::uint32_t length,
                  std::size_t* failedBytes);
    TAG_CFG_HEADER HeaderLocked() const;
    std::vector<std::uint8_t> SerializeLocked() const;
    std::vector<std::uint8_t> WriteImageLocked();
    // Reads and checks an image; a file that ends inside it throws FileError.
    CfgImageLayout::Fault ReadImage(BinaryFile& file, Image& image) const;
    void MarkChangedLocked();
    using Blocks = std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>;
    // The live blocks by identifier, in a fixed order whatever their order in the image.
    Blocks BlocksLocked() const;

    IConfigHost& host_;
    mutable std::mutex mutex_;
    bool modified_ = false;
    std::uint64_t changes_ = 0; // counts changes, so a save clears only what it wrote
    std::filesystem::path path_;
    Image image_;
    // The blocks as the image was last read or saved.
    Blocks reference_;
    std::uint32_t version_ = CFG_VERSION;
};
