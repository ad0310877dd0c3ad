/*
 * Shows the header dialogs for data files and waveform files. Each command picks a path, gathers
 * the header and build information, fills a dialog and runs it. The data-file view works on the
 * frame's own measurement header, which reading a file replaces and closing the dialog writes
 * back; the waveform view uses a local header and may move the opener to another wave. A FileError
 * raised while a file is read goes to the kernel's message and ends the command before a dialog is
 * made.
 */
#include "main/frame/app/FrameHeaderViews.h"

#include "common/CfgText.h"
#include "common/ui/DialogRunner.h"
#include "kernel/config/CfgRecords.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/services/FolderMemory.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameDataFiles.h"
#include "main/frame/app/FrameMeasurement.h"
#include "main/frame/app/FrameOscFiles.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/datafiles/CFileImageView.h"
#include "main/frame/files/COscHeaderDlg.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/post/filter/PreFilterSetup.h"
#include "platform/BinaryFile.h"
#include "platform/Format.h"
#include "platform/FileError.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <filesystem>

namespace {

// The build information of a file's own image; empty when the image holds none.
std::string ImageBuildInfo(BinaryFile& file, std::uint64_t imageOffset)
{
    CFileImageView image;
    // An unreadable image gives an empty text and the header is still shown. Both callers hold
    // this call inside their try blocks, so a FileError from the reading is reported there.
    if (image.Read(file, imageOffset) != CFileImageView::Result::Ok)
        return {};
    return image.BuildInfoText();
}

} // namespace

FrameHeaderViews::FrameHeaderViews(CMainApp& app, CMainFrame& frame, FrameMeasurement& measurement,
                                   FrameDataFiles& dataFiles, FrameOscFiles& oscFiles)
    : m_app(app), m_frame(frame), m_kernel(app.Kernel()), m_measurement(measurement), m_dataFiles(dataFiles),
      m_oscFiles(oscFiles), m_checker(app.Messages(), &app.Kernel().m_nOscFileVersion)
{
}

void FrameHeaderViews::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::ShowHeader, [this] { OnShowHeader(); });
    handlers.Set(main_cmd::ShowOscHeader, [this] { OnShowOscHeader(); });
}

std::string FrameHeaderViews::RunningBuildInfo() const
{
    std::uint32_t length = 0;
    const std::uint8_t* block = m_kernel.GetBlockPtr_T(CFG_BLOCK_MODULE_INFO, &length);
    // A missing or empty block gives an empty text, as ImageBuildInfo does for a file whose image
    // cannot be read.
    if (block == nullptr || length == 0)
        return {};
    return plat::toUtf8(ReadCfgText(block, static_cast<int>(length)));
}

bool FrameHeaderViews::ReadDataFile(const std::string& path, std::uint64_t& size, std::string& hardInfo)
{
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        CFileHeadReader::DataFileHead head;
        if (CFileHeadReader::ReadDataFileHead(file, m_checker, head, nullptr) != CFileHeadReader::Result::Ok)
            return false;
        // Reached only once the head is accepted, so a refused file leaves the kernel's hardware
        // version and the frame's header as they were.
        m_kernel.tolmar_set_hard_version(head.fileHeader.controllerVersion);
        m_frame.MeasHeader() = head.measHeader;
        size = file.length();
        hardInfo = ImageBuildInfo(file, head.image.offset);
        return true;
    } catch (const FileError& error) {
        m_kernel.ShowFileError(path, error);
        return false;
    }
}

// With headerAvailable set, the path comes from the measurement header, otherwise from the data
// file loaded last. The file is then read again, except while that measurement is still running.
void FrameHeaderViews::OnShowHeader()
{
    // Held by reference: ReadDataFile writes into the same object, so the dialog below gets the
    // header just read. The path is a separate string and survives that replacement.
    TAG_MEAS_HEADER& header = m_frame.MeasHeader();
    const bool lastMeasurement = m_measurement.Control().headerAvailable;
    const std::string path = lastMeasurement
                                 ? plat::toUtf8(ReadCfgText(header.dataFileName, sizeof header.dataFileName))
                                 : m_dataFiles.DataFileName();
    // A hot key may ask with nothing recorded or loaded.
    if (path.empty())
        return;
    // A running system alone is not enough: without a measurement header, the file shown is a
    // loaded one and can be read normally.
    const bool recording = lastMeasurement && m_kernel.GetSystemState() != 0;
    std::uint64_t size = 0;
    std::string hardInfo;
    if (recording) {
        // The file is being written: the frame's header and the build information stored at
        // the start stand for it.
        std::error_code ignored;
        // The overload with an error code does not throw; on failure its return value is no size,
        // so 0 is shown instead.
        const auto length = std::filesystem::file_size(std::filesystem::path(plat::toUtf16(path)), ignored);
        size = ignored ? 0 : length;
        hardInfo = RunningBuildInfo();
    } else if (!ReadDataFile(path, size, hardInfo)) {
        return;
    }

    CFileHeaderDlg dialog(sorvikStrings(), &m_app.Prompt(), &m_frame);
    dialog.findOscFile = m_app.Folders().FinderOf(true);
    dialog.SetHeader(header);
    dialog.m_nScroll = m_dataFiles.ScrollMode();
    dialog.m_bViewOnly = 1;
    dialog.m_bRecording = recording ? 1 : 0;
    dialog.m_bNoFileOptions = 1;
    dialog.m_strPath = path;
    dialog.m_nFileSize = size;
    dialog.m_strHardInfo = hardInfo;
    dialog.showFileError = [this](const std::string& file, const FileError& error) {
        m_kernel.ShowFileError(file, error);
    };
    PreFilterSetup::OfferView(dialog, sorvikStrings(), &m_app.Prompt());
    // The result is not examined, since the header is copied back however the dialog was closed.
    DialogRunner::run(dialog);
    // The copy differs from the header only after a save.
    dialog.GetHeader(header);
}

// Takes its waves and channel names from the opener's state and reads the file only for the header
// and build information. The frame's measurement header is left alone.
void FrameHeaderViews::OnShowOscHeader()
{
    COscFileOpener& opener = m_oscFiles.Opener();
    const std::string& path = opener.Path();
    if (path.empty())
        return;
    TAG_MEAS_HEADER header{};
    std::string hardInfo;
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        CFileHeadReader::OscFileHead head;
        if (CFileHeadReader::ReadOscFileHead(file, m_checker, head) != CFileHeadReader::Result::Ok)
            return;
        header = head.measHeader;
        hardInfo = ImageBuildInfo(file, head.image.offset);
    } catch (const FileError& error) {
        m_kernel.ShowFileError(path, error);
        return;
    }

    COscHeaderDlg dialog(sorvikStrings(), &m_app.Prompt(), &m_frame);
    dialog.findDataFile = m_app.Folders().FinderOf(false);
    dialog.SetHeader(header);
    // The waves the frame holds: an invalid channel or a short list has cut them already.
    dialog.SetWaveCount(static_cast<std::uint32_t>(opener.WaveList().size()));
    // The dialog gets the address of the opener's list, which outlives this local dialog.
    dialog.SetWaveData(&opener.WaveList());
    // The channels as the file's own configuration names them, as its opening showed them.
    dialog.channelName = [&opener](std::int32_t channel) {
        // Channels count from 0 here but from 1 on screen: channel 0 without a name is shown as
        // "1".
        const std::string name = opener.ChannelName(channel);
        return name.empty() ? plat::format("%d", channel + 1) : name;
    };
    dialog.m_nChannels = opener.OscChannels();
    dialog.m_nCurWave = opener.cursor.waveNo;
    dialog.m_bLockInfo = 0;
    dialog.m_bNoFileOptions = 1;
    dialog.m_strPath = path;
    dialog.m_strHardInfo = hardInfo;
    dialog.m_bOpenDataFile = opener.openDataWithOsc;
    dialog.m_bReadSettings = opener.readSettings;
    dialog.showFileError = [this](const std::string& file, const FileError& error) {
        m_kernel.ShowFileError(file, error);
    };
    // Wave numbers in the dialog start at 1 and 0 means none, so the subtraction below cannot go
    // under zero for that case.
    if (DialogRunner::run(dialog) != plat::IDOK || dialog.m_nCurWave == 0)
        return;
    // ShowWaveAt takes a position from 0: wave 5 is shown as position 4.
    opener.ShowWaveAt(dialog.m_nCurWave - 1);
}
