// string-table-gen <table.tsv> <output.cpp> <FunctionName>
// Writes the C++ source of a compiled-in string table; the output is rewritten only when its
// text changes, so an unchanged table costs no rebuild.
#include "platform/StringTableSource.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads a whole table into memory, parses it into entries and generates the source text from them,
// the table's file name without its extension and the given function name. The output is not
// touched until parsing has succeeded. The exit status is 2 for a wrong number of arguments and 1
// for a failed read, parse or write.
bool readFile(const std::filesystem::path& path, std::string& content)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <table.tsv> <output.cpp> <FunctionName>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path input = argv[1];
    const std::filesystem::path output = argv[2];
    std::string content;
    if (!readFile(input, content)) {
        std::fprintf(stderr, "%s: cannot read\n", input.c_str());
        return 1;
    }
    std::vector<plat::StringTableSource::Line> entries;
    std::string error;
    if (!plat::StringTableSource::parse(content, entries, error)) {
        std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    const std::string source =
        plat::StringTableSource::generate(entries, input.stem().string(), argv[3]);
    std::string existing;
    // An output that does not exist yet fails to read and so gets written.
    if (readFile(output, existing) && existing == source)
        return 0;
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << source;
    // One test covers both failures: a stream that did not open stays failed through the write.
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", output.c_str());
        return 1;
    }
    return 0;
}
