// CKernel, the configuration images that data and waveform files carry: writing the live
// configuration into a file, and reading a file's image to show it or to learn its channels.
#include "kernel/core/CKernel.h"

#include "kernel/config/CConfigMan.h"
#include "kernel/managers/IHardwareManager.h"
#include "kernel/hardware/COrvaneHard.h"
#include "platform/BinaryFile.h"
#include "platform/Cp1251.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies a per-board table into the caller's array, growing it when it is shorter.
void putBoards(const std::vector<std::uint32_t>& from, std::vector<std::uint32_t>* to)
{
    if (to == nullptr)
        return;
    // The table only grows: 3 boards put into a vector of 5 leave entries 3 and 4 with their old
    // values.
    if (to->size() < from.size())
        to->resize(from.size(), 0);
    std::copy(from.begin(), from.end(), to->begin());
}

// The separator as zero-terminated 8-bit text, cut to the caller's buffer.
void putSeparator(const std::string& utf8, char* separator, std::size_t size)
{
    if (separator == nullptr || size == 0)
        return;
    const std::string text = plat::Cp1251::fromUtf16(plat::toUtf16(utf8));
    // One byte is held back for the final zero: a buffer of 2 takes one character, and a buffer of
    // 1 gets an empty text.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(separator, text.data(), n);
    separator[n] = 0;
}

} // namespace

// The common first step of the methods that read a file. They treat 0 as failure, whether the file
// pointer, the configuration manager or the image itself was missing.
int CKernel::ReadImage(BinaryFile* file)
{
    if (file == nullptr || !config_)
        return 0;
    return config_->ReadCfgFile(*file);
}

int CKernel::DoSaveConfigData(BinaryFile* file)
{
    if (file == nullptr || !config_)
        return 0;
    // The hardware manager saves its blocks before the image is written; afterwards would be too
    // late for this file.
    if (hardware_)
        hardware_->SaveConfigBlocks();
    return config_->WriteCfgFile(*file) ? 1 : 0;
}

int CKernel::DoOpenConfigData(BinaryFile* file, int keep, int withSystem)
{
    // The model's call below takes no file, so the image has to be read first.
    if (ReadImage(file) == 0)
        return 0;
    COrvaneHard* hard = GetHardPtr();
    // Without a hardware model, reading the image is the whole job and counts as success.
    // DoOpenGetMaxChannel answers 0 instead, since it has no source for its outputs.
    return hard ? hard->OpenConfigData(keep, withSystem) : 1;
}

int CKernel::ReadCfgFileData(BinaryFile* file)
{
    return ReadImage(file);
}

int CKernel::DoOpenGetMaxChannel(BinaryFile* file, std::uint32_t* channels, double* din, std::uint32_t* pageSize,
                                 int fromImage, std::uint32_t* maxBoard)
{
    if (ReadImage(file) == 0)
        return 0;
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetImageChannelCount(channels, maxBoard, din, pageSize, fromImage) : 0;
}

int CKernel::DoOpenConfigDeviceInfo(BinaryFile* file, std::vector<std::uint32_t>* boardChannels,
                                    std::vector<std::uint32_t>* boardNames, std::uint16_t* radioNumbers,
                                    std::size_t channelCapacity, char* separator, std::size_t separatorSize)
{
    // DoOpenConfigDataFilter takes no file either and works on the image read here.
    if (ReadImage(file) == 0)
        return 0;
    // The file's own numbering and separator describe its devices.
    return DoOpenConfigDataFilter(nullptr, nullptr, nullptr, nullptr, boardChannels, boardNames, nullptr, nullptr,
                                  nullptr, radioNumbers, separator, separatorSize, 1, channelCapacity);
}

int CKernel::DoOpenConfigDataFilter(double* adcSteps, std::uint32_t* energyDivisors, double* gainsDb,
                                    std::uint32_t* colours, std::vector<std::uint32_t>* boardChannels,
                                    std::vector<std::uint32_t>* boardNames, double* k1, double* k2,
                                    std::uint16_t* parametricNumbers, std::uint16_t* radioNumbers, char* separator,
                                    std::size_t separatorSize, int fromImage, std::size_t channelCapacity)
{
    COrvaneHard* hard = GetHardPtr();
    if (!hard)
        return 0;
    COrvaneHard::ImageDeviceInfo info;
    // Asking for either board table makes the model supply both; putBoards then skips the one the
    // caller left null.
    const bool withBoards = boardChannels != nullptr || boardNames != nullptr;
    if (hard->GetImageDeviceInfo(info, withBoards, fromImage) == 0)
        return 0;

    // An image with more channels than the caller's arrays hold is refused before anything
    // is written.
    const std::size_t n = info.adcSteps.size();
    // Only the per-channel arrays are bound by channelCapacity. A caller that wants just the
    // boards or the separator may pass 0.
    const bool perChannel = adcSteps || energyDivisors || gainsDb || colours || k1 || k2 || parametricNumbers ||
                            radioNumbers;
    // An image of 40 channels with a capacity of 32 is refused here, and the caller's arrays stay
    // as they were.
    if (perChannel && n > channelCapacity)
        return 0;

    // The length of adcSteps sets the count for all tables, so the others must be at least as
    // long, and k1 and k2 four times as long.
    for (std::size_t i = 0; i < n; ++i) {
        if (adcSteps)
            adcSteps[i] = info.adcSteps[i];
        if (energyDivisors)
            energyDivisors[i] = info.maxRates[i];
        if (gainsDb)
            gainsDb[i] = info.gains[i];
        if (colours)
            colours[i] = info.colours[i];
        if (parametricNumbers)
            parametricNumbers[i] = static_cast<std::uint16_t>(info.boardOrdinals[i]);
        if (radioNumbers)
            radioNumbers[i] = info.radioNumbers[i];
        // Each channel has four coefficients in a row: channel 2, item 3 is element 11. The
        // caller's k1 and k2 therefore need four places per channel.
        for (std::size_t j = 0; j < 4; ++j) {
            if (k1)
                k1[4 * i + j] = info.k1[4 * i + j];
            if (k2)
                k2[4 * i + j] = info.k2[4 * i + j];
        }
    }
    putBoards(info.boardChannels, boardChannels);
    putBoards(info.boardNames, boardNames);
    putSeparator(info.separator, separator, separatorSize);
    return 1;
}
