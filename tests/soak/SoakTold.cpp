/*
 * Turns the text log of one soak program into typed lists, in a single pass from the first line to
 * the last. Each line loses its bracketed millisecond stamp, and the rest is tried against one
 * pattern after another until one fits. A line therefore lands in one list at most, and each list
 * keeps the order of the log.
 */
#include "SoakTold.h"

#include <fstream>
#include <regex>

SoakTold SoakTold::Read(const std::filesystem::path& log)
{
    static const std::regex stamped(R"(^\[(-?\d+)\] (.*)$)");
    static const std::regex hits(R"(^console: .*?(\d+) hits were (not written to the data file|lost on the way))");
    static const std::regex waves(R"(^console: .*?(\d+) waveforms were not written)");
    static const std::regex restart(R"(^notice: restart at a limit)");
    static const std::regex stop(R"(^notice: stop, reason (-?\d+))");
    static const std::regex recording(R"(^recording: (.*)$)");
    static const std::regex box(R"(^box \((.*?)\)(: | stays up))");
    // The lazy group with \s* behind it drops blanks after the name, so "/data/Located.qrd " is
    // kept as /data/Located.qrd.
    static const std::regex fileError(R"(^console: Error accessing file (.*?)\s*$)");
    SoakTold told;
    // A log that cannot be opened yields no lines, so the result is empty rather than an error.
    std::ifstream in(log);
    std::smatch m, w;
    for (std::string line; std::getline(in, line);) {
        if (!std::regex_match(line, m, stamped))
            continue;
        const std::int64_t ms = std::stoll(m[1].str());
        const std::string text = m[2].str();
        if (std::regex_search(text, w, hits))
            told.hitsNotWritten.push_back({ms, std::stoull(w[1].str())});
        else if (std::regex_search(text, w, waves))
            told.wavesNotWritten.push_back({ms, std::stoull(w[1].str())});
        else if (std::regex_search(text, w, restart))
            told.restarts.push_back(ms);
        else if (std::regex_search(text, w, stop))
            told.stops.push_back({ms, std::stoi(w[1].str())});
        else if (std::regex_search(text, w, recording))
            told.recordings.push_back({ms, w[1].str()});
        else if (std::regex_search(text, w, fileError))
            told.fileErrors.push_back({ms, w[1].str()});
        else if (std::regex_search(text, w, box))
            told.boxes.push_back({ms, w[1].str(), text});
        else if (const std::size_t at = text.find("FAULT: "); at != std::string::npos)
            told.faults.push_back(text.substr(at + 7));
    }
    return told;
}
