/*
 * Loads a spectrum file in stages, each of which guards the next: headers, then the sizes the
 * descriptor claims, then the file's length, and only then the buffers and the data. The bins are
 * read first and the map after them, narrowed from doubles to floats. File errors thrown on the
 * way are turned into the result code of the stage they occur in.
 */
#include "wave/files/FftFileReader.h"

#include <algorithm>
#include <new>

#include "wave/files/FftFileWriter.h"
#include "wave/files/OscFileReader.h"

namespace {

// Where the bins start: the two headers lie back to back in front of them.
constexpr std::uint64_t kDataOffset = sizeof(TAG_FILE_HDR) + sizeof(TAG_FFT_HDR);

// Type 0 has no map and so needs no resolutions. For type 3 the value is a choice from 0 to 4, so
// 0 is valid there, while types 1 and 2 refuse it. Unknown types fail here, before mapRows is
// called.
bool ResolutionsUsable(const TAG_FFT_HDR& h)
{
    switch (h.mapType) {
    case 0:
        return true;
    case 1:
        return h.freqResolution != 0;
    case 2:
        return h.freqResolution != 0 && h.timeResolutionCW != 0;
    case 3:
        return h.freqResolution <= 4;
    default:
        return false;
    }
}

} // namespace

OscError FftFileReader::CheckLayout(const TAG_FFT_HDR& h, const MapRowsFn& mapRows, FftLayout& layout)
{
    FftLayout l;
    l.spectrumBytes = h.spectrumBytes;
    l.samples = h.samples;
    if (h.spectrumBytes > FftFileWriter::SpectrumBytes) {
        // Files of an older writer stored twice the size and kept the count at offset 40.
        if (h.spectrumBytes > MaxStoredSpectrumBytes)
            return OscError::ReadFailed;
        // The largest size accepted, 524,288, becomes 262,144 bytes, which is exactly the 65,536
        // bins Read allocates.
        l.spectrumBytes = h.spectrumBytes / 2;
        l.samples = h.timeResolutionCW;
    }
    if (l.spectrumBytes % 4 != 0)
        return OscError::ReadFailed;
    if (l.samples == 0)
        l.samples = MaxSamples;
    l.rateKHz = h.rateKHz != 0 ? h.rateKHz : RateWhenUnrecorded;
    if (!ResolutionsUsable(h))
        return OscError::ReadFailed;
    if (h.mapType != 0) {
        const std::optional<std::uint32_t> rows = mapRows ? mapRows(h, l.samples, l.rateKHz) : std::nullopt;
        // The product is taken in 64 bits: 8,192 rows × 524,288 is 2^32, which would wrap to 0 in
        // 32 bits and match an empty map. Without a mapRows function every file with a map is
        // refused.
        if (!rows || std::uint64_t{*rows} * RowBytes != h.mapBytes)
            return OscError::ReadFailed;
        l.mapRows = *rows;
        l.mapBytes = h.mapBytes;
    }
    layout = l;
    return OscError::None;
}

OscError FftFileReader::ReadHeaders(BinaryFile& file, TAG_FFT_HDR& header, OscError* checkerError)
{
    TAG_FILE_HDR fileHeader{};
    const OscError check = OscFileReader::ReadFileHeader(file, fileHeader, true);
    if (check != OscError::None) {
        // A plain ReadFailed adds nothing to the result, so checkerError is left untouched for it.
        if (checkerError && check != OscError::ReadFailed)
            *checkerError = check;
        return OscError::ReadFailed;
    }
    try {
        file.readExact(&header, sizeof header);
    } catch (const FileError&) {
        return OscError::ReadFailed;
    }
    return OscError::None;
}

OscError FftFileReader::Read(const std::filesystem::path& path, const MapRowsFn& mapRows,
                             FftFileContents& contents, OscError* checkerError)
{
    BinaryFile file;
    try {
        file.open(path, BinaryFile::Mode::Read);
    } catch (const FileError&) {
        return OscError::OpenFailed;
    }
    TAG_FFT_HDR header{};
    if (const OscError e = ReadHeaders(file, header, checkerError); e != OscError::None)
        return e;
    FftLayout layout;
    if (const OscError e = CheckLayout(header, mapRows, layout); e != OscError::None)
        return e;
    try {
        // Only missing bytes are refused; a longer file passes.
        if (file.length() < kDataOffset + std::uint64_t{layout.spectrumBytes} + layout.mapBytes)
            return OscError::ArrayReadFailed;
    } catch (const FileError&) {
        return OscError::ArrayReadFailed;
    }
    FftFileContents read;
    try {
        read.spectrum.assign(FftFileWriter::Bins, 0);
        read.map.assign(std::size_t{layout.mapBytes} / 8, 0.0f);
    } catch (const std::bad_alloc&) {
        return OscError::FftMemFailed;
    }
    try {
        file.readExact(read.spectrum.data(), layout.spectrumBytes);
        std::vector<double> row(65536);
        // Each pass converts one row, as CheckLayout made mapBytes a multiple of RowBytes. Three
        // rows are 196,608 cells, read at done = 0, 65,536 and 131,072.
        for (std::size_t done = 0; done < read.map.size(); done += row.size()) {
            const std::size_t count = std::min(row.size(), read.map.size() - done);
            file.readExact(row.data(), count * sizeof(double));
            for (std::size_t j = 0; j < count; ++j) {
                read.map[done + j] = static_cast<float>(row[j]);
                // A NaN cell does not change mapMax, because std::max keeps its first argument
                // when the comparison is false.
                read.mapMax = std::max(read.mapMax, read.map[done + j]);
            }
        }
    } catch (const FileError&) {
        return OscError::ArrayReadFailed;
    }
    for (std::uint32_t k = 0; k < layout.spectrumBytes / 4; ++k)
        read.spectrumMax = std::max(read.spectrumMax, static_cast<double>(read.spectrum[k]));
    read.header = header;
    read.layout = layout;
    contents = std::move(read);
    return OscError::None;
}
