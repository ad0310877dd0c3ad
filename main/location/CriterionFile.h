#pragma once

#include "main/location/TagLocArea.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// The location criterion file (.crg): the common file header, an area count and the areas
// as they are held in memory. A file is checked whole before the caller's list is touched,
// so a bad file never leaves a half-filled list.
class CriterionFile {
public:
    enum class Result {
        Ok,
        BadSignature, // wrong signature or file type: string 10000
        BadVersion,   // version not 1 or 2, or a sub-version: string 10016
        Truncated,    // shorter than its header or its area count says
        FileError,    // cannot be opened, read or written
    };

    // The string-table message a result is shown with (0 when none).
    static int MessageId(Result result);

    static Result CheckHeader(const std::uint8_t* bytes, std::size_t size);
    static Result Parse(const std::vector<std::uint8_t>& bytes, std::vector<TAG_LOC_AREA>* areas);
    static std::vector<std::uint8_t> Build(const std::vector<TAG_LOC_AREA>& areas,
                                           std::uint32_t controllerVersion);

    static Result Load(const std::filesystem::path& path, std::vector<TAG_LOC_AREA>* areas);
    static Result Save(const std::filesystem::path& path, const std::vector<TAG_LOC_AREA>& areas,
                       std::uint32_t controllerVersion);

    static constexpr std::uint32_t kVersion = 2;
    static constexpr std::size_t kBodyOffset = 100;
};
