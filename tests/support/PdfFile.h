#pragma once

#include <QByteArray>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QtEndian>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The stream of object `number` of a PDF file, inflated when it is compressed; empty when the
// file has no such object.
inline QByteArray PdfStream(const QByteArray& file, int number)
{
    const qsizetype at = file.indexOf(QByteArray::number(number) + " 0 obj");
    const qsizetype begin = at < 0 ? -1 : file.indexOf("stream", at);
    const qsizetype end = begin < 0 ? -1 : file.indexOf("endstream", begin);
    if (end < 0)
        return {};
    const qsizetype start = begin + 6 + (file.at(begin + 6) == '\r' ? 2 : 1);
    QByteArray stream = file.mid(start, end - start);
    if (!file.mid(at, begin - at).contains("/FlateDecode"))
        return stream;
    // qUncompress takes the expected length first; it grows its buffer when that is short.
    QByteArray sized(4, 0);
    qToBigEndian<quint32>(static_cast<quint32>(stream.size() * 4), sized.data());
    return qUncompress(sized + stream);
}

// The pictures drawn on each sheet of a PDF file, in sheet order: the print engine writes a
// window drawn as a picture as an image of its own, compressed as a JPEG.
inline std::vector<std::vector<QImage>> PdfPageImages(const std::filesystem::path& path)
{
    const QByteArray file = QByteArray::fromStdString(ReadFileText(path));
    const QString text = QString::fromLatin1(file);
    std::vector<std::vector<QImage>> pages;
    static const QRegularExpression page("/Type\\s*/Page[^s][^>]*?/Contents\\s+(\\d+)\\s+0\\s+R",
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression drawn("/Im(\\d+)\\s+Do");
    for (auto sheets = page.globalMatch(text); sheets.hasNext();) {
        const QString contents = QString::fromLatin1(PdfStream(file, sheets.next().captured(1).toInt()));
        std::vector<QImage> images;
        for (auto it = drawn.globalMatch(contents); it.hasNext();)
            images.push_back(QImage::fromData(PdfStream(file, it.next().captured(1).toInt()), "JPG"));
        pages.push_back(std::move(images));
    }
    return pages;
}

// The share of an image's pixels that are not white (light grey counts as white: the JPEG
// compression leaves a haze around lines).
inline double InkShare(const QImage& image)
{
    if (image.isNull())
        return 0.0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 ink = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qGray(line[x]) < 200)
                ++ink;
    }
    return static_cast<double>(ink) / (static_cast<double>(rgb.width()) * rgb.height());
}

// A picture as the print engine places it on a sheet, in the painter's device pixels: its
// rectangle and how many device pixels one of its own pixels covers.
struct PdfPlacedImage {
    QImage image;
    double left = 0, top = 0, right = 0, bottom = 0;
    double scaleX = 0, scaleY = 0;
};

// A line of text as the print engine writes it on a sheet: its baseline and the font's size,
// in the painter's device pixels.
struct PdfTextLine {
    double left = 0, baseline = 0, size = 0;
};

struct PdfSheet {
    std::vector<PdfPlacedImage> images;
    std::vector<PdfTextLine> texts;
};

// The sheets of a PDF file with the pictures and text lines on them. The print engine writes a
// picture as "sx 0 0 sy x y cm  w 0 0 -h 0 h cm /ImN Do" and a text as "/Fn size Tf ... x -y Td"
// in device pixels below the sheet's own matrix.
inline std::vector<PdfSheet> PdfSheets(const std::filesystem::path& path)
{
    const QByteArray file = QByteArray::fromStdString(ReadFileText(path));
    const QString text = QString::fromLatin1(file);
    static const QRegularExpression page("/Type\\s*/Page[^s][^>]*?/Contents\\s+(\\d+)\\s+0\\s+R",
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression placed(
        "([-\\d.]+) 0 0 ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) cm\\s+([\\d.]+) 0 0 -([\\d.]+) 0 [\\d.]+ cm\\s*/Im(\\d+)\\s+Do");
    static const QRegularExpression written("/F\\d+ ([\\d.]+) Tf[^\\n]*\\n([-\\d.]+) ([-\\d.]+) Td");
    std::vector<PdfSheet> sheets;
    for (auto it = page.globalMatch(text); it.hasNext();) {
        const QString contents = QString::fromLatin1(PdfStream(file, it.next().captured(1).toInt()));
        PdfSheet sheet;
        for (auto m = placed.globalMatch(contents); m.hasNext();) {
            const auto match = m.next();
            PdfPlacedImage p;
            p.scaleX = match.captured(1).toDouble();
            p.scaleY = match.captured(2).toDouble();
            p.left = match.captured(3).toDouble();
            p.top = match.captured(4).toDouble();
            p.right = p.left + p.scaleX * match.captured(5).toDouble();
            p.bottom = p.top + p.scaleY * match.captured(6).toDouble();
            p.image = QImage::fromData(PdfStream(file, match.captured(7).toInt()), "JPG");
            sheet.images.push_back(std::move(p));
        }
        for (auto m = written.globalMatch(contents); m.hasNext();) {
            const auto match = m.next();
            sheet.texts.push_back({match.captured(2).toDouble(), -match.captured(3).toDouble(), match.captured(1).toDouble()});
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

// One sheet of a PDF file as a picture, drawn by the system's PDF renderer (pdftoppm) at
// `dpi` dots per inch in grey; a null image when the file or the sheet cannot be drawn. The
// picture is written beside the file.
inline QImage PdfSheetPicture(const std::filesystem::path& path, int sheet, int dpi = 60)
{
    const std::filesystem::path prefix = path.parent_path() / (path.stem().string() + "-sheet" + std::to_string(sheet));
    QProcess renderer;
    renderer.start("pdftoppm", {"-f", QString::number(sheet), "-l", QString::number(sheet), "-r", QString::number(dpi),
                                "-gray", "-png", "-singlefile", QString::fromStdString(path.string()),
                                QString::fromStdString(prefix.string())});
    if (!renderer.waitForFinished(60000) || renderer.exitStatus() != QProcess::NormalExit || renderer.exitCode() != 0)
        return {};
    return QImage(QString::fromStdString(prefix.string() + ".png"));
}
