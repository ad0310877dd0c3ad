/*
 * Combines spectrum files into one whose spectrum and map are means weighted by the sources'
 * averagedFrames. Average goes over the sources twice: first it checks their descriptors and
 * lengths against the first source, then AddSource opens each again and adds its weighted values
 * to the Accumulators. Only after the last source does AveragedSpectrum divide by the total count
 * and WriteResult store the outcome. The map is read and written in pieces of at most 65,536
 * cells, so only its accumulator is held whole.
 */
#include "wave/files/SpectraAverager.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/RoundToInt.h"
#include "common/TagFileHdr.h"
#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"
#include "wave/files/SaveFailure.h"
#include "wave/files/FftFileWriter.h"
#include "wave/files/PercentShown.h"

namespace {

// What one pass over the sources gathers.
struct Accumulators {
    // Per bin, the sum of value times frame count; divided by totalCount at the end.
    std::vector<std::int64_t> spectrum;
    // The same sums for the map cells; empty when the sources have no map.
    std::vector<double> map;
    // The bins of the source read last, which also supply bin 0 of the result.
    std::vector<std::int32_t> lastSpectrum;
    TAG_FFT_HDR lastHeader{};
    std::uint64_t totalCount = 0;
    // Stays true only while each source added has a window, so one source without it clears the
    // flag for the result.
    bool hann = true;
};

constexpr std::uint64_t kDataOffset = sizeof(TAG_FILE_HDR) + sizeof(TAG_FFT_HDR);
// One map row: 65,536 doubles take 524,288 bytes.
constexpr std::size_t kMapRowCells = 65536;

// Opens a source and reads and checks its descriptor: against the reference (the first
// source's, taken here when reference is null), against itself, and against the file's
// length, which must hold the spectrum and map it names.
OscError OpenSource(BinaryFile& file, const std::filesystem::path& path, TAG_FFT_HDR& h,
                    const TAG_FFT_HDR* reference, const FftFileReader::MapRowsFn& mapRows, FftLayout& layout)
{
    try {
        file.open(path, BinaryFile::Mode::Read);
    } catch (const FileError&) {
        return OscError::OpenFailed;
    }
    if (const OscError e = FftFileReader::ReadHeaders(file, h); e != OscError::None)
        return e;
    // Compared before the layout is checked, so a source unlike the first gives SpectraDiffer even
    // if its layout is bad too.
    if (reference && !SpectraAverager::SameParameters(h, *reference))
        return OscError::SpectraDiffer;
    if (const OscError e = FftFileReader::CheckLayout(h, mapRows, layout); e != OscError::None)
        return e;
    try {
        // A longer file passes. The sum is taken in 64 bits, so large sizes in a descriptor cannot
        // wrap it to a small one.
        if (file.length() < kDataOffset + std::uint64_t{layout.spectrumBytes} + layout.mapBytes)
            return OscError::ReadFailed;
    } catch (const FileError&) {
        return OscError::ReadFailed;
    }
    return OscError::None;
}

// Repeats the checks on the reopened file, so a change since the first pass is noticed. After a
// read error acc may already hold part of this source's map, so the caller must drop it, as
// Average does.
OscError AddSource(const std::filesystem::path& path, const TAG_FFT_HDR& reference,
                   const FftFileReader::MapRowsFn& mapRows, Accumulators& acc, std::vector<double>& row)
{
    BinaryFile file;
    TAG_FFT_HDR h{};
    FftLayout layout;
    if (const OscError e = OpenSource(file, path, h, &reference, mapRows, layout); e != OscError::None)
        return e;
    // The total must stay within 32 bits; checked before adding, so that the weighted sums
    // (at most 2^31 x 2^32 in size) never leave 64 bits.
    if (acc.totalCount + h.averagedFrames > UINT32_MAX)
        return OscError::ReadFailed;
    std::fill(acc.lastSpectrum.begin(), acc.lastSpectrum.end(), 0);
    // Signed and 64 bits wide, so that negative bins keep their sign in the product: -3 over 2
    // frames adds -6.
    const std::int64_t w = h.averagedFrames;
    try {
        file.readExact(acc.lastSpectrum.data(), layout.spectrumBytes);
        // The last piece may be shorter than row. Without a map both vectors are empty and the
        // loop body is never entered, so the step of 0 does no harm.
        for (std::size_t done = 0; done < acc.map.size(); done += row.size()) {
            const std::size_t count = std::min(row.size(), acc.map.size() - done);
            file.readExact(row.data(), count * sizeof(double));
            for (std::size_t j = 0; j < count; ++j)
                acc.map[done + j] += static_cast<double>(w) * row[j];
        }
    } catch (const FileError&) {
        return OscError::ReadFailed;
    }
    for (std::size_t k = 0; k < acc.spectrum.size(); ++k)
        acc.spectrum[k] += std::int64_t{acc.lastSpectrum[k]} * w;
    // Raised only once the whole source has been read, so the count matches the sums.
    acc.totalCount += h.averagedFrames;
    acc.hann = acc.hann && h.window != 0;
    acc.lastHeader = h;
    return OscError::None;
}

std::vector<std::int32_t> AveragedSpectrum(const Accumulators& acc, bool logScale)
{
    // The loop below starts at 1, so bin 0 keeps the last source's value and has no part in the
    // maximum. The others become weighted means: 10 over 1 frame and 40 over 2 give 90 / 3 = 30.
    std::vector<std::int32_t> out = acc.lastSpectrum;
    const double inverse = 1.0 / static_cast<double>(acc.totalCount);
    // On a logarithmic scale the largest mean becomes 1000: with a maximum of 400, a bin of 100
    // becomes 250.
    std::int32_t max = 0;
    for (std::size_t k = 1; k < out.size(); ++k) {
        out[k] = RoundToInt(static_cast<double>(acc.spectrum[k]) * inverse);
        max = std::max(max, out[k]);
    }
    // With every bin at or below 0 there is no scale to normalise to: the values stay.
    if (logScale && max > 0)
        for (std::int32_t& v : out)
            v = RoundToInt(static_cast<double>(v) / max * 1000.0);
    return out;
}

OscError WriteResult(const std::filesystem::path& result, const Accumulators& acc,
                     std::span<const std::int32_t> spectrum, const FftLayout& layout, SaveFailure* failure)
{
    // Written beside a file of the name, which it replaces once whole.
    ReplacingFile file;
    // Opening has its own try block so that its failure is told apart from a failed write.
    try {
        file.open(result);
    } catch (const FileError& e) {
        if (failure)
            failure->Keep(e);
        return OscError::OpenFailed;
    }
    // Starts from the last source's descriptor, whose compared fields equal those of the other
    // sources; the fields that may differ are set below.
    TAG_FFT_HDR h = acc.lastHeader;
    h.spectrumBytes = FftFileWriter::SpectrumBytes;
    h.samples = layout.samples;
    // The cast loses nothing, as AddSource keeps the total within 32 bits.
    h.averagedFrames = static_cast<std::uint32_t>(acc.totalCount);
    h.window = acc.hann ? 1 : 0;
    h.intervalOnly = 0;
    std::fill(std::begin(h.reserved), std::end(h.reserved), 0u);
    try {
        const TAG_FILE_HDR fileHeader = MakeFileHeader(FILE_TYPE_FFT, FftFileWriter::Version, 0);
        file.write(&fileHeader, sizeof fileHeader);
        file.write(&h, sizeof h);
        file.write(spectrum.data(), FftFileWriter::SpectrumBytes);
        // Average has already refused a total of 0, so the division is defined.
        const double inverse = 1.0 / static_cast<double>(acc.totalCount);
        std::vector<double> row(65536);
        for (std::size_t done = 0; done < acc.map.size(); done += row.size()) {
            const std::size_t count = std::min(row.size(), acc.map.size() - done);
            for (std::size_t j = 0; j < count; ++j)
                row[j] = acc.map[done + j] * inverse;
            file.write(row.data(), count * sizeof(double));
        }
        // Comes after the last write: an error before it skips the commit and is returned as
        // WriteFailed.
        file.commit();
    } catch (const FileError& e) {
        if (failure)
            failure->Keep(e);
        return OscError::WriteFailed;
    }
    return OscError::None;
}

} // namespace

bool SpectraAverager::SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a, b, ec);
    // An error counts as not the same, so a result that does not exist yet is accepted.
    return !ec && same;
}

bool SpectraAverager::SameParameters(const TAG_FFT_HDR& a, const TAG_FFT_HDR& b)
{
    // averagedFrames, window, intervalOnly and reserved are not compared: sources may differ in
    // them, and WriteResult sets them anew.
    return a.spectrumBytes == b.spectrumBytes && a.linear == b.linear && a.formatKey == b.formatKey &&
           a.rateKHz == b.rateKHz && a.mapBytes == b.mapBytes && a.maxSpectrumKHz == b.maxSpectrumKHz &&
           a.freqResolution == b.freqResolution && a.timeResolutionCW == b.timeResolutionCW &&
           a.samples == b.samples && a.mapType == b.mapType;
}

OscError SpectraAverager::Average(std::span<const std::filesystem::path> sources, const std::filesystem::path& result,
                                  const FftFileReader::MapRowsFn& mapRows, IProgress* progress,
                                  std::filesystem::path* failedFile, SaveFailure* failure)
{
    if (sources.size() < 2)
        return OscError::Stopped;
    auto fail = [&](OscError e, const std::filesystem::path& file) {
        if (failedFile)
            *failedFile = file;
        return e;
    };
    for (const std::filesystem::path& source : sources)
        if (SameFile(source, result))
            return fail(OscError::ResultIsSource, result);

    // Every source is checked before anything is allocated: the first names the sizes, and
    // a damaged descriptor must not have the averager ask for gigabytes no file holds.
    TAG_FFT_HDR reference{};
    FftLayout layout;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        BinaryFile file;
        TAG_FFT_HDR h{};
        // The first source has no reference and becomes it below. The later ones must agree with
        // it on the sizes, so the layout left by the last call serves them all.
        if (const OscError e = OpenSource(file, sources[i], h, i == 0 ? nullptr : &reference, mapRows, layout);
            e != OscError::None)
            return fail(e, sources[i]);
        if (i == 0)
            reference = h;
    }

    Accumulators acc;
    std::vector<double> row;
    try {
        acc.spectrum.assign(FftFileWriter::Bins, 0);
        acc.lastSpectrum.assign(FftFileWriter::Bins, 0);
        // Cells are 8-byte doubles: mapBytes of 1,048,576 gives 131,072 cells, handled in two
        // pieces.
        acc.map.assign(std::size_t{layout.mapBytes} / 8, 0.0);
        row.assign(std::min(acc.map.size(), kMapRowCells), 0.0);
    } catch (const std::bad_alloc&) {
        return fail(OscError::AverageMemFailed, result);
    }

    PercentShown shown(progress);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // Shown before the source is read, so two sources show 0 and 50.
        shown.show(i, sources.size());
        if (progress)
            progress->setText(sources[i].string());
        if (const OscError e = AddSource(sources[i], reference, mapRows, acc, row); e != OscError::None)
            return fail(e, sources[i]);
    }
    // Files saved from averages stopped before their first frame count none: read whole,
    // they still give nothing to divide by.
    if (acc.totalCount == 0)
        return fail(OscError::NothingToAverage, sources.back());

    // Only a logarithmic spectrum, where linear is 0, is rescaled.
    const std::vector<std::int32_t> spectrum = AveragedSpectrum(acc, reference.linear == 0);
    if (const OscError e = WriteResult(result, acc, spectrum, layout, failure); e != OscError::None)
        return fail(e, result);
    return OscError::None;
}
