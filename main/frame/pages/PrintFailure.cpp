/*
 * Builds one error text from the string table and the print target, and shows it through a CMsgMan
 * made for this call.
 */
#include "main/frame/pages/PrintFailure.h"

#include "common/CMsgMan.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QPrinter>

namespace {
constexpr std::uint32_t kCannotPrint = 29005;
} // namespace

void PrintFailure::Tell(const QPrinter& printer, const plat::StringTable& strings, plat::IUserPrompt* prompt)
{
    // A PDF job is named by its output file.
    const QString name =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
    CMsgMan(strings, prompt).ErrMsg(plat::format(strings.get(kCannotPrint), name.toStdString()));
}
