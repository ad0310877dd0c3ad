/*
 * Passes each request straight on to the application's message boxes, its kernel or the shared
 * string table, keeping no state but the application reference.
 */
#include "main/frame/app/AppFileHost.h"

#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/StringTable.h"

void AppFileHost::ErrMsg(std::uint32_t stringId)
{
    m_app.Messages().ErrMsg(stringId);
}

void AppFileHost::ShowFileError(const std::string& pathUtf8, const FileError& error)
{
    // The kernel is fetched at each call, so it must exist by then.
    m_app.Kernel().ShowFileError(pathUtf8, error);
}

int AppFileHost::MemFailed(const std::string& label, std::size_t bytes)
{
    return m_app.Kernel().MemFailed(label, bytes);
}

std::uint32_t AppFileHost::GetContrVersion()
{
    return m_app.Kernel().GetContrVersion();
}

std::string AppFileHost::Text(std::uint32_t stringId)
{
    return sorvikStrings().get(stringId);
}
