/*
 * Saves the inputs of a soak check as text, one keyword and its values per line, and reads them
 * back so that a check can be repeated from the file. Write and Read must agree on keywords and
 * field order. Lines may come in another order, except that each life line belongs to the last
 * program line before it.
 */
#include "SoakInputsFile.h"

#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

// Paths take the rest of their line; a program's items are apart by tabs.
bool SoakInputsFile::Write(const SoakCheck::Inputs& inputs, const fs::path& file)
{
    std::ofstream out(file);
    out << "run " << inputs.runFolder.string() << "\n"
        << "data " << inputs.dataFolder.string() << "\n";
    for (const fs::path& j : inputs.journals)
        out << "journal " << j.string() << "\n";
    for (const SoakCheck::Program& p : inputs.programs) {
        // Tabs end the role and the log path because either may contain spaces; the journal
        // numbers come last, apart by spaces.
        out << "program " << p.role << "\t" << p.told.string() << "\t" << (p.located ? 1 : 0) << "\t";
        for (std::size_t j : p.journals)
            out << j << " ";
        out << "\n";
        // An end never set is written as the largest 64-bit number and reads back as the same
        // value.
        for (const SoakCheck::Life& life : p.lives)
            out << "life " << life.startMs << " " << life.endMs << " " << (life.killed ? 1 : 0) << "\n";
    }
    // The time goes before the path, which can then run to the end of the line, spaces included.
    for (const auto& [path, deleted] : inputs.deleted)
        out << "deleted " << deleted.ms << " " << path.string() << "\n";
    out << "groups " << inputs.groupsFolder.string() << "\n"
        << "located " << inputs.locatedFile.string() << "\n"
        << "lfg " << inputs.lfg.string() << "\n"
        << "config " << inputs.config.string() << "\n"
        << "locate " << inputs.locateProgram << "\n"
        << "scratch " << inputs.scratch.string() << "\n"
        << "wall-minus-steady " << inputs.wallMinusSteadyMs << "\n";
    // Flushing first makes a write error that was still buffered show in the result.
    return static_cast<bool>(out.flush());
}

std::optional<SoakCheck::Inputs> SoakInputsFile::Read(const fs::path& file)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    SoakCheck::Inputs inputs;
    for (std::string line; std::getline(in, line);) {
        // "life 5 9 1" splits into the key "life" and the rest "5 9 1"; a line without a space is
        // all key. Unknown keys are passed over.
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        std::istringstream words(rest);
        if (key == "run")
            inputs.runFolder = rest;
        else if (key == "data")
            inputs.dataFolder = rest;
        else if (key == "journal")
            inputs.journals.push_back(rest);
        else if (key == "program") {
            SoakCheck::Program p;
            std::string told, located, journals;
            std::getline(words, p.role, '\t');
            std::getline(words, told, '\t');
            std::getline(words, located, '\t');
            std::getline(words, journals);
            p.told = told;
            p.located = located == "1";
            std::istringstream each(journals);
            // "0 2 " gives journals 0 and 2; the loop ends when no further number can be read.
            for (std::size_t j = 0; each >> j;)
                p.journals.push_back(j);
            inputs.programs.push_back(p);
        } else if (key == "life" && !inputs.programs.empty()) {
            SoakCheck::Life life;
            int killed = 0;
            // A life line that lacks one of its three numbers is dropped whole.
            if (words >> life.startMs >> life.endMs >> killed) {
                life.killed = killed != 0;
                inputs.programs.back().lives.push_back(life);
            }
        } else if (key == "deleted") {
            SoakCheck::Deleted deleted;
            std::string path;
            // Skips the space after the time, which would otherwise become part of the path used
            // as key.
            if (words >> deleted.ms && std::getline(words >> std::ws, path))
                inputs.deleted[path] = deleted;
        } else if (key == "groups")
            inputs.groupsFolder = rest;
        else if (key == "located")
            inputs.locatedFile = rest;
        else if (key == "lfg")
            inputs.lfg = rest;
        else if (key == "config")
            inputs.config = rest;
        else if (key == "locate")
            inputs.locateProgram = rest;
        else if (key == "scratch")
            inputs.scratch = rest;
        else if (key == "wall-minus-steady")
            words >> inputs.wallMinusSteadyMs;
    }
    // These four are required; other entries left out keep their defaults.
    if (inputs.runFolder.empty() || inputs.dataFolder.empty() || inputs.journals.empty() || inputs.programs.empty())
        return std::nullopt;
    return inputs;
}
