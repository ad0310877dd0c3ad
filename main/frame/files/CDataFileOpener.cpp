/*
 * Takes a data file from its path to the host's record reading. The head is read first; a new
 * opening then passes through the host's dialog, and only its confirmation closes the measurement
 * files and hands over header, options and configuration. A continued reading skips that part and
 * works with the stored position and request, so it needs an earlier opening that reached them.
 */
#include "main/frame/files/CDataFileOpener.h"

#include "main/datafiles/CFileImageView.h"
#include "main/frame/files/DataFileOpening.h"
#include "main/datafiles/CFileHeadReader.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"

CDataFileOpener::CDataFileOpener(IDataFileHost& host) : host_(host)
{
}

int CDataFileOpener::LoadDataFile(const std::string& path, int continueReading, int fromOscFile)
{
    // A position of 0 means that no opening has got past its configuration yet, so there is
    // nothing to continue.
    if (host_.Busy() || (continueReading && dataPos_ == 0))
        return 0;
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        CFileHeadReader::DataFileHead head;
        std::int32_t recordGain = 0;
        const CFileHeadReader::Result read = CFileHeadReader::ReadDataFileHead(file, host_.Checker(), head, &recordGain);
        // Whole heads without their whole configuration: the file ends early, and says so.
        if (read == CFileHeadReader::Result::ImageCut)
            throw FileError(FileError::endOfFile, 0, path);
        if (read != CFileHeadReader::Result::Ok)
            return 0;  // a refused head has shown its message; one cut short shows none
        host_.SetRecordGain(recordGain);
        host_.SetHardVersion(head.fileHeader.controllerVersion);

        if (!continueReading) {
            DataOpenRequest request;
            request.header = head.measHeader;
            DataFileOpening::EnsureLimitKind(request.header);
            request.path = path;
            request.fileSize = file.length();
            request.noFileOptions = fromOscFile;
            request.options = options;
            // The build information comes from the file's own image, read aside.
            CFileImageView image;
            // An image that cannot be read only leaves the build information out of the request;
            // the opening goes on.
            if (image.Read(file, head.image.offset) == CFileImageView::Result::Ok)
                request.hardInfo = image.BuildInfoText();
            if (!host_.RunHeaderDialog(request))
                return 0;

            host_.CloseMeasurementFiles();
            dataFileName_ = path;
            DataFileOpening::ApplyDialog(request.header, request.options.averageSeconds, request.options.scaleHours,
                                         request.options.scaleMinutes);
            options = request.options;
            host_.TakeHeader(request.header, DataFileOpening::HasRealTimeRange(request.header));
            host_.ApplyOptions(options);
            // OpenConfig gets the file placed at the start of its configuration image.
            file.seek(head.image.offset);
            if (!host_.OpenConfig(file, options.readSettings))
                return 0;
            // Kept for a later call with continueReading, which skips this block.
            dataPos_ = head.firstRecord;
            lastRequest_ = request;
        }
        file.seek(dataPos_);
        host_.SetLoading(true);
        host_.LoadData(file, lastRequest_.header.locContentFlags, continueReading);
        host_.SetLoading(false);
        if (!host_.ReadPaused())
            host_.AfterReading(path, lastRequest_, fromOscFile != 0);
        return 1;
    } catch (const FileError& error) {
        // The error may come out of LoadData with loading switched on, so it is switched off here
        // too.
        host_.SetLoading(false);
        host_.ShowFileError(path, error);
        return 0;
    }
}
