/*
 * Takes the general texts out of a measurement header, puts edited ones back, and overwrites the
 * record in an existing file. Setting the texts changes only the record in memory; the file
 * changes only when Save is given that record, which must therefore be complete.
 */
#include "main/datafiles/MeasHeaderFile.h"

#include "common/CfgText.h"
#include "common/TagMeasHeader.h"
#include "main/datafiles/MeasHeaderTexts.h"
#include "main/datafiles/FileHeadLayout.h"
#include "platform/BinaryFile.h"
#include "platform/Utf.h"

namespace {

void SetField(char* field, int size, const std::string& text)
{
    const std::u16string wide = plat::toUtf16(text);
    WriteCfgText(wide.c_str(), field, size);
}

} // namespace

MeasHeaderFile::GeneralInfo MeasHeaderFile::ReadGeneralInfo(const TAG_MEAS_HEADER& h)
{
    GeneralInfo info;
    info.objectName = MeasHeaderTexts::Field(h.objectName, sizeof h.objectName);
    info.operatorName = MeasHeaderTexts::Field(h.operatorName, sizeof h.operatorName);
    info.reference = MeasHeaderTexts::Field(h.reference, sizeof h.reference);
    // With a zero length the comment stays empty, whatever bytes the field holds.
    if (h.commentLength != 0)
        info.comment = MeasHeaderTexts::Field(h.comments, sizeof h.comments);
    return info;
}

void MeasHeaderFile::SetGeneralInfo(TAG_MEAS_HEADER& h, const GeneralInfo& info)
{
    const std::u16string comment = plat::toUtf16(info.comment);
    WriteCfgText(comment.c_str(), h.comments, sizeof h.comments);
    // Two bytes for each UTF-16 unit, without a terminator: a comment of 5 units gives 10.
    h.commentLength = static_cast<std::uint32_t>(comment.size() * 2);
    SetField(h.objectName, sizeof h.objectName, info.objectName);
    SetField(h.operatorName, sizeof h.operatorName, info.operatorName);
    SetField(h.reference, sizeof h.reference, info.reference);
}

void MeasHeaderFile::Save(const std::filesystem::path& path, const TAG_MEAS_HEADER& header)
{
    BinaryFile file(path, BinaryFile::Mode::ReadWrite);
    // The record is written at the current position, so the seek has to come first.
    file.seek(file_head::MEAS_HEADER_OFFSET);
    file.write(&header, sizeof header);
    file.close();
}
