#pragma once

#include <cstdint>
#include <string>

class DialogBase;
class QWidget;

// Moves values between a dialog's controls and its members, in one direction per pass:
// saving() reads the controls into the members and validates them; otherwise the members
// are written into the controls. A field that does not parse or lies outside its range stops
// the pass: the dialog shows the standard message, focuses the field and stays open.
//
// Fields are found by control identifier. Edits (QLineEdit), spin boxes, labels and combo
// boxes carry text; check boxes and radio buttons carry their state.
class DataExchange {
public:
    DataExchange(DialogBase& dialog, bool saving) : dialog_(dialog), saving_(saving) {}

    bool saving() const { return saving_; }

    // Signed integer; with min <= max the saved value must lie in [min, max].
    void integer(int id, std::int32_t& value, std::int32_t min = 1, std::int32_t max = 0);
    // Unsigned integer: "Please enter a positive integer." on text that is not one.
    void unsignedInt(int id, std::uint32_t& value, std::uint32_t min = 1, std::uint32_t max = 0);
    // Floating point shown with up to 15 significant digits (6 for a float); with min <= max
    // a range.
    void number(int id, double& value, double min = 1, double max = 0);
    void number(int id, float& value, float min = 1, float max = 0);
    // Text; a positive maxChars refuses longer texts.
    void text(int id, std::string& value, int maxChars = 0);
    // Check box state: 0 or 1.
    void check(int id, int& value);
    // Combo box selection: its index, -1 for none.
    void comboIndex(int id, int& index);
    // Radio group: the index of the checked button among firstId, firstId + 1, ... (-1 none).
    void radio(int firstId, int count, int& index);

    // Stops the pass on the field with a message of the dialog's string table; %1 and %2
    // take the given texts. Dialogs call it for checks of their own.
    [[noreturn]] void fail(int id, std::uint32_t messageId, const std::string& arg1 = {},
                           const std::string& arg2 = {});

    // What the dialog reads to report and focus a failed field.
    struct Failure {
        int id;
        std::string message;
    };

private:
    template <typename T>
    void whole(int id, T& value, T min, T max, std::uint32_t notNumberMessage);
    QWidget& field(int id) const;
    std::string fieldText(int id) const;
    void setFieldText(int id, const std::string& text);

    DialogBase& dialog_;
    bool saving_;
};

// The standard messages of field validation; both programs' string tables hold them.
namespace ddx {
inline constexpr std::uint32_t kEnterInteger = 61712;
inline constexpr std::uint32_t kEnterNumber = 61713;
inline constexpr std::uint32_t kEnterIntegerBetween = 61714;
inline constexpr std::uint32_t kEnterNumberBetween = 61715;
inline constexpr std::uint32_t kEnterNoMoreChars = 61716;
inline constexpr std::uint32_t kEnterPositiveInteger = 61719;
} // namespace ddx
