#pragma once

#include <string>

// The progress dialog of a long operation. While it is shown it serves the window
// messages, so the kernel's sends run inside the operation.
class IProgressDialog {
public:
    virtual ~IProgressDialog() = default;

    virtual void Open(const std::string& caption, int lower, int upper) = 0;
    virtual void SetPos(int position) = 0;
    virtual void Close() = 0;
};
