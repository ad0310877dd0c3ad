#pragma once

#include <string>

namespace plat {

// Box kinds and answers keep the desktop system's values: stored settings and callers
// compare against these numbers.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_OKCANCEL = 0x01;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_RETRYCANCEL = 0x05;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
// The second button is the default one.
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDRETRY = 4;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Asks the operator something and waits for the answer. Programs show a real box; tests and
// batch runs answer from a script. An empty caption means the application's own title.
class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;
    virtual int messageBox(const std::string& textUtf8, const std::string& captionUtf8,
                           unsigned type) = 0;
    // Whether a box of this prompt waits for the operator now: a caller that can show its own
    // box later does so rather than stack a second box on the first.
    virtual bool asking() const { return false; }
};

// The process-wide prompt that code without a prompt of its own uses. Never null: until a
// program installs its own, a prompt that answers OK/No without showing anything is used.
void setDefaultUserPrompt(IUserPrompt* prompt);
IUserPrompt& defaultUserPrompt();

} // namespace plat
