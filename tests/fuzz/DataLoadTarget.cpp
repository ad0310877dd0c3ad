#include "FuzzTargets.h"

#include "FuzzInputFile.h"
#include "HeadlessKernel.h"

#include "common/CMarkerTexts.h"
#include "common/TagEvDataOut.h"
#include "kernel/core/CKernel.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"

#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

namespace {

constexpr std::size_t kPrefix = 13;

std::uint32_t U32(const std::uint8_t* p)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

// The input is 13 bytes of what the data file's head would give (start, stop, averaging
// interval, an options byte), then the records. The records are replayed with the options
// the byte chooses, read for location and scanned for the file statistics.
int DataLoad(const std::uint8_t* data, std::size_t size)
{
    if (size < kPrefix)
        return 0;
    CKernel& kernel = HeadlessKernel();
    const std::uint32_t start = U32(data);
    const std::uint32_t stop = U32(data + 4);
    const std::uint32_t interval = U32(data + 8);
    const std::uint8_t options = data[12];
    const auto path = WriteInputFile("data_load", data + kPrefix, size - kPrefix);

    if (options & 1)
        kernel.D_SetUpperLimitTime(0, 0, interval);
    else
        kernel.D_SetRealLimitTime(start, stop, interval);
    kernel.D_StartTime(start);
    kernel.m_bReplayHistory = (options & 2) ? 1 : 0;
    kernel.m_bAvgClockOption = (options & 4) ? 1 : 0;
    kernel.m_nReadSpeed = (options >> 4) % 10;
    const int location = (options & 8) ? 1 : 0;
    const std::uint32_t coordFlags = (options >> 6) & 3;
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        CMarkerTexts markers;
        for (int n = 0; n < 4; ++n)
            markers.AddEmpty();
        kernel.m_bLoading = 1;
        kernel.D_LoadData(&file, location, 0, &markers, coordFlags);
        kernel.m_bLoading = 0;
        file.seek(0);
        kernel.D_LoadLocalData(&file, coordFlags);
        file.seek(0);
        kernel.D_UpdatePostWndMassiv(&file, coordFlags);
        file.seek(0);
        TAG_EV_DATA_OUT hit{};
        kernel.H_ReadDataOnPosition(&file, &hit);
    } catch (const FileError&) {
    }
    kernel.m_bLoading = 0;
    return 0;
}

} // namespace fuzz
