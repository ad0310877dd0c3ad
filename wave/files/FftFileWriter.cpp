/*
 * Builds a spectrum file's descriptor from a slot's state and writes the file in the order header,
 * descriptor, bins, map. Everything goes through a ReplacingFile, and the commit comes last, after
 * all the data. The descriptor passed to Write decides whether a map follows and how many cells it
 * has.
 */
#include "wave/files/FftFileWriter.h"

#include <algorithm>
#include <vector>

#include "common/TagFileHdr.h"
#include "platform/ReplacingFile.h"
#include "wave/files/SaveFailure.h"

TAG_FFT_HDR FftFileWriter::MakeHeader(const TAG_FFT_HDR& slotRecord, const FftSlotState& slot)
{
    // Starting from the record keeps the fields that are not assigned below.
    TAG_FFT_HDR h = slotRecord;
    h.spectrumBytes = SpectrumBytes;
    h.linear = slot.logSpectrum ? 0 : 1;
    h.window = slot.window;
    h.intervalOnly = slot.wholeFrame ? 0 : 1;
    h.formatKey = slot.formatKey;
    h.rateKHz = slot.rateKHz;
    h.maxSpectrumKHz = slot.maxSpectrumKHz;
    h.samples = slot.samples;
    h.mapType = slot.mapType;
    // Cleared first so that sizes and resolutions from the record's earlier map do not survive.
    // The map type then decides which setting goes into the shared freqResolution field.
    h.mapBytes = 0;
    h.freqResolution = 0;
    h.timeResolutionCW = 0;
    switch (slot.mapType) {
    case 1:
        h.freqResolution = slot.freqResolution;
        break;
    case 2:
        h.freqResolution = slot.freqResolutionCW;
        h.timeResolutionCW = slot.timeResolutionCW;
        break;
    case 3:
        h.freqResolution = slot.freqResolutionW;
        break;
    default:
        break;
    }
    if (slot.mapType != 0)
        h.mapBytes = slot.mapRows * RowBytes;
    return h;
}

OscError FftFileWriter::Write(const std::filesystem::path& path, const TAG_FFT_HDR& header,
                              std::span<const std::int32_t> spectrum, std::span<const float> map,
                              std::size_t mapColumns, SaveFailure* failure)
{
    // Written beside a file of the name, which it replaces once whole.
    ReplacingFile file;
    try {
        file.open(path);
    } catch (const FileError& e) {
        if (failure)
            failure->Keep(e);
        return OscError::OpenFailed;
    }
    try {
        const TAG_FILE_HDR fileHeader = MakeFileHeader(FILE_TYPE_FFT, Version, 0);
        file.write(&fileHeader, sizeof fileHeader);
        file.write(&header, sizeof header);
        // The bins take 262,144 bytes whatever the span's length: a short spectrum is padded with
        // zeros, a long one cut. The header must carry that same size, as MakeHeader sets it.
        std::vector<std::int32_t> bins(Bins, 0);
        std::copy_n(spectrum.begin(), std::min<std::size_t>(spectrum.size(), Bins), bins.begin());
        file.write(bins.data(), SpectrumBytes);
        if (header.mapType != 0) {
            // The map is stored as doubles; a row at a time keeps the extra memory small.
            const std::size_t cells = header.mapBytes / 8;
            std::vector<double> row(65536);
            for (std::size_t done = 0; done < cells; done += row.size()) {
                const std::size_t count = std::min(row.size(), cells - done);
                // Source rows are mapColumns apart, stored rows 65,536. With 1,000 columns, done =
                // 131,072 is row 2 and starts at map[2000].
                const std::size_t first = done / row.size() * mapColumns;
                // The second bound also stores zeros where map holds fewer cells than the header
                // promises.
                for (std::size_t j = 0; j < count; ++j)
                    row[j] = j < mapColumns && first + j < map.size() ? map[first + j] : 0.0;
                file.write(row.data(), count * sizeof(double));
            }
        }
        file.commit();
    } catch (const FileError& e) {
        if (failure)
            failure->Keep(e);
        return OscError::WriteFailed;
    }
    return OscError::None;
}
