#include "main/datafiles/RecordedHits.h"

#include "kernel/data/CDataFileLoader.h"
#include "kernel/data/DataRecords.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/FileHeadLayout.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"

std::optional<std::uint64_t> RecordedHits::Count(const std::filesystem::path& dataFile)
{
    try {
        BinaryFile file(dataFile, BinaryFile::Mode::Read);
        // The records begin behind the configuration image; locating it shows nothing, as the
        // head was read and checked by whoever asks.
        CFileHeadReader::ImageSpan image;
        if (CFileHeadReader::LocateImage(file, file_head::DATA_IMAGE_OFFSET, image) != CFileHeadReader::Result::Ok)
            return std::nullopt;
        CDataFileLoader loader(file);
        if (!loader.Allocate())
            return std::nullopt;
        loader.Start(image.end());
        std::uint64_t hits = 0;
        CDataFileLoader::Record record;
        while (loader.Next(&record))
            if (record.kind == KIND_EV_DATA || record.kind == KIND_EV_DATA_OLD)
                ++hits;
        if (loader.Ended() == CDataFileLoader::End::ReadError)
            return std::nullopt;
        return hits;
    } catch (const FileError&) {
        return std::nullopt;
    }
}
