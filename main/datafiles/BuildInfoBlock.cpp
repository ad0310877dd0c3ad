/*
 * Turns the build details of program, kernel, devices and modules into one text, encodes that as
 * bytes and puts it into the configuration store. MakeText takes a finished stamp, such as
 * ProgramBuildStamp returns. Store runs MakeBlock itself, so it is given text and not a block.
 */
#include "main/datafiles/BuildInfoBlock.h"

#include "kernel/config/CConfigMan.h"
#include "kernel/config/CfgRecords.h"
#include "platform/Format.h"
#include "platform/Utf.h"

#include <sstream>

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";

} // namespace

std::string BuildInfoBlock::BuildStamp(std::string_view compilerDate,
                                       std::string_view compilerTime)
{
    // Stream extraction skips runs of blanks, so the padded day in "Jan  5 2024" reads as 5.
    std::istringstream in{std::string(compilerDate)};
    std::string month;
    int day = 0;
    int year = 0;
    in >> month >> day >> year;
    return plat::format("%s %d %d %s", month, day, year, std::string(compilerTime));
}

std::string BuildInfoBlock::ProgramBuildStamp()
{
    // The macros expand when this source is compiled, so the stamp dates from that compilation,
    // not from the link.
    return BuildStamp(__DATE__, __TIME__);
}

std::u16string BuildInfoBlock::MakeText(std::string_view versionText,
                                        std::string_view buildStamp, std::string_view kernelLine,
                                        const std::vector<std::string>& devices,
                                        const std::vector<std::string>& modules)
{
    std::u16string text =
        plat::toUtf16(plat::format("Orvane Zelto %s exe-module build of ", std::string(versionText))
                      + std::string(buildStamp));
    text += kLineEnd;
    text += plat::toUtf16(kernelLine);
    text += kLineEnd;
    for (const auto* list : {&devices, &modules}) {
        for (const std::string& line : *list) {
            text += plat::toUtf16(line);
            text += kLineEnd;
        }
    }
    return text;
}

std::vector<std::uint8_t> BuildInfoBlock::MakeBlock(std::u16string_view text)
{
    std::vector<std::uint8_t> block;
    block.reserve(text.size() * 2);
    for (const char16_t ch : text) {
        block.push_back(static_cast<std::uint8_t>(ch & 0xFF));
        block.push_back(static_cast<std::uint8_t>(ch >> 8));
    }
    // "A" with its line end is 41 00 0D 00 0A 00 and leaves as 41 00 0D 00 01 01. Empty text has
    // no unit to replace and gives an empty block.
    if (block.size() >= 2) {
        block[block.size() - 2] = 0x01;
        block[block.size() - 1] = 0x01;
    }
    return block;
}

bool BuildInfoBlock::Store(CConfigMan& config, std::u16string_view text)
{
    const std::vector<std::uint8_t> block = MakeBlock(text);
    config.RemoveBlock(CFG_BLOCK_MODULE_INFO);
    return config.UpdateConfigBlock(CFG_BLOCK_MODULE_INFO, block.data(),
                                    static_cast<std::uint32_t>(block.size()))
           != 0;
}
