#pragma once

#include "main/post/filter/engine/IFilterServices.h"

class CKernel;
class CMsgMan;

// The filter's services as the program gives them: the kernel's conversions and channel
// names, and message boxes through the program's message manager (the error output of a
// run without a window, whose prompt writes there).
class KernelFilterServices : public IFilterServices {
public:
    KernelFilterServices(CKernel& kernel, const CMsgMan& messages);

    double ConvertEnergy(const TAG_EV_DATA_OUT& hit) override;
    std::uint32_t ChannelThreshold(std::uint32_t channel) override;
    std::string FilterChanString(std::uint32_t index, const ChannelMaps& maps) override;
    std::string AddRadioNum(std::uint32_t index, const std::vector<std::uint16_t>* radioNumbers) override;
    std::uint32_t ChanFromString(const std::string& text, const ChannelMaps* maps) override;
    SystemSettings LiveSystem() override;
    std::string Text(std::uint32_t stringId) override;
    void ShowFileError(const std::string& path, const FileError& error) override;
    void MemFailed(const std::string& label, std::size_t bytes) override;
    void ErrMsg(const std::string& text) override;

    CKernel& Kernel() { return kernel_; }

private:
    CKernel& kernel_;
    const CMsgMan& messages_;
};
