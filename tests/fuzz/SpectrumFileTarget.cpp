#include "FuzzTargets.h"

#include "FuzzInputFile.h"

#include "wave/analysis/StoredMapGrid.h"
#include "wave/files/FftFileReader.h"
#include "wave/files/SpectraAverager.h"

namespace fuzz {

// The input opened as a spectrum file, and averaged with a copy of itself into a new one,
// which is read back.
int SpectrumFile(const std::uint8_t* data, std::size_t size)
{
    const FftFileReader::MapRowsFn rows = &StoredMapGrid::Rows;
    const auto path = WriteInputFile("spectrum_file", data, size);
    FftFileContents contents;
    FftFileReader::Read(path, rows, contents);
    const std::filesystem::path sources[] = {path, WriteInputFile("spectrum_file_copy", data, size)};
    const auto result = ScratchPath("spectrum_file_average");
    std::error_code error;
    std::filesystem::remove(result, error);
    if (SpectraAverager::Average(sources, result, rows) == OscError::None)
        FftFileReader::Read(result, rows, contents);
    return 0;
}

} // namespace fuzz
