#pragma once

#include <string>
#include <vector>

// The kernel's hardware profiles, as the profile box uses them.
class IProfileKernel {
public:
    virtual ~IProfileKernel() = default;

    // Fills the names; returns the current profile's index, negative when there is none.
    virtual int GetProfileNames(std::vector<std::string>& names) const = 0;
    virtual void SetCurProfile(int profile) = 0;
};
