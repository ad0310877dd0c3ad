#pragma once

#include "common/GdiTypes.h"

#include <string>

class FileError;

// The kernel calls of the additional line dialog: the parameter channels and their colours,
// the parameter names, and the report of a file that does not open.
class IParamChannelKernel {
public:
    virtual ~IParamChannelKernel() = default;

    virtual int MaxChannel() const = 0;
    // 0 not a parameter channel, 1 listed by its name, 2 listed as "P" and its number.
    virtual int IsEnableParametChan(int channel) const = 0;
    virtual std::string ChannelName(int channel) const = 0;
    virtual std::string ParName(int index) const = 0;
    virtual int SystemType() const = 0;
    virtual COLORREF ChannelColor(int channel) const = 0;
    virtual COLORREF TotalColor() const = 0;
    virtual void ShowFileError(const std::string& pathUtf8, const FileError& error) = 0;
};
