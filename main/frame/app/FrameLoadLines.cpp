/*
 * Turns the table of the load lines dialog into a settings record and integer points, and passes
 * them through FrameGraphDialogs to the time windows. The dialog's callback enters at
 * SetLoadLines, which copies the table, and ApplyLoadLines does the rest. The settings record is
 * also restored from and saved to a configuration block, through callbacks registered with the
 * frame; the points are not part of that block.
 */
#include "main/frame/app/FrameLoadLines.h"

#include "common/CfgText.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameGraphDialogs.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CLoadLinesDlg.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// "Name: %s\n%ld strings of data successfully read from a file.\nminimum value = %.2f, ..."
constexpr std::uint32_t kLinesReadText = 57600;

// Rounds toward zero, so 2.9 gives 2 and -2.9 gives -2. The truncated value must fit in 32 bits.
std::int32_t Truncated(double value)
{
    return static_cast<std::int32_t>(std::trunc(value));
}

} // namespace

FrameLoadLines::FrameLoadLines(CMainApp& app, CMainFrame& frame, FrameGraphDialogs& dialogs)
    : m_app(app), m_frame(frame), m_dialogs(dialogs)
{
    m_stateOwner = frame.AddStateOwner([this] { RestoreState(); }, [this] { SaveState(); });
}

FrameLoadLines::~FrameLoadLines()
{
    // The registered callbacks capture this object, so they must be withdrawn before it goes.
    m_frame.RemoveStateOwner(m_stateOwner);
}

namespace {

std::vector<std::uint8_t> RecordBytes(const AdditionalLineSettings& record)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return {bytes, bytes + sizeof record};
}

} // namespace

void FrameLoadLines::RestoreState()
{
    std::uint32_t length = 0;
    const std::uint8_t* block = m_app.Kernel().GetBlockPtr_T(CFG_BLOCK_LOAD_LINES, &length);
    AdditionalLineSettings record{};
    // A block shorter than the record is ignored whole and the current default line is used; of a
    // longer one, only the leading record is taken.
    if (block != nullptr && length >= sizeof record)
        std::memcpy(&record, block, sizeof record);
    else
        record = m_dialogs.DefaultLine();
    m_restoredBlock = RecordBytes(record);
    // Null points leave the points FrameGraphDialogs holds untouched.
    m_dialogs.SetDefaultAdditionalLine(record, nullptr, 0, 0);
    // ApplyLoadLines stores source 0, so a record from a table applied here is not pushed to the
    // windows at restore.
    if (record.source != 0)
        m_dialogs.UpdateWindowsFromData();
}

void FrameLoadLines::SaveState()
{
    // Unchanged, the configuration stays as it was read (a missing block stays missing).
    const std::vector<std::uint8_t> bytes = RecordBytes(m_dialogs.DefaultLine());
    // Compared byte for byte with the record taken at restore or written last.
    if (bytes == m_restoredBlock)
        return;
    CKernel& kernel = m_app.Kernel();
    // The removal has to come first; afterwards it would drop the block just written.
    kernel.RemoveBlock(CFG_BLOCK_LOAD_LINES);
    kernel.UpdateConfigBlock(CFG_BLOCK_LOAD_LINES, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    m_restoredBlock = bytes;
}

void FrameLoadLines::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::AdditionalLines, [this] { OnAdditionalLines(); });
}

CLoadLinesDlg& FrameLoadLines::MadeDialog()
{
    if (!m_dialog) {
        m_dialog = std::make_unique<CLoadLinesDlg>(
            sorvikStrings(), m_dialogs, [this](const CLoadLinesDlg& dialog) { SetLoadLines(dialog); },
            &m_app.Prompt(), &m_frame);
        // Done once, at creation, so later calls find the dialog with the table it already holds.
        m_dialog->initDialog();
    }
    return *m_dialog;
}

void FrameLoadLines::OnAdditionalLines()
{
    CLoadLinesDlg& dialog = MadeDialog();
    dialog.showNormal();
    dialog.raise();
    dialog.activateWindow();
}

void FrameLoadLines::OpenLoadingFile(const std::filesystem::path& path, bool edit)
{
    CLoadLinesDlg& dialog = MadeDialog();
    // With edit false the dialog is neither shown nor raised.
    dialog.LoadFile(path, edit);
    if (edit) {
        // Shown again from a minimised or hidden state, in front of the frame.
        dialog.showNormal();
        dialog.raise();
        dialog.activateWindow();
    }
}

bool FrameLoadLines::SaveLoadingFile(const std::filesystem::path& path)
{
    return MadeDialog().SaveFile(path, true);
}

void FrameLoadLines::SetLoadLines(const CLoadLinesDlg& dialog)
{
    // The smallest of the three counts wins, so the copies below stay within both columns: a point
    // count of 5 with 4 x values gives 4. A negative count is raised to 0 before the cast, which
    // would otherwise make it huge.
    const std::size_t count =
        std::min<std::size_t>({static_cast<std::size_t>(std::max<int>(dialog.PointCount(), 0)), dialog.X().size(),
                               dialog.Y().size()});
    Table table;
    table.x.assign(dialog.X().begin(), dialog.X().begin() + static_cast<std::ptrdiff_t>(count));
    table.y.assign(dialog.Y().begin(), dialog.Y().begin() + static_cast<std::ptrdiff_t>(count));
    table.fileName = plat::toUtf8(dialog.FileName().u16string());
    table.lineName = dialog.LineName();
    table.thickness = static_cast<std::int16_t>(dialog.Thickness());
    table.colour = dialog.Color();
    table.shown = dialog.Shown();
    table.exponent = dialog.Exponent();
    ApplyLoadLines(table);
}

void FrameLoadLines::ApplyLoadLines(const Table& table)
{
    const std::size_t count = std::min(table.x.size(), table.y.size());
    const double* y = table.y.data();
    // An empty range has no element to dereference, so both limits are 0 then.
    const double minimum = count == 0 ? 0.0 : *std::min_element(y, y + count);
    const double maximum = count == 0 ? 0.0 : *std::max_element(y, y + count);
    // An empty table has no range: the line goes off with no points.
    const bool shown = table.shown && count != 0;

    m_settings.shown = shown ? 1 : 0;
    m_settings.source = 0;
    WriteCfgUtf8(table.fileName, m_settings.fileName, sizeof m_settings.fileName);
    WriteCfgUtf8(table.lineName, m_settings.lineName, sizeof m_settings.lineName);
    m_settings.thickness = table.thickness;
    m_settings.colour = table.colour;
    m_settings.exponent = table.exponent;
    m_points.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_points[i] = PointI{table.x[i], Truncated(y[i])};
    m_min = Truncated(minimum);
    m_max = Truncated(maximum);

    if (shown) {
        // Values arrive multiplied by the power of ten, and the report divides it out again: with
        // exponent 3, a minimum of 2500 is reported as 2.50. An exponent of 2.7 counts as 2.
        const double scale = std::pow(10.0, Truncated(table.exponent));
        m_app.Prompt().messageBox(plat::format(sorvikStrings().get(kLinesReadText), table.lineName,
                                               static_cast<long>(count), minimum / scale, maximum / scale),
                                  sorvikStrings().get(CMainApp::kAppNameText), plat::MB_OK | plat::MB_ICONINFORMATION);
    }
    m_dialogs.SetDefaultAdditionalLine(m_settings, &m_points, m_min, m_max);
    // Runs for a line switched off as well, so that the windows receive the cleared shown flag.
    m_dialogs.UpdateWindowsFromData();
    // Comes last, when FrameGraphDialogs already holds the new points for whoever reads them in
    // the callback. An empty std::function would throw if called, hence the test.
    if (shown && lineApplied)
        lineApplied();
}
