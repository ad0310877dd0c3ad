/*
 * Writes a signal, a spectrum or a time-frequency map as text, one line per sample, bin or map
 * cell. Each export passes RunExport a lambda that writes the lines, while RunExport opens and
 * closes the file and turns its FileError exceptions into result codes. Floating-point values go
 * through ToChars, whole numbers through std::to_string.
 */
#include "wave/files/TextExport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

#include "common/RoundToInt.h"
#include "wave/files/SaveFailure.h"
#include "wave/files/Utf16TextFile.h"

namespace {

std::string ToChars(double value, std::chars_format format, int precision)
{
    // std::to_chars formats as printf does in the C locale, whatever the process locale.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return std::string(buffer.data(), result.ptr);
}

// Runs one export: opens the file, lets write fill it and maps file errors to results.
template <typename Write>
OscError RunExport(const std::filesystem::path& path, SaveFailure* failure, Write write)
{
    // Held by pointer so that opening can fail in its own try block and the file still lives on
    // into the next.
    std::unique_ptr<Utf16TextFile> file;
    try {
        file = std::make_unique<Utf16TextFile>(path);
    } catch (const FileError& e) {
        if (failure)
            failure->Keep(e);
        return OscError::OpenFailed;
    }
    try {
        write(*file);
        // Closed inside the try block, so an error thrown on closing also gives WriteFailed.
        file->close();
    } catch (const FileError& e) {
        if (failure)
            failure->Keep(e);
        return OscError::WriteFailed;
    }
    return OscError::None;
}

} // namespace

std::string TextExport::FormatG(double value) { return ToChars(value, std::chars_format::general, 6); }
std::string TextExport::FormatFixed1(double value) { return ToChars(value, std::chars_format::fixed, 1); }
std::string TextExport::FormatE(double value) { return ToChars(value, std::chars_format::scientific, 6); }

double TextExport::SampleStepUs(std::uint32_t rateKHz)
{
    // Samples per microsecond: 2000 kHz gives 2 and a step of 0.5. A rate of 0 would divide by
    // zero, so 5 is used.
    const double perUs = rateKHz * 0.001;
    return 1.0 / (perUs != 0.0 ? perUs : 5.0);
}

std::uint32_t TextExport::TransformLength(std::uint32_t samples)
{
    // The limit of 31 keeps the shift below the width of the type. For 20,000 samples e ends at 14
    // and the length is 2^15 = 32,768; the result stays between 2^14 and 2^17.
    unsigned e = 0;
    while (e < 31 && (samples >> (e + 1)) != 0)
        ++e;
    // e is now ⌊log2 n⌋ (0 for n of 0 or 1).
    return 1u << std::max(14u, std::min(e + 1, 17u));
}

OscError TextExport::ExportSignal(const std::filesystem::path& path, std::uint32_t rateKHz,
                                  std::span<const std::int16_t> samples, SaveFailure* failure)
{
    return RunExport(path, failure, [&](Utf16TextFile& file) {
        const double rate = rateKHz != 0 ? rateKHz : 1000.0;
        // The sample step in seconds: 1000 kHz gives 1e-06.
        file.writeLine(FormatG(0.001 / rate));
        file.writeLine(std::to_string(samples.size()));
        for (std::int16_t s : samples)
            file.writeLine(std::to_string(s));
    });
}

OscError TextExport::ExportSpectrum(const std::filesystem::path& path, const std::string& header,
                                    std::uint32_t samples, std::uint32_t rateKHz, std::uint32_t maxSpectrumKHz,
                                    std::span<const std::int32_t> bins, SaveFailure* failure)
{
    return RunExport(path, failure, [&](Utf16TextFile& file) {
        file.writeLine(header);
        const std::uint32_t n = TransformLength(samples);
        // Bin spacing in Hz: 5000 kHz over 16,384 points gives about 305.2.
        const double step = (rateKHz != 0 ? rateKHz : 5000.0) * 1000.0 / n;
        const double top = maxSpectrumKHz * 1000.0;
        for (std::size_t k = 0; k < n && k < bins.size(); ++k) {
            const std::int32_t hz = RoundToInt(static_cast<double>(k) * step);
            // A bin exactly at the top frequency is still written.
            if (hz > top)
                break;
            file.writeLine(std::to_string(hz) + "\t\t\t " + std::to_string(bins[k]));
        }
    });
}

OscError TextExport::ExportSpectrogram(const std::filesystem::path& path, const Map& map, SaveFailure* failure)
{
    return RunExport(path, failure, [&](Utf16TextFile& file) {
        file.writeLine(map.header);
        for (std::int32_t r = 0; r < map.rows; ++r) {
            // With a step of 0.5 kHz and an offset of 1, row 0 lies at 500 Hz.
            const std::string hz = std::to_string(RoundToInt((r + map.rowOffset) * map.freqStepKHz * 1000.0));
            const std::size_t rowStart = static_cast<std::size_t>(r) * map.rowPitch;
            // Limited to the pitch, so a row never runs into the next one's cells.
            const auto columns = std::min<std::int64_t>(map.columns, static_cast<std::int64_t>(map.rowPitch));
            for (std::int64_t j = 0; j < columns; ++j) {
                const std::size_t cell = rowStart + static_cast<std::size_t>(j);
                // Cells past the end of the data are written as 0, which keeps the grid complete.
                const float value = cell < map.cells.size() ? map.cells[cell] : 0.0f;
                file.writeLine(FormatFixed1(static_cast<double>(j) * map.timeStepUs) + "\t\t" + hz + "\t\t" + FormatE(value));
            }
        }
    });
}
