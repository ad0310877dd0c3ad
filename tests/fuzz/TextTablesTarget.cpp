#include "FuzzTargets.h"

#include "FuzzInputFile.h"

#include "main/graphs/files/AdditionalLineReader.h"
#include "main/graphs/files/LoadLineFile.h"
#include "platform/FileError.h"
#include "wave/shell/table/FrameListFile.h"

#include <string>
#include <vector>

namespace fuzz {

// The input read as each of the text tables an operator loads: a load-line file, an
// additional line, and a list of frame numbers for a file of 1,000 frames.
int TextTables(const std::uint8_t* data, std::size_t size)
{
    const auto path = WriteInputFile("text_tables", data, size);
    LoadLineFile::Load(path);
    AdditionalLineReader::Read(path);
    try {
        std::vector<std::uint8_t> marks;
        std::vector<FrameListFile::Warning> warnings;
        FrameListFile::Load(path, 1000, marks, warnings);
    } catch (const FileError&) {
    }
    return 0;
}

} // namespace fuzz
