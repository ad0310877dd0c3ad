#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "wave/files/FftFileReader.h"
#include "wave/files/IProgress.h"
#include "wave/files/OscError.h"

class SaveFailure;

// Averages spectrum files into a new one, each weighted by the number of frames it already
// averages. Sums and products are 64-bit and the counts keep all 32 bits, so neither loud
// spectra nor many frames overflow.
class SpectraAverager {
public:
    // Whether two paths name the same file (by device and inode, so links and "./" forms are
    // seen through); false when either does not exist.
    static bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

    // Stopped (no message) with fewer than two sources; ResultIsSource when the result is one
    // of them; OpenFailed, ReadFailed (a damaged source, one shorter than the spectrum and map
    // its descriptor names, or a total count above 32 bits), NothingToAverage (the sources
    // count no frame between them), SpectraDiffer, AverageMemFailed or WriteFailed otherwise.
    // failedFile, when given, names the file the error concerns; failure, when given, keeps
    // the error that ended the writing of the result. Every source's descriptor and length
    // are checked before the map's accumulator is allocated; nothing is written unless every
    // source was read.
    static OscError Average(std::span<const std::filesystem::path> sources, const std::filesystem::path& result,
                            const FftFileReader::MapRowsFn& mapRows, IProgress* progress = nullptr,
                            std::filesystem::path* failedFile = nullptr, SaveFailure* failure = nullptr);

    // The descriptor fields that must agree between the sources.
    static bool SameParameters(const TAG_FFT_HDR& a, const TAG_FFT_HDR& b);
};
