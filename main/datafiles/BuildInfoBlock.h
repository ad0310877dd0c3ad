#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CConfigMan;

// Configuration block 27: which program, kernel, devices and modules made a file. The
// program stores it at every start of a measurement, so that the image written into each
// data and waveform file carries it; the header dialogs show it.
class BuildInfoBlock {
public:
    // "Mmm d yyyy hh:mm:ss" from the compiler's date and time texts ("Jan  5 2024",
    // "09:03:07"); the date's parts are joined by single blanks.
    static std::string BuildStamp(std::string_view compilerDate, std::string_view compilerTime);
    // The stamp of this program's build.
    static std::string ProgramBuildStamp();

    // The text, every line ending in CR LF: the program's line with its version text and
    // build stamp, the kernel's build line, then one line per device and per module.
    static std::u16string MakeText(std::string_view versionText, std::string_view buildStamp,
                                   std::string_view kernelLine,
                                   const std::vector<std::string>& devices,
                                   const std::vector<std::string>& modules);

    // The stored block: the text's UTF-16LE bytes, its last two bytes replaced by the 0x01
    // 0x01 mark of UTF-16 text fields (the final line feed gives way to it).
    static std::vector<std::uint8_t> MakeBlock(std::u16string_view text);

    // Replaces block 27 of the store by the block of text.
    static bool Store(CConfigMan& config, std::u16string_view text);
};
