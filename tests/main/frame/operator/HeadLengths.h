// How long the heads of closed recordings are: the offset of their first record, for tests
// that fill a disk to just past (or short of) a head.
#pragma once

#include "common/CMsgMan.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"

#include <cstdint>
#include <filesystem>

// The length of a closed data file's head (0 when it cannot be read).
inline std::uint64_t DataHeadLength(const std::filesystem::path& path)
{
    BinaryFile file(path, BinaryFile::Mode::Read);
    plat::ScriptedPrompt quiet;
    CMsgMan messages(sorvikStrings(), &quiet);
    const CFileHeaderChecker checker(messages);
    CFileHeadReader::DataFileHead head;
    if (CFileHeadReader::ReadDataFileHead(file, checker, head, nullptr) != CFileHeadReader::Result::Ok)
        return 0;
    return head.firstRecord;
}

// The length of a closed waveform file's head (0 when it cannot be read).
inline std::uint64_t OscHeadLength(const std::filesystem::path& path)
{
    BinaryFile file(path, BinaryFile::Mode::Read);
    plat::ScriptedPrompt quiet;
    CMsgMan messages(sorvikStrings(), &quiet);
    const CFileHeaderChecker checker(messages);
    CFileHeadReader::OscFileHead head;
    if (CFileHeadReader::ReadOscFileHead(file, checker, head) != CFileHeadReader::Result::Ok)
        return 0;
    return head.firstWave;
}
