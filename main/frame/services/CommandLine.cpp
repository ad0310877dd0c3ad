/*
 * Sorts the tokens of a command line into file fields, folders and the off-line flag. Parse asks
 * FieldFor for a field by the token's extension and hands only the remaining tokens with a leading
 * slash to TakeSwitch. Folder switches go on to TakeFolder, which stores a folder only after
 * FolderMemory has accepted it. No file is opened here.
 */
#include "main/frame/services/CommandLine.h"

#include "main/frame/services/AppStringIds.h"
#include "main/frame/services/CommandLineTokens.h"
#include "main/frame/services/FolderMemory.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace {

// The extension of a token's file name: from its last dot, lower case; empty without one.
std::string LowerExtension(const std::string& token)
{
    // A dot before the last slash belongs to a folder: in "/a.b/c" the dot is at 2 and the name
    // starts at 5, so there is no extension.
    const std::size_t nameStart = token.find_last_of('/') == std::string::npos
                                      ? 0
                                      : token.find_last_of('/') + 1;
    const std::size_t dot = token.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return {};
    std::string extension = token.substr(dot);
    // The unsigned char parameter matters, as tolower is undefined for negative char values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

} // namespace

CommandLine::CommandLine(const plat::StringTable& strings, const FolderMemory& folders,
                         plat::IUserPrompt& prompt, fs::path defaultFiltersFolder)
    : m_strings(strings), m_folders(folders), m_prompt(prompt),
      m_filtersFolder(std::move(defaultFiltersFolder))
{
}

void CommandLine::Parse(std::string_view line)
{
    const CommandLineTokens split = CommandLineTokens::Split(line);
    // The tokens split off before the unpaired quote are still taken below.
    if (!split.complete)
        Complain(plat::format("Error Command string: %s", line));
    for (const std::string& token : split.tokens) {
        // Here an absolute path starts with the switch character too: a token of one of the
        // file kinds is a file, whatever its first character.
        fs::path* field = FieldFor(LowerExtension(token));
        // A token that is neither a known file kind nor a switch is passed over without a message.
        if (field != nullptr)
            *field = token;
        else if (!token.empty() && token[0] == '/')
            TakeSwitch(token);
    }
}

void CommandLine::TakeSwitch(const std::string& token)
{
    // A lone "/" gives the null character and so ends in the default complaint.
    const char kind = token.size() > 1 ? token[1] : '\0';
    switch (kind) {
    case 'f': TakeFolder(token, m_filtersFolder); break;
    case 'l': TakeFolder(token, m_loadFolder); break;
    case 's': TakeFolder(token, m_saveFolder); break;
    case 'p': m_offLine = true; break;
    default: Complain(plat::format("Error Command string: %s", token)); break;
    }
}

void CommandLine::TakeFolder(const std::string& token, fs::path& folder)
{
    fs::path full;
    // The folder starts at index 2, after slash and letter: "/l/data" checks "/data". A missing
    // folder (0) and one that cannot be entered (-1) both complain and leave the earlier value in
    // place.
    if (m_folders.CheckFolder(std::string_view(token).substr(2), &full) == 1)
        folder = full;
    else
        Complain(plat::format("Error Command string: [%s] - bad directory", token));
}

fs::path* CommandLine::FieldFor(std::string_view extension)
{
    // Built anew on each call because the first row depends on whether dataFile1 is already
    // filled.
    const struct {
        std::uint32_t id;
        fs::path* field;
    } kinds[] = {
        {app_ids::EXT_QRD, m_files.dataFile1.empty() ? &m_files.dataFile1 : &m_files.dataFile2},
        {app_ids::EXT_OSC, &m_files.oscFile},
        {app_ids::EXT_LFG, &m_files.locConfig},
        {app_ids::EXT_WMF, &m_files.picture},
        {app_ids::EXT_EMF, &m_files.picture},
        {app_ids::EXT_CFG, &m_files.configFile},
        {app_ids::EXT_ZVP, &m_files.project},
        {app_ids::EXT_ASE, &m_files.model3d},
        {app_ids::EXT_CRG, &m_files.locCriterion},
        {app_ids::EXT_FLT, &m_files.filterSet},
        {app_ids::EXT_CLB, &m_files.calibrConfig},
    };
    for (const auto& kind : kinds) {
        // The caller's extension is lower case with its dot, so the table's text must be lower
        // case without one to match. An empty extension matches no row.
        if (extension == "." + m_strings.get(kind.id))
            return kind.field;
    }
    return nullptr;
}

void CommandLine::Complain(const std::string& text)
{
    m_prompt.messageBox(text, {}, plat::MB_OK | plat::MB_ICONWARNING);
}
