/*
 * Builds a file header from a zeroed struct, so controllerVersion, flags and the reserved bytes
 * stay 0.
 */
#include "common/TagFileHdr.h"

TAG_FILE_HDR MakeFileHeader(std::uint32_t fileType, std::uint32_t version,
                            std::uint32_t subVersion)
{
    TAG_FILE_HDR header{};
    header.signature = FILE_SIGNATURE;
    header.version = version;
    header.subVersion = subVersion;
    header.fileType = fileType;
    return header;
}
