/*
 * Reads the heads of a data file, fills the header dialog from them and turns the operator's
 * answer into the options for opening the file. Control passes through three gates: the file
 * header check, the measurement header, and the dialog's OK. Failing any of them returns false
 * with the caller's choice unchanged. The file is read in full before the dialog runs.
 */
#include "main/post/filter/DataFileHeaderAsk.h"

#include "common/ui/DialogRunner.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/datafiles/CFileImageView.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/FileHeadLayout.h"
#include "main/post/filter/engine/IFilterServices.h"
#include "main/post/filter/PreFilterSetup.h"
#include "main/post/filter/engine/DataFileSource.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

bool AskDataFileHeader(const std::filesystem::path& file, IFilterServices& services, const CFileHeaderChecker& checker,
                       const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent,
                       ViewOpenChoice& choice)
{
    const std::string path = plat::toUtf8(file.u16string());
    CFileHeaderDlg header(strings, prompt, parent);
    PreFilterSetup::OfferView(header, strings, prompt);
    try {
        BinaryFile input(file, BinaryFile::Mode::Read);
        TAG_FILE_HDR fileHeader{};
        // The order matters: both head readers work on the same open input, and a result of 0 from
        // either refuses the file before any dialog appears.
        if (CFileHeadReader::ReadAndCheckHeader(input, fileHeader, 1, nullptr, checker) == 0)
            return false;
        TAG_MEAS_HEADER measHeader{};
        if (CFileHeadReader::ReadMeasHeader(input, measHeader) == 0)
            return false;
        header.SetHeader(measHeader);
        header.m_nFileSize = input.length();
        CFileImageView image;
        // The module text is optional: a result other than Ok leaves it unset and the file can
        // still be opened.
        if (image.Read(input, file_head::DATA_IMAGE_OFFSET) == CFileImageView::Result::Ok)
            header.m_strHardInfo = image.BuildInfoText();
    } catch (const FileError& error) {
        // A FileError from any read above ends here, so it never reaches the caller as an
        // exception.
        services.ShowFileError(path, error);
        return false;
    }
    header.m_strPath = path;
    // The view binds the waveform file it finds by the same rule: the box offers what opens.
    header.findOscFile = [](const std::string& dataPath, const std::string&, const std::string& oscName) {
        return plat::toUtf8(
            DataFileSource::FindWaveFile(std::filesystem::path(plat::toUtf16(dataPath)), oscName).u16string());
    };
    header.m_bViewOnly = 1;
    header.m_bShowOnline = choice.showOnline;
    header.m_bResultOnly = choice.resultOnly;
    header.m_bReadSettings = choice.readSettings ? 1 : 0;
    header.m_bOpenOscFile = choice.openWaves ? 1 : 0;
    if (DialogRunner::run(header) != plat::IDOK)
        return false;
    // Only the two opening options are copied back; showOnline and resultOnly went into the dialog
    // for display.
    choice.readSettings = header.m_bReadSettings != 0;
    choice.openWaves = header.m_bOpenOscFile != 0;
    return true;
}
