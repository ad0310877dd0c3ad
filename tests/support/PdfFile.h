#pragma once

#include <QPrinter>
#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A file's whole content as bytes in a string.
inline std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sends a printer's output to a PDF file at a fixed resolution, so a test can read the sheets.
inline void ToPdf(QPrinter& printer, const std::filesystem::path& file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
    printer.setResolution(150);
}

// The number of sheets a PDF file holds.
inline int PdfPages(const std::filesystem::path& path)
{
    return static_cast<int>(QString::fromLatin1(ReadFileText(path)).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

// Whether a PDF file's sheets lie wider than tall.
inline bool PdfLandscape(const std::filesystem::path& path)
{
    const auto match = QRegularExpression("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]").match(QString::fromLatin1(ReadFileText(path)));
    return match.hasMatch() && match.captured(1).toDouble() > match.captured(2).toDouble();
}
