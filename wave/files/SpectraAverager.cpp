#include "wave/files/SpectraAverager.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/RoundToInt.h"
#include "common/TagFileHdr.h"
#include "platform/BinaryFile.h"
#include "wave/files/FftFileWriter.h"
#include "wave/files/PercentShown.h"

namespace {

// What one pass over the sources gathers.
struct Accumulators {
    std::vector<std::int64_t> spectrum;
    std::vector<double> map;
    std::vector<std::int32_t> lastSpectrum;
    TAG_FFT_HDR lastHeader{};
    std::uint64_t totalCount = 0;
    bool hann = true;
};

OscError AddSource(const std::filesystem::path& path, const TAG_FFT_HDR& reference,
                   const FftFileReader::MapRowsFn& mapRows, Accumulators& acc, std::vector<double>& mapRead)
{
    BinaryFile file;
    try {
        file.open(path, BinaryFile::Mode::Read);
    } catch (const FileError&) {
        return OscError::OpenFailed;
    }
    TAG_FFT_HDR h{};
    if (const OscError e = FftFileReader::ReadHeaders(file, h); e != OscError::None)
        return e;
    if (!SpectraAverager::SameParameters(h, reference))
        return OscError::SpectraDiffer;
    FftLayout layout;
    if (const OscError e = FftFileReader::CheckLayout(h, mapRows, layout); e != OscError::None)
        return e;
    std::fill(acc.lastSpectrum.begin(), acc.lastSpectrum.end(), 0);
    try {
        file.readExact(acc.lastSpectrum.data(), layout.spectrumBytes);
        if (!acc.map.empty())
            file.readExact(mapRead.data(), mapRead.size() * sizeof(double));
    } catch (const FileError&) {
        return OscError::ReadFailed;
    }
    const std::int64_t w = h.averagedFrames;
    for (std::size_t k = 0; k < acc.spectrum.size(); ++k)
        acc.spectrum[k] += std::int64_t{acc.lastSpectrum[k]} * w;
    for (std::size_t j = 0; j < acc.map.size(); ++j)
        acc.map[j] += static_cast<double>(w) * mapRead[j];
    acc.totalCount += h.averagedFrames;
    acc.hann = acc.hann && h.window != 0;
    acc.lastHeader = h;
    return OscError::None;
}

std::vector<std::int32_t> AveragedSpectrum(const Accumulators& acc, bool logScale)
{
    std::vector<std::int32_t> out = acc.lastSpectrum;
    const double inverse = 1.0 / static_cast<double>(acc.totalCount);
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
                     std::span<const std::int32_t> spectrum, const FftLayout& layout)
{
    BinaryFile file;
    try {
        file.open(result, BinaryFile::Mode::Create);
    } catch (const FileError&) {
        return OscError::OpenFailed;
    }
    TAG_FFT_HDR h = acc.lastHeader;
    h.spectrumBytes = FftFileWriter::SpectrumBytes;
    h.samples = layout.samples;
    h.averagedFrames = static_cast<std::uint32_t>(acc.totalCount);
    h.window = acc.hann ? 1 : 0;
    h.intervalOnly = 0;
    std::fill(std::begin(h.reserved), std::end(h.reserved), 0u);
    try {
        const TAG_FILE_HDR fileHeader = MakeFileHeader(FILE_TYPE_FFT, FftFileWriter::Version, 0);
        file.write(&fileHeader, sizeof fileHeader);
        file.write(&h, sizeof h);
        file.write(spectrum.data(), FftFileWriter::SpectrumBytes);
        const double inverse = 1.0 / static_cast<double>(acc.totalCount);
        std::vector<double> row(65536);
        for (std::size_t done = 0; done < acc.map.size(); done += row.size()) {
            const std::size_t count = std::min(row.size(), acc.map.size() - done);
            for (std::size_t j = 0; j < count; ++j)
                row[j] = acc.map[done + j] * inverse;
            file.write(row.data(), count * sizeof(double));
        }
        file.close();
    } catch (const FileError&) {
        return OscError::WriteFailed;
    }
    return OscError::None;
}

} // namespace

bool SpectraAverager::SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a, b, ec);
    return !ec && same;
}

bool SpectraAverager::SameParameters(const TAG_FFT_HDR& a, const TAG_FFT_HDR& b)
{
    return a.spectrumBytes == b.spectrumBytes && a.linear == b.linear && a.formatKey == b.formatKey &&
           a.rateKHz == b.rateKHz && a.mapBytes == b.mapBytes && a.maxSpectrumKHz == b.maxSpectrumKHz &&
           a.freqResolution == b.freqResolution && a.timeResolutionCW == b.timeResolutionCW &&
           a.samples == b.samples && a.mapType == b.mapType;
}

OscError SpectraAverager::Average(std::span<const std::filesystem::path> sources, const std::filesystem::path& result,
                                  const FftFileReader::MapRowsFn& mapRows, IProgress* progress,
                                  std::filesystem::path* failedFile)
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

    TAG_FFT_HDR reference{};
    FftLayout layout;
    {
        BinaryFile first;
        try {
            first.open(sources.front(), BinaryFile::Mode::Read);
        } catch (const FileError&) {
            return fail(OscError::OpenFailed, sources.front());
        }
        if (FftFileReader::ReadHeaders(first, reference) != OscError::None ||
            FftFileReader::CheckLayout(reference, mapRows, layout) != OscError::None)
            return fail(OscError::ReadFailed, sources.front());
    }

    Accumulators acc;
    std::vector<double> mapRead;
    try {
        acc.spectrum.assign(FftFileWriter::Bins, 0);
        acc.lastSpectrum.assign(FftFileWriter::Bins, 0);
        acc.map.assign(std::size_t{layout.mapBytes} / 8, 0.0);
        mapRead.assign(acc.map.size(), 0.0);
    } catch (const std::bad_alloc&) {
        return fail(OscError::AverageMemFailed, result);
    }

    PercentShown shown(progress);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        shown.show(i, sources.size());
        if (progress)
            progress->setText(sources[i].string());
        if (const OscError e = AddSource(sources[i], reference, mapRows, acc, mapRead); e != OscError::None)
            return fail(e, sources[i]);
    }
    if (acc.totalCount == 0 || acc.totalCount > UINT32_MAX)
        return fail(OscError::ReadFailed, sources.back());

    const std::vector<std::int32_t> spectrum = AveragedSpectrum(acc, reference.linear == 0);
    if (const OscError e = WriteResult(result, acc, spectrum, layout); e != OscError::None)
        return fail(e, result);
    return OscError::None;
}
