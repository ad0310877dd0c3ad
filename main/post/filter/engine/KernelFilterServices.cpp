/*
 * Forwards each filter service to the kernel, the program's string table or the message manager,
 * adapting the arguments on the way; beyond its two references the object holds no state.
 */
#include "main/post/filter/engine/KernelFilterServices.h"

#include "common/CMsgMan.h"
#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/StringTable.h"

// Both objects are held by reference and not owned, so they must outlive this one.
KernelFilterServices::KernelFilterServices(CKernel& kernel, const CMsgMan& messages)
    : kernel_(kernel), messages_(messages)
{
}

double KernelFilterServices::ConvertEnergy(const TAG_EV_DATA_OUT& hit)
{
    return kernel_.ConvertEnergy(&hit);
}

std::uint32_t KernelFilterServices::ChannelThreshold(std::uint32_t channel)
{
    return kernel_.H_GetChannelThresh(static_cast<std::int32_t>(channel));
}

std::string KernelFilterServices::FilterChanString(std::uint32_t index, const ChannelMaps& maps)
{
    // An empty separator goes to the kernel as a null pointer. The pointers refer into maps, so
    // they hold only as long as the caller's object does.
    return kernel_.H_GetFilterChanString(index, &maps.boardChannels, &maps.boardNames,
                                         maps.separator.empty() ? nullptr : maps.separator.c_str());
}

std::string KernelFilterServices::AddRadioNum(std::uint32_t index, const std::vector<std::uint16_t>* radioNumbers)
{
    return kernel_.AddRadioNum(index, radioNumbers);
}

std::uint32_t KernelFilterServices::ChanFromString(const std::string& text, const ChannelMaps* maps)
{
    if (maps == nullptr)
        return kernel_.H_GetChanFromString(text, nullptr, nullptr, nullptr);
    return kernel_.H_GetChanFromString(text, &maps->boardChannels, &maps->boardNames,
                                       maps->separator.empty() ? nullptr : maps->separator.c_str());
}

SystemSettings KernelFilterServices::LiveSystem()
{
    // Without a hardware object the settings are all zero except din and pageSize, so a caller
    // finds 1 and 1000 there instead of zero.
    if (COrvaneHard* hard = kernel_.GetHardPtr())
        return hard->SystemCopy();
    SystemSettings none{};
    none.din = 1;
    none.pageSize = 1000;
    return none;
}

std::string KernelFilterServices::Text(std::uint32_t stringId)
{
    return sorvikStrings().get(stringId);
}

void KernelFilterServices::ShowFileError(const std::string& path, const FileError& error)
{
    kernel_.ShowFileError(path, error);
}

void KernelFilterServices::MemFailed(const std::string& label, std::size_t bytes)
{
    kernel_.MemFailed(label, bytes);
}

void KernelFilterServices::ErrMsg(const std::string& text)
{
    messages_.ErrMsg(text);
}
